#pragma once
// The replay engine: reads one replay_log.txt and applies its records, one
// step per record, to the process-wide document model (the current plan page,
// its Shipment and CtrLoad, and the load's UI selection), as the recorded
// session changed them.
//
// Only the self-tests drive it: construct a UiOpReplay, load a log, then run
// it or step through it, then destroy it. Main thread only; the solver work an
// applied record starts may use the cook pool inside it.
//
// Refusals are std::runtime_error with one English sentence: texts of UI
// operations begin "UiOp <op>", texts of edits and anchor lookups with the
// record kind ("BaEdit", "CtrLoadEdit", "UaEdit"). The step runner turns the
// first one into "Step <n> failed (file line <l>): <message>". Diagnostic
// lines go to debugLog and begin "Replay ".
//
// Sections below follow the engine's files:
//   log_loading.cpp          loading a log, repairing and normalising records, their values
//   step_runner.cpp          record dispatch, runs and single steps
//   ui_op_decoding.cpp       a UiOp record's op and args, look-ahead
//   ui_op_dispatcher.cpp     the UI operations
//   anchor_resolution.cpp    finding recorded blocks, layers and points again
//   edit_rebuild.cpp         BaEdit, CtrLoadEdit and UaEdit requests from records
//   summary_anchors.cpp      positions and counts read from the summary texts
//   ua_to_insert.cpp         the unit an edit inserts
//   anchor_values.cpp        the JSON forms of positions, signatures and paths
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/wstr.h"
#include "edit/edit_records.h"
#include "load/slot_path.h"
#include "load/ua.h"
#include "solver/rows/row_plan.h"

struct Ba;
struct CtrLoad;

// ---- Runs and steps ----------------------------------------------------------

struct ReplayStepResult {
    uint32_t step = 0;     // 1-based position of the record in the log
    int32_t stepId = 0;    // the record's step id
    int32_t line = 0;      // physical line of the record in the file
    bool ok = false;
    WStr error;            // the failure text; empty when ok
    WStr status;           // "failed" for a failed step of a recovery run
};

struct ReplayRunResult {
    uint32_t total = 0;          // records the run covers
    uint32_t applied = 0;
    uint32_t failed = 0;
    int32_t firstFailedIndex = -1;  // 0-based record index; -1 none
    bool recoveryMode = false;
    uint32_t skipped = 0;        // recovery runs: total - failed - applied
    bool stoppedBeforeCrash = false;
    std::vector<WStr> failures;
    std::vector<ReplayStepResult> steps;
    WStr lastError;
};

// A decoded UI operation: its name and its "args" object ({} when none).
struct UiOpCall {
    std::string op;
    nlohmann::json args = nlohmann::json::object();
};

// One record of a loaded log: its text and, once a step, the look-ahead or
// the recovery scan has read it (recordValue), its JSON value, so that the
// text is parsed once however often it is read. A run lets go of the value
// when it has passed the record.
struct ReplayRecord {
    std::string text;  // compact JSON, or the line as it stands when it did not parse
    // What parseReplayRecord(text) gave; null until the first read and for a
    // text that does not parse. Never changed once made: a step holds it while
    // it runs.
    mutable std::shared_ptr<const nlohmann::json> value;
};

class UiOpReplay {
public:
    UiOpReplay() = default;

    // ---- Loading (log_loading.cpp) ----
    // True when at least one record line was found; false when the file cannot
    // be opened or sized, or holds no record line. Never throws for content.
    bool load(const WStr& path);

    // ---- Runs (step_runner.cpp) ----
    void applyRecord(const ReplayRecord& record);
    ReplayRunResult run(bool continueOnError, bool recoveryMode);
    ReplayRunResult replayAll(bool continueOnError) { return run(continueOnError, false); }
    ReplayRunResult replayRecovery(bool continueOnError) { return run(continueOnError, true); }
    bool step();
    void checkBuild(const WStr& recordedBuildText);

    // ---- Look-ahead over the records after the current one (ui_op_decoding.cpp) ----
    bool followedBy(const std::string& recordType, uint32_t window) const;
    bool followedByInsertingCtrLoadEdit(uint32_t window) const;
    bool nextUiOpIs(const std::string& op) const;

    // ---- UI operations (ui_op_dispatcher.cpp) ----
    void applyUiOp(const nlohmann::json& record);

