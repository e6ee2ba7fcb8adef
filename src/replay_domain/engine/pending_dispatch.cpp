#include <stdexcept>

#include "replay_domain/engine/engine.h"

// Placeholder definitions so that the engine links while its files are being
// written; the owner of each section deletes its lines here. Must be empty
// (and deleted) before the engine lands.
#define PENDING throw std::logic_error("replay engine: not written yet")

void UiOpReplay::applyUiOp(const nlohmann::json&) { PENDING; }
std::string uiOpMissingArgText(const std::string&, const std::string&) { PENDING; }
std::string uiOpInvalidArgText(const std::string&, const std::string&) { PENDING; }
std::string uiOpFileNotFoundText(const std::string&, const WStr&) { PENDING; }
WStr layoutSummary(const CtrLoad&) { PENDING; }
void logCookWarnings(CtrLoad&) { PENDING; }
bool planPageExists(int32_t) { PENDING; }
