/*
 * Each UI-operation function here, from the legacy verb table to logUiOp, throws std::logic_error
 * on any call, so none yields a value and a caller gets that exception unless it catches it.
 */
#include "replay/ui_op_record.h"

#include <stdexcept>

const std::vector<std::pair<std::string, std::string>>& legacyUiOpVerbs() { throw std::logic_error("not built yet"); }
nlohmann::json uiOpCommandJson(const std::string&) { throw std::logic_error("not built yet"); }
nlohmann::json parseJsonOr(const WStr&, const nlohmann::json&) { throw std::logic_error("not built yet"); }
nlohmann::json legacyUiOpTarget(const std::string&, const nlohmann::json&) { throw std::logic_error("not built yet"); }
nlohmann::json convertLegacyUiOp(const WStr&, const WStr&) { throw std::logic_error("not built yet"); }
void logUiOp(const WStr&, const WStr&, const WStr&, const WStr&) { throw std::logic_error("not built yet"); }