    // ---- Edits (edit_rebuild.cpp) ----
    void applyBaEdit(const nlohmann::json& record);
    void applyCtrLoadEdit(const nlohmann::json& record);
    void applyUaEdit(const nlohmann::json& record);

    // ---- State (members in the order the engine keeps them) ----
    std::vector<ReplayRecord> records;
    std::vector<int32_t> recordLines;    // 1-based physical line of each record
    uint32_t cursor = 0;                 // next record to apply
    ReplayRunResult runResult;
    bool sessionStarted = false;
    WStr logPath;
    WStr orderFile;
    int32_t orderSheetIndex = 0;
    WStr skuQtyFile;
    int32_t skuQtySheetIndex = 0;
    WStr recordedBuild;
    WStr bundleVersion;
    WStr displayEnv;
    std::string currentType;
    std::string lastOp;
    int32_t currentStepId = 0;
    bool stopRequested = false;
    std::map<int32_t, int32_t> pageMap;  // recorded plan page id -> this replay's
    std::function<bool(const std::string& op, const nlohmann::json& args)> hostOpHandler;
    std::function<void(int32_t stepId, int32_t line, const std::string& type, const std::string& op)> stepObserver;
};

// ---- Loading (log_loading.cpp) ------------------------------------------------

// A record's text parsed as JSON (strict). Throws the JSON library's parse
// error, or "record nests deeper than 64 levels" (kMaxNestingDepth) for a
// record whose arrays and objects nest deeper, which every later walk of it
// (writing it back as text, copying it) would follow one call level per level.
nlohmann::json parseReplayRecord(const std::string& text);
// The record's value: parsed from its text at the first read and kept. For a
// text that does not parse, throws what parseReplayRecord throws, at every
// read (a step of such a record fails with the parser's own words).
std::shared_ptr<const nlohmann::json> recordValue(const ReplayRecord& record);
// The record of a text; its value is made when it is first read.
ReplayRecord replayRecordOf(std::string text);
std::string repairLegacyReplayLine(const std::string& line);
void normalizeSessionStart(nlohmann::json& record);
std::optional<std::string> versionInTitle(const std::string& title);

// ---- Runs (step_runner.cpp) ---------------------------------------------------

int32_t recordStepId(const nlohmann::json& record, int32_t fallback);
// The record's "type" when it is an object with a text "type"; "" else.
std::string recordTypeOf(const std::string& recordText);
std::string recordTypeOf(const ReplayRecord& record);
WStr replayStepFailureText(uint32_t index, int32_t line, const std::exception& e);
bool qCtrLoadEditRecordType(const std::string& type);

// ---- UiOp decoding (ui_op_decoding.cpp) -----------------------------------------

std::optional<UiOpCall> decodeUiOp(const nlohmann::json& record);
std::optional<UiOpCall> uiOpFromCmd(const nlohmann::json& record);
std::optional<std::string> legacyOpOfVerb(const std::string& verb);
const nlohmann::json& uiOpArgs(const nlohmann::json& record);
bool uiOpCoveredByEditRecord(const std::string& op, const UiOpReplay& replay);
bool clickCoveredByFollowingRecords(const std::string& op, const UiOpReplay& replay);

// ---- UiOp dispatcher (ui_op_dispatcher.cpp) ---------------------------------------

// UiOpReplay::applyUiOp decodes the record (decodeUiOp) and sets lastOp; an op
// whose change a following edit record carries is accepted as it is; then the
// host hook (hostOpHandler, which nothing here installs) may take it; then
// the built-in handlers: plan pages and shipments (NewShipment, OpenShipment,
// SwitchShipmentPage, UpdateShipmentId), order and SKU quantity workbooks,
// the container type and limits, article quantities and sections. Any other
// op fails "Unsupported UiOp op: <op>".
//
// Integer arguments are JSON numbers read as signed 32-bit values; one outside
// that range fails as an invalid argument of its key, as do a weight limit
// past 2147483 kg and a height limit past 32767 mm. A failing OpenShipment
// removes the page it made and puts the previous page back; other ops keep
// what they changed before failing.

