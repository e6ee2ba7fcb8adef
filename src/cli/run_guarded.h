#pragma once
// The guard of the report and audit commands: any exception of the body
// becomes one error line and the command's failure code, so that scripts see
// a small, fixed set of exit codes.
#include <functional>
#include <string>

// Runs the body and returns its result. A standard exception writes
// "[VuziCli] " and its message (or the failure text when the message is
// empty) to standard error; any other exception "[VuziCli] " and the failure
// text. Either returns failureCode; nothing is rethrown.
int runGuarded(const std::string& failureText, int failureCode, const std::function<int()>& body);
