#include "cli/g4/g4_protocol.h"

#include "platform/console.h"

void g4PackError(const std::string& code, const std::string& message) {
    console::out("{\"error\":\"" + code + "\",\"message\":\"" + message + "\"}\n");
}