// "UiOp <op> missing arg: <name>", "UiOp <op> invalid arg: <name>",
// "UiOp <op> file not found: <path>".
std::string uiOpMissingArgText(const std::string& op, const std::string& name);
std::string uiOpInvalidArgText(const std::string& op, const std::string& name);
std::string uiOpFileNotFoundText(const std::string& op, const WStr& path);
// "baCount=<n>, topBlocks=[...]": the blockDescription of at most 6 blocks,
// joined by "; ", highest top (y + the B's base height) first, equal tops by
// ascending id. O(n log 6) in the blocks.
WStr layoutSummary(const CtrLoad& load);
// Takes the load's stop warnings; when there are any, logs "Cook warning: "
// and their text.
void logCookWarnings(CtrLoad& load);
// The page id is at least 0, of a kind 0 to 7, and registered in
// theShipmentPlan under its kind and day. Creates nothing.
bool planPageExists(int32_t pageId);

// ---- Anchor resolution (anchor_resolution.cpp) -----------------------------------

struct BlockAnchor {
    std::optional<BlockPos> pos;   // only x0, z0 and y take part
    std::optional<BlockSig> sig;
};

enum class AnchorMatch { exact, relaxed };

bool relaxedEquals(const BlockSig& a, const BlockSig& b);
bool matchesAnchor(const Ba& ba, const BlockAnchor& anchor, AnchorMatch mode);
std::vector<int32_t> blocksMatchingAnchor(const CtrLoad& load, const BlockAnchor& anchor, AnchorMatch mode);
int32_t resolveBlockAnchor(CtrLoad& load, int32_t recordedIib, const nlohmann::json& record,
                           const nlohmann::json& edit, const std::string& kind);
std::set<int32_t> resolveBlockAnchorSet(CtrLoad& load, const std::set<int32_t>& recordedIibs,
                                        const std::vector<BlockPos>& positions,
                                        const std::vector<BlockSig>& sigs, const std::string& kind);
std::optional<std::set<int32_t>> resolveAnchorsBySelection(CtrLoad& load, const std::vector<BlockAnchor>& anchors,
                                                           AnchorMatch mode, const std::string& kind);
SlotPath resolveLayerSelection(const Ba& ba, const std::optional<SlotPath>& recordedPath,
                               const std::optional<int32_t>& iLayerFlat, const std::optional<LayerSig>& sig,
                               const std::string& kind);
bool layerMatchesSig(const Ba& ba, const SlotPath& path, const LayerSig& sig);
int32_t resolvePlacementPoint(CtrLoad& load, int32_t recordedIipv, const std::optional<PlacementPointSig>& sig,
                              const std::string& kind);
std::optional<int32_t> findPlacementPointBySig(const CtrLoad& load, const PlacementPointSig& sig);
void selectForReplay(CtrLoad& load, int32_t iib, const std::vector<SlotPath>& paths);
void logBlockAnchorMismatch(const std::string& kind, const CtrLoad& load, int32_t recordedIib,
                            const BlockAnchor& anchor);
void logPlacementPointAnchorMismatch(const CtrLoad& load, int32_t recordedIipv, const PlacementPointSig& sig,
                                     const std::string& kind);
WStr blockDescription(int32_t iib, const Ba& ba);

// ---- Edit request rebuild (edit_rebuild.cpp) ---------------------------------------

// The edit object of a record's command form {"verb", "target", "args"}
// ("verb" is never read): each listed member of the target's sub-objects
// and of "args" copied under its edit key, value unchanged. None when "cmd"
// or its "target" is no object, or when no listed member is there; the
// replay then reads the record's "edit".
std::optional<nlohmann::json> baEditFromCmd(const nlohmann::json& record);
std::optional<nlohmann::json> ctrLoadEditFromCmd(const nlohmann::json& record);
std::optional<nlohmann::json> uaEditFromCmd(const nlohmann::json& record);
// The record's "cmd" when it is an object.
std::optional<nlohmann::json> recordCmd(const nlohmann::json& record);
// The member's value; none when the value looked into is no object or
// lacks the member.
std::optional<nlohmann::json> jsonMember(const nlohmann::json& object, const std::string& key);
// A "CtrLoadEdit" or "CaEdit" record whose edit object or command form
// carries a unit to insert.
bool qCtrLoadEditInsertsUnit(const nlohmann::json& record);
// A JSON number (or boolean) kept in the given width, wrapping as the
// number's low bits; anything else (null for a missing member among them)
// fails with the JSON library's type error "type must be number, but is ...".
int32_t editNumberI32(const nlohmann::json& value);
uint32_t editNumberU32(const nlohmann::json& value);
int16_t editNumberI16(const nlohmann::json& value);

