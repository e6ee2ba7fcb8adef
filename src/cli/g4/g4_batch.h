#pragma once
// The error line of the G4 line protocols.
#include <ostream>
#include <string>

// {"error":"<code>","message":"<message>"} and a line feed.
void g4PackError(std::ostream& out, const std::string& code, const std::string& message);
