#include "runs/g7_export.h"

#include <istream>
#include <ostream>
#include <stdexcept>

int32_t wholeNumberInRange(const nlohmann::json&, int32_t, int32_t, const std::string&) {
    throw std::logic_error("not built yet");
}
G7ExportRequest parseG7ExportRequest(const std::string&) { throw std::logic_error("not built yet"); }
nlohmann::json buildG7ExportWorkbook(const G7ExportRequest&) { throw std::logic_error("not built yet"); }
std::string runG7Export(const std::string&) { throw std::logic_error("not built yet"); }
bool readG7ExportLine(std::istream&, std::string&, size_t) { throw std::logic_error("not built yet"); }
int runG7ExportCommand(std::istream&, std::ostream&) { throw std::logic_error("not built yet"); }
