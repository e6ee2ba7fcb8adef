#include <stdexcept>

#include "replay_domain/engine/engine.h"

// Placeholder definitions so that the engine links while its files are being
// written; the owner of each section deletes its lines here. Must be empty
// (and deleted) before the engine lands.
#define PENDING throw std::logic_error("replay engine: not written yet")

void UiOpReplay::applyBaEdit(const nlohmann::json&) { PENDING; }
void UiOpReplay::applyCtrLoadEdit(const nlohmann::json&) { PENDING; }
void UiOpReplay::applyUaEdit(const nlohmann::json&) { PENDING; }
std::optional<nlohmann::json> baEditFromCmd(const nlohmann::json&) { PENDING; }
std::optional<nlohmann::json> ctrLoadEditFromCmd(const nlohmann::json&) { PENDING; }
std::optional<nlohmann::json> uaEditFromCmd(const nlohmann::json&) { PENDING; }
std::optional<nlohmann::json> recordCmd(const nlohmann::json&) { PENDING; }
std::optional<nlohmann::json> jsonMember(const nlohmann::json&, const std::string&) { PENDING; }
bool qCtrLoadEditInsertsUnit(const nlohmann::json&) { PENDING; }
std::optional<BlockPos> summaryBlockPos(const nlohmann::json&) { PENDING; }
std::vector<BlockPos> summaryBlockPositions(const nlohmann::json&) { PENDING; }
std::optional<int16_t> summaryUnitCount(const nlohmann::json&) { PENDING; }
std::optional<BlockPos> firstTextPos(const WStr&) { PENDING; }
std::vector<BlockPos> bracketedTextPositions(const WStr&) { PENDING; }
std::vector<BlockPos> textPositions(const WStr&) { PENDING; }
std::optional<int16_t> textUnitCount(const WStr&) { PENDING; }
std::optional<int16_t> parseTextInt(const WStr&) { PENDING; }
Ua readUaToInsert(const CtrLoad&, const nlohmann::json&, const nlohmann::json&) { PENDING; }
uint32_t uaToInsertJue(const nlohmann::json&, int32_t, int32_t) { PENDING; }
