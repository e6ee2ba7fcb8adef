#pragma once
// The shipment document: one container load computed from an order workbook,
// its undo history and the unused-order baseline, the compute that fills it,
// the Anb solution memory and the receiver panel. Main thread only.
// Each group of members lives in the file its heading names.
//
// A shipment owns every member by value; it only points to the order sheet
// of its unused-order baseline (sheets live until the process ends). A
// ShipmentSnapshot captures the computed state (load, pallet plan, order
// context) and nothing of the identity (name, path, page, tab id).
//
// History: `historyPos` counts the entries up to and including the current
// state; canUndo is historyPos > 1, canRedo historyPos < entries. Outside
// those, undo and redo change nothing.
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "core/id_count.h"
#include "core/wstr.h"
#include "load/ctr.h"
#include "load/ctr_load.h"
#include "load/route_points.h"
#include "masterdata/saved_art_versions.h"
#include "orders/page_id.h"
#include "shipment/anb_memory.h"
#include "shipment/compute_telemetry.h"
#include "shipment/ctr_lit.h"
#include "shipment/pallet/plt_load_plan.h"
#include "shipment/rcv_select.h"
#include "workbook/exl_ref.h"

struct OrderCut;
struct OrderSheet;
struct Shipment;

// The process-wide tab counter of Shipment::newTabId: 0 at start, stops at
// kMaxTabId. Plain, main thread only.
inline constexpr int32_t kMaxTabId = 9999;
extern int32_t theTabIdCounter;

// Whether Shipment::compute keeps its second pass: it loads at least as many
// units and as much net volume as the first, and more of one of them.
bool qSecondPassKept(const FloorPlanAttempt& first, const FloorPlanAttempt& second);

// Tests only: an injected fault. While above 0 the countdown drops by one at
// each compute step that may throw (the order cut's cook in CsmMake, the
// deep K7 cook of ApplyFk4Inputs); the step that brings it to 0 throws
// std::runtime_error(kShipmentFaultText). 0: off.
extern int32_t theShipmentFaultCountdown;
inline constexpr const char* kShipmentFaultText = "shipment compute fault injected for a unit test";
// Counts the countdown down and throws when it reaches 0.
void shipmentFaultPoint();

// One entry of the undo history (also the state held for confirmation).
struct ShipmentSnapshot {
    bool qHasCtrLoad = false;
    int32_t dayShipment = 0;
    CtrLoadSnapshot loadState;  // container instance, Ba map, flat lists, lights
    PltLoadPlan pltPlan;
    std::map<Rp, std::map<int32_t, int32_t>> sectionSets;  // the load's order quantities
    int32_t packIndex = -1;
    int32_t packDay = 0;
    float packOtd = 0;
    std::vector<std::vector<RcvUnitKey>> rpLists;
    // The Anb solution memory, kept only when the shipment has an unused-order
    // baseline whose sheet is the active order cut's sheet.
    std::optional<std::vector<AnbSolution>> anbSolutions;

    // The current state of the shipment.
    explicit ShipmentSnapshot(const Shipment& s);
    // Puts the state back: the memory (when kept), the flag and day, the
    // load's container, Ba map, flat lists and lights, the pallet plan and
    // order context; then the order sheet's balances from the restored load,
    // the after-edit refresh and, on the unit-load board without an order
    // cut, the article scope of the shipment's tab.
    void restoreTo(Shipment& s) const;
};

// Shipment::workbookRecords: the rows the shipment file code keeps.
struct ShipmentWorkbookRecord {
    std::array<WStr, 5> texts;
    int32_t value = 0;
};

struct Shipment {
    // ---- Document, identity, history and confirmation (shipment/shipment.cpp)

