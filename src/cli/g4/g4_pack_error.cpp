/*
 * Builds the one-line JSON error object of the G4 protocols, inserting code and message unescaped.
 */
#include "cli/g4/g4_protocol.h"

#include "platform/console.h"

std::string g4PackErrorText(const std::string& code, const std::string& message) {
    return "{\"error\":\"" + code + "\",\"message\":\"" + message + "\"}\n";
}

void g4PackError(const std::string& code, const std::string& message) { console::out(g4PackErrorText(code, message)); }
