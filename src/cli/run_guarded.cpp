/*
 * Runs a command body so that any thrown exception ends as one error line and a failure code.
 */
#include "cli/run_guarded.h"

#include <exception>

#include "platform/console.h"

int runGuarded(const std::string& failureText, int failureCode, const std::function<int()>& body) {
    try {
        return body();
    } catch (const std::exception& e) {
        const std::string message = e.what();
        console::errLine("[VuziCli] " + (message.empty() ? failureText : message));
    } catch (...) {
        console::errLine("[VuziCli] " + failureText);
    }
    // Reached only after a catch; a body that returns normally skips this flush.
    console::flush();
    return failureCode;
}