    bool qHasCtrLoad = false;          // the shipment holds a usable load
    CtrLoad load;
    PltLoadPlan pltPlan;               // the J7 pallet load plan
    int32_t planIndex = 0;             // container number within a multi-day plan run
    RoutePoints routePoints;           // its mode picks the brackets of rcvListText
    int32_t dayShipment = 0;           // day number; today + 2 after a reset
    int32_t planDay = 0;               // the day the multi-day plan built it for
    PageId pageId = 0;
    PageId prevPageId = 0;
    int32_t tabId = 0;
    std::array<std::array<uint8_t, 6>, 2> pageFlags{{{0, 0, 0, 0, 0, 0}, {1, 0, 0, 0, 0, 0}}};
    std::map<int32_t, int32_t> pagesByDay;  // day -> page index (low 12 bits)
    WStr pageTitle;
    std::vector<int64_t> spareList;
    WStr shipmentName;                 // "ShipmentId"; the order sheet's name after CsmMake
    WStr savedPath;                    // empty: unsaved
    int32_t qSaveAsRequired = 0;
    std::vector<ShipmentSnapshot> history;
    int32_t historyPos = 0;
    OrderSheet* baselineSheet = nullptr;   // not owned
    std::map<uint32_t, int32_t> baseline;  // order row -> loaded pieces when opened
    std::optional<ShipmentSnapshot> heldState;
    std::array<WStr, 9> headerBlock;
    WStr openWarning;
    WStr importWarning;                // the order import summary of the last CsmMake
    bool qWorkbookRecords = false;
    std::vector<ShipmentWorkbookRecord> workbookRecords;
    std::map<WStr, WStr> workbookRecordMap;

    // Default members, then reset.
    Shipment();
    // Default members, then resetWithCtr.
    explicit Shipment(const Ctr& ctr);
    // As Shipment(ctr); then the skeleton of the (article, units) list in
    // that container (none when its weight limit is not positive) becomes
    // the load, every unit in section 0.
    Shipment(const Ctr& ctr, const JnVec& units);

    // Everything back to a new shipment (no load, no name or path, empty
    // histories and memories, day today + 2, no page, tab 0, empty pallet
    // plan, CtrLoad::clear).
    void reset();
    // reset's first steps up to the workbook records, then an empty pallet
    // plan, the container instance, day today + 2 and tab 0; route points,
    // panel, page ids and the rest of the load stay.
    void resetWithCtr(const Ctr& ctr);
    // Unbinds the units, clears the history and the Anb memory, empties the
    // blocks, flat lists and lights, the article scope and the order context.
    void clearLoad();

    const WStr& name() const { return shipmentName; }
    // The name, or the page id's text when the name is empty.
    WStr title() const;
    // Also names the inventory ledger's entry of a day-shipment page.
    void setName(const WStr& text);
    // Empty: no saved path; else the resolved full path (the text when it
    // cannot be resolved). qSaveAsRequired cleared either way.
    void setPath(const WStr& text);
    // The next tab id (1, 2, ... up to kMaxTabId, which then stays); the
    // shipment takes it. Returns the counter.
    int32_t newTabId();
    void setShipmentPage(PageId id);

    // "[keys]" of the load's bound receivers ("(keys)" in route-point mode
    // 3); empty without an order sheet.
    WStr rcvListText() const;
    // Receiver index of the first route point of the first section; -1 when
    // there is none.
    int32_t firstRcvIndex() const;
    // Units still to load over the cut's sections and articles, summed in
    // 64 bits and held to 0..INT32_MAX; 0 without an order cut.
    int32_t orderQtyToLoad() const;
    // The non-empty flat lists, ascending by the signed z of their merged
    // head (stable).
    std::vector<FlatItems> flatListsInOrder() const;

    void pushHistory();
    bool canUndo() const { return historyPos > 1; }
    bool canRedo() const { return historyPos < static_cast<int32_t>(history.size()); }
    void undo();
    void redo();
    void clearHistory();

    // Puts the current state aside, restores the committed state (entry
    // historyPos - 1; std::out_of_range "invalid vector subscript" on an
    // empty history, after putting the state aside), then postAlt.
    void holdForConfirmation();
    // accept: baseline emptied, held state restored, postAlt. Always drops
    // the held state.
    void resolveConfirmation(bool accept);

    void recordUnusedOrderBaseline();
    bool qUsesMoreOfBaseline() const;
    bool qBaselineHasRemainder() const;

    // ---- Compute and CsmMake (shipment/shipment_compute.cpp) ----------------

