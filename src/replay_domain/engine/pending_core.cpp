#include <stdexcept>

#include "replay_domain/engine/engine.h"

// Placeholder definitions so that the engine links while its files are being
// written; the owner of each section deletes its lines here. Must be empty
// (and deleted) before the engine lands.
#define PENDING throw std::logic_error("replay engine: not written yet")

bool UiOpReplay::load(const WStr&) { PENDING; }
void UiOpReplay::applyRecord(const std::string&) { PENDING; }
ReplayRunResult UiOpReplay::run(bool, bool) { PENDING; }
bool UiOpReplay::step() { PENDING; }
void UiOpReplay::checkBuild(const WStr&) { PENDING; }
bool UiOpReplay::followedBy(const std::string&, uint32_t) const { PENDING; }
bool UiOpReplay::followedByInsertingCtrLoadEdit(uint32_t) const { PENDING; }
bool UiOpReplay::nextUiOpIs(const std::string&) const { PENDING; }
std::string repairLegacyReplayLine(const std::string&) { PENDING; }
void normalizeSessionStart(nlohmann::json&) { PENDING; }
std::optional<std::string> versionInTitle(const std::string&) { PENDING; }
int32_t recordStepId(const nlohmann::json&, int32_t) { PENDING; }
std::string recordTypeOf(const std::string&) { PENDING; }
WStr replayStepFailureText(uint32_t, int32_t, const std::exception&) { PENDING; }
bool qCtrLoadEditRecordType(const std::string&) { PENDING; }
std::optional<UiOpCall> decodeUiOp(const nlohmann::json&) { PENDING; }
std::optional<UiOpCall> uiOpFromCmd(const nlohmann::json&) { PENDING; }
std::optional<std::string> legacyOpOfVerb(const std::string&) { PENDING; }
const nlohmann::json& uiOpArgs(const nlohmann::json&) { PENDING; }
bool uiOpCoveredByEditRecord(const std::string&, const UiOpReplay&) { PENDING; }
bool clickCoveredByFollowingRecords(const std::string&, const UiOpReplay&) { PENDING; }
