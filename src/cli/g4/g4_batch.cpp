#include "cli/g4/g4_batch.h"
void g4PackError(std::ostream& out, const std::string& code, const std::string& message) {
    out << "{\"error\":\"" << code << "\",\"message\":\"" << message << "\"}\n";
}