    // Computes the shipment from the order workbook at the path: CsmMake,
    // then (deep K7 second pass allowed by the settings, no active receiver
    // panel, something left to load) a second CsmMake under the K7 override
    // (3, 8), kept only when it loads more; else the first result is
    // rebuilt. The override is (0, 0) after every way out; exceptions of
    // CsmMake propagate.
    void compute(const WStr& orderFile);
    // The same on the sheet of the reference (0 the first).
    void compute(const ExlRef& ref);
    // From the order file to an applied order pack. A failing preflight logs
    // "Shipment::CsmMake failed: <text>" and throws std::runtime_error
    // "Shipment::CsmMake failed: <text>" with nothing changed; when the text
    // is the unreadable sheet's, a line feed and the sheet's line
    // (orderFileWhereLine: "文件：<path>, 表<n>") follow it in both.
    void CsmMake(const WStr& orderFile);
    void CsmMake(const ExlRef& ref);

    // ---- Applying an order pack (shipment/apply_pack.cpp) --------------------

    // Realises pack i of the load's order cut (-1, or any index that is no
    // pack: the empty pack); remaining order pallets follow for the
    // unit-load family.
    void UseOrderPackIndex(int32_t index);
    // Re-cooks the load from the light options and, when given, a new
    // container instance; falls back to the Anb memory and, when allowed,
    // to the deep K7 mode. The K7 override is (0, 0) after every way out.
    void ApplyFk4Inputs(const std::optional<Ctr>& ctr, const CtrLit& inputs, bool qResetAnbSolutionMemory,
                        bool qRecordHistory, bool qAllowSecondAttempt);
    // qHasCtrLoad from what the load holds; under the multi-day plan the
    // inventory movement of the page, the stock view and the allocation.
    bool postAlt();
    // Re-cooks the current inputs after the master data changed.
    void reapplyMasterdata();
    // Re-derives the inputs from the order context within capacity.
    void capacityRecook();

    // ---- Remaining order pallets (shipment/remaining_pallets.cpp) ------------

    // Unit-load family, after a pack was realised: tries the order's open
    // whole pallets one at a time in the section of their receiver (sections
    // in order, rows by ascending Orig_Date), each a full re-cook through
    // ApplyFk4Inputs, and keeps a pallet only when the new layout holds
    // exactly the requested pieces per section and every unit is bound to an
    // order row; a rejected trial is undone from a snapshot. After each kept
    // pallet the search starts again from the first section; it stops after
    // a pass that keeps nothing. Logs each kept pallet and the total.
    void fillRemainingOrderPallets();
    // One section's part of a pass: true when a pallet was kept.
    bool tryRemainingPalletIn(size_t s);

    // ---- Compute telemetry and metrics (shipment/compute_telemetry.cpp) ------

    // Timings of the last compute and counters of the last receiver
    // selection; zeroed by CsmMake.
    ShipmentMetrics metrics;
    // One record per pass of the last compute.
    std::vector<FloorPlanAttempt> attempts;
    // The K7 kSteps mode of the kept result: 2 after construction and for
    // the first pass, 3 when the second pass was kept.
    uint8_t keptMode = 2;

    // ---- Container light records (shipment/ctr_lit.cpp) ----------------------

    // ---- Anb solution memory and history (shipment/anb_memory.cpp) -----------

    std::vector<AnbSolution> anbSolutions;  // oldest first, at most kAnbMemoryCap
    std::vector<CtrLit> anbHistory;         // inputs applied to a J7 load
    int32_t anbHistoryPos = 0;              // entries up to the inputs in force