// ---- Summary text anchors (summary_anchors.cpp) -------------------------------------
// Values read back out of a record's change texts ("summary_en", then
// "summary_zh" when the English one is missing, no string or yields
// nothing): block positions written "(x0,z0,y)" and piece counts written
// "x" and digits. A position's x1 and z1 are 0. Numbers keep their low 16
// bits, read as signed.

// The first position of the first bracketed list "[...]" holding any, else
// the first of the whole text.
std::optional<BlockPos> summaryBlockPos(const nlohmann::json& record);
// The positions of the first bracketed list holding any; never those
// outside brackets.
std::vector<BlockPos> summaryBlockPositions(const nlohmann::json& record);
// The first positive count after an "x" or "X".
std::optional<int16_t> summaryUnitCount(const nlohmann::json& record);
std::optional<BlockPos> firstTextPos(const WStr& text);
// Empty as soon as a "[" has no "]" after it.
std::vector<BlockPos> bracketedTextPositions(const WStr& text);
// Every group of exactly three numbers between "(" and the next ")", in
// text order; the scan stops at a "(" with no ")" after it.
std::vector<BlockPos> textPositions(const WStr& text);
std::optional<int16_t> textUnitCount(const WStr& text);
// A whole text that is one decimal integer (sign allowed, white space
// around it trimmed).
std::optional<int16_t> parseTextInt(const WStr& text);

// ---- Unit to insert (ua_to_insert.cpp) ----------------------------------------------

// The unit an edit record carries, checked against the masters as they are
// now, and the order row it is meant for. Reading binds nothing: the row is
// bound only once every member of the record was read and every anchor
// resolved (bindUaToInsert), and given back when the edit does not take the
// unit, so that a refused record never leaves a row short.
struct UaToInsert {
    Ua ua;                    // unbound: no order row, remembered row and receiver key -1
    std::optional<int32_t> jo;  // the row to bind it to ("jo" of the record)
};

// Refusals begin "BaEdit uaToInsert" or "BaEdit invalid uaToInsert", for
// CtrLoadEdit records too; a wrongly typed member fails with the JSON
// library's type error. The record serves only for a piece count missing
// from the value (its summary texts); the load only for its order sheet,
// which a "jo" needs.
UaToInsert readUaToInsert(const CtrLoad& load, const nlohmann::json& record, const nlohmann::json& uaValue);
// The unit entry of the unit: the recorded "jue" when it agrees with article
// and pieces, else the article's entry for the variant of ncp pieces under
// the current split rule.
uint32_t uaToInsertJue(const nlohmann::json& uaValue, int32_t ja, int32_t ncp);
// Binds the unit to its row of the load's order sheet, taking its pieces off
// the row's open quantity; a row past the sheet leaves it unbound. Nothing
// without a row.
void bindUaToInsert(const CtrLoad& load, UaToInsert& unit);

// ---- Anchor values (anchor_values.cpp) ------------------------------------------------

// Each reader gives the value and whether the JSON held a valid one.
template <class T>
struct ReadValue {
    T value{};
    bool valid = false;
};

ReadValue<BlockPos> readBlockPos(const nlohmann::json& value);
ReadValue<BlockSig> readBlockSig(const nlohmann::json& value);
ReadValue<LayerSig> readLayerSig(const nlohmann::json& value);
ReadValue<SlotPath> readSlotPath(const nlohmann::json& value);
ReadValue<PlacementPointSig> readPlacementPointSig(const nlohmann::json& value);
std::optional<BlockPos> readBlockPosMember(const nlohmann::json& object, const std::string& name);
std::optional<BlockSig> readBlockSigMember(const nlohmann::json& object, const std::string& name);
std::optional<LayerSig> readLayerSigMember(const nlohmann::json& object, const std::string& name);
std::optional<SlotPath> layerFlatAt(const std::optional<int32_t>& iLayerFlat,
                                    const std::vector<SlotPath>& flatPaths, const std::string& kind);
JaNcpMap layerMancp(const Ba& ba, const SlotPath& path);
WStr idSetText(const std::set<int32_t>& iibs);