    // After a successful cook with the given requests (requestsOfCtrLit of
    // the applied inputs): when the shipment has a load, its lights are
    // usable, it holds a block and its pieces per section are exactly the
    // requests, the layout is remembered: it replaces the layout of an entry
    // of the same container and request list, else it is appended (the
    // oldest entry dropped past kAnbMemoryCap).
    void rememberAnbSolution(const std::vector<JnMap>& requests);
    // After a failed cook: restores each remembered layout of the load's
    // container, those with the same request list first, newest first within
    // each group, and cooks the inputs on it. True at the first cook that
    // succeeds (the load and qHasCtrLoad then hold it); false when none
    // does, the load then holding the last failed attempt (unchanged when no
    // entry was tried).
    bool recallAnbSolution(const CtrLit& inputs, const std::vector<JnMap>& requests);
    void clearAnbSolutionMemory();
    // Empties the Anb history; position 0.
    void clearAnbHistory();
    // Records applied inputs (J7, from ApplyFk4Inputs): an empty history
    // first takes the load's present light options at position 1; the redo
    // branch is dropped; the inputs are appended unless sameAnbInputs with
    // the last entry.
    void recordAnbInputs(const CtrLit& inputs);
    // Steps back: false (nothing changed) at position 1 or below; otherwise
    // the position drops by one and out receives the entry before it.
    bool anbUndo(CtrLit& out);
    // Steps forward: false (nothing changed) at the last entry; otherwise out
    // receives the entry at the position and the position grows by one.
    bool anbRedo(CtrLit& out);
    // The panel's form of applying light inputs: ApplyFk4Inputs with the
    // container instance, the inputs, the two flags and the second attempt
    // allowed.
    void applyLightInputs(const Ctr& ctr, const CtrLit& inputs, bool qResetAnbSolutionMemory, bool recordHistory);

    // ---- Receiver selection (shipment/rcv_select.cpp) ------------------------

    // The receiver panel: empty after construction, a reset and the start of
    // every CsmMake.
    CpRcvPanel rcvPanel;

    // The selection loop over a panel built by orderRcvUnits: marks the
    // prefix that reaches the target net volume, then cooks an order cut
    // over the marked receivers (cut mode 0, CP route points, shipping day
    // today + 2) and marks the next receiver while the best pack loads less
    // than the target. Sets the units' loaded volumes from the kept cut's
    // best pack, writes rcvUnits, rcvIterations and rcvIterationMs, and
    // registers the kept cut (only that one) in theOrderCutMaster. Runs in a
    // compute-telemetry scope "Shipment::CpRcvSelect"; the cook's exceptions
    // pass (the scope then ends "aborted" and nothing is registered).
    static OrderCut& CpRcvSelect(CpRcvPanel& panel, OrderSheet& sheet, ShipmentMetrics& metrics);
    // Computes the load again over exactly the marked receivers of an active
    // panel: resets the load's order context, cooks and registers a cut over
    // them, binds it and applies its best pack. Answers qHasCtrLoad after it;
    // false, changing nothing, for an inactive panel or no marked unit.
    bool CsmRecomputeCpRcvs();
    // Clears the panel; with "cpRcvAutoSelect" on and an order of at least
    // two keys on a CP route with more than one receiver, builds the panel
    // and answers CpRcvSelect's cut; otherwise (panel cleared again) the
    // plain OrderCut::make cut over all of the sheet's keys. A CP order of
    // more than kMaxCpRcvUnits receivers (rcv_select.h) throws
    // std::runtime_error "Shipment::CsmMake failed: ..." with the panel
    // cleared.
    OrderCut& chooseOrderCut(OrderSheet& sheet);

    // ---- Drawings, sheets and texts of other folders -------------------------
    // These are free functions of a shipment, declared beside the files that
    // write them: the drawing files and the file stem (makeEmfs, planEmfPath, basePath,
    // ...) in shipfiles/plan_files.h; readPlanPageFile in
    // shipfiles/shipment_header.h; otdByDay, otdOnShipDay, gxxsMdotd and
    // orderDateRangeText in shipfiles/otd_texts.h; writeCargoListSheet in
    // drawing/custom_sheets.h; exportEmf3d in drawing/emf3d_page.h.

    // The loss-mark switch handed to the 2-D drawings (0 off).
    uint8_t qLossMarks = 0;

    // ---- What the last open left (shipfiles/shipment_open.cpp) ---------------
    // Saving and opening are free functions of shipfiles/: saveFile,
    // saveFileTo and defaultSavePath in shipment_save.h; openShipment and
    // addOpenWarning in shipment_open.h; openG7File and openPalletFile in
    // g7_j7_open.h; restoreOrderContext in order_context_restore.h.

    WStr openError;                    // the last open's failure, in the UI language
    SavedArtVersions savedArtVersions; // the last open's saved-versus-current articles
};
