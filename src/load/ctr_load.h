#pragma once
// One container's load: the container instance it is planned for, the blocks
// of units standing in it (each block owns its units), the order context it
// was cooked from, the light options that say what each section requests,
// and the editing state of the board that shows it.
//
// Sections count from 0 (-1 none). In order-cut mode (qOrderCut: the load
// points to an order cut with an order sheet and at least one receiver unit
// key) section i is rpLists[i] and a unit's section follows its receiver;
// otherwise a unit's section is its own iSection (edit/sections.h).
//
// Every walk over the blocks goes in ascending block id (baMap is ordered),
// over a block's units in layout order. The load owns everything but its
// order cut, which must outlive it or be cleared from it first
// (clearOrderContext). The relight statistics only grow.
//
// Main thread only; no locks. Block ids come from the atomic nextIib.
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "core/geometry.h"
#include "drawing/load_view_cache.h"
#include "edit/art_choices.h"
#include "edit/part_box_option.h"
#include "edit/planned_adds.h"
#include "edit/section_ranges.h"
#include "load/ctr.h"
#include "load/route_points.h"
#include "load/stop_warning.h"
#include "load/ui_state.h"
#include "masters/art_master.h"
#include "masters/art_quantities.h"
#include "shipment/ctr_lit.h"
#include "solver/skeleton/ba.h"
#include "solver/skeleton/ba_map.h"
#include "solver/skeleton/flat_items.h"

class Exl;
struct CtrSpec;
struct DunnagePlacement;
struct FloorGapModel;
struct GapFillResult;
struct GapView;
struct OrderCut;
struct OrderPack;
struct Ska;
struct OrderSheet;
struct PltLoadPlan;
struct SpaceLoss;
struct SpaceModel;
struct HoneycombPlacement;
using HoneycombMap = std::map<uint32_t, std::vector<std::vector<HoneycombPlacement>>>;
using AirBagMap = std::map<uint32_t, std::vector<DunnagePlacement>>;
struct CtrLoadEdit;
struct BaEdit;
struct UaEdit;
struct EditOutcome;

struct CtrLoad {
    static constexpr int32_t kDefaultWeight = 26000000;  // grams

    Ctr ctr;                                 // 1 the container instance
    BaMap baMap;                             // 2 block id -> block with its units
    std::vector<StopWarning> stopWarnings;   // 3 the last cook's warnings
    FlatLists flatLists;                     // 4 the flat loading result (G7)
    std::vector<Art> savedArts;              // 5 articles read with the load
    UIState uiState;                         // 6 selection, choices, placement levels
    std::vector<int16_t> wallEdges0;         // 7 block end z at the wall x = 0, ascending
    std::vector<int16_t> wallEdges1;         // 8 the same at the opposite wall
    std::vector<LRange> wallMarks0;          // 9 length marks of the wall x = 0
    std::vector<LRange> wallMarks1;          // 10 the same at the opposite wall
    LoadViewCache viewCache;                 // 11 3-D drawables
    std::map<Rp, std::map<int32_t, int32_t>> sectionSets;  // 12 RP list -> ja -> count
    ArtJeList articleScope;                  // 13 the articles the board offers
    std::set<int32_t> extraArticles;         // 14 articles the user added
    uint8_t qFilterMode = 1;                 // 15 catalog filter switch
    uint8_t qFilterTick = 1;                 // 16 catalog filter switch
    int32_t scopeMode = 0;                   // 17 0 brief, 1 order, 2 all
    OrderCut* orderCut = nullptr;            // 18 not owned; null outside order-cut mode
    int32_t orderPackIndex = -1;             // 19 the applied pack; -1 none
    int32_t packShipDay = 0;                 // 20 best shipping day of the pack
    float packOtd = 0;                       // 21 on-time score at that day
    std::vector<std::vector<RcvUnitKey>> rpLists;  // 22 receivers per section (order-cut mode)
    CtrLit ctrLit;                           // 23 light options
    int32_t nRelight = 0;                    // 24 relight passes
    int32_t nLightTest = 0;                  // 25 lights evaluated
    int32_t nLightQuick = 0;                 // 26 lights set by the quick test
    int32_t nLightSlow = 0;                  // 27 lights that needed the slow test
    int64_t usLightSlow = 0;                 // 28 microseconds in slow tests
    int64_t usRelight = 0;                   // 29 microseconds in relight passes

    // Every member empty, then the reset: the scope of all articles; the
    // container of specification 0 with 26 t and no target volume (left
    // underived when no specification is loaded); no blocks, flat lists or
    // warnings; the placement levels rebuilt outside the G7 and J7 editions;
    // the view cache and light options reset; no order context.
    CtrLoad();
    CtrLoad(const CtrLoad&) = default;
    CtrLoad& operator=(const CtrLoad&) = default;
    // Back to a new load: all-article scope, the default container, no
    // blocks, flat lists, warnings or order context, placement levels rebuilt
    // outside G7 and J7, view cache and lights reset. The selection and the
    // relight statistics stay.
    void clear();

    // ---- Queries over the blocks --------------------------------------------

    // The container's specification; std::out_of_range when it names none.
    const CtrSpec& ctrSpec() const;
    // The article of every unit, and every article counted in a flat item.
    std::set<int32_t> loadedJaSet() const;
    // Every unit, blocks by id, units in layout order; valid until the block
    // map changes.
    std::vector<Ua*> allUas();
    std::vector<const Ua*> allUas() const;

    // ---- Order context ------------------------------------------------------

    // The order cut is set and valid.
    bool qOrderCut() const;
    // ... and its order sheet is not the empty default sheet.
    bool qHasOrderCut() const;
    // The order cut's sheet in order-cut mode.
    std::optional<OrderSheet*> orderSheet() const;
    // No order cut, pack -1, day 0, score 0, no RP lists or section sets.
    // The units keep their bindings.
    void clearOrderContext();

    // ---- Sections (edit/sections.cpp) ---------------------------------------

    // Order-cut mode: the first RP list that holds the unit's receiver key
    // (its remembered key while unbound, else its row's), -1 when none; a
    // unit without a key keeps an iSection below the number of RP lists,
    // else -1. Otherwise the unit's iSection.
    int32_t sectionOfUa(const Ua& ua) const;
    // Per section, ja -> pieces of the present layout. Order-cut mode: one map
    // per RP list and one more for units outside every list when there are
    // any. Otherwise the units' own sections.
    std::vector<std::map<int32_t, int32_t>> requestsFromLayout() const;
    // Pieces per article in each unit's own section: sections 0 to the
    // largest used; units without a section are left out.
    std::vector<std::map<int32_t, int32_t>> ncpByJaPerSection() const;

    // ---- Block sides (edit/block_sides.cpp) ---------------------------------

    // The block's far end reaches five sixths of the usable length and no
    // block's footprint lies (strictly) between it and the door over its
    // width.
    bool qDoorEndBlock(const Ba& ba) const;
    // xSide 1 when the footprint's centre is in the far half of the usable
    // width, else 0; zSide 3 for a door-end block, else 2.
    Corner blockSideFlags(const Ba& ba) const;

    // ---- Summary figures and texts ------------------------------------------
    // The figures (pieces per article, loaded volume and weight, weight
    // centre, ...) and the summary texts of a load are free functions of a
    // const CtrLoad&: drawing/load_figures.h and drawing/summary_texts.h.

    // ---- Moving the selected blocks (edit/block_moves.cpp) ------------------
    // Sides: 0 low x, 1 high x, 2 low z (nose), 3 high z (door). Boxes collide
    // when they overlap strictly on all three axes.

    // Shifts the footprint of every selected block by the offset; base
    // heights stay. Ids that name no block are skipped.
    void moveBlocks(const BaIdSet& selection, Xz offset);
    // Some selected block's box collides with an unselected block's box.
    bool selectionCollides(const BaIdSet& selection) const;
    // A placement level stands at the block's base height (never below 0);
    // on the floor the footprint lies inside the door outline, above it its
    // corners 1 mm inward stand strictly on the level's supports; and the
    // block passes the height check.
    bool blockSupported(const Ba& ba) const;
    // Every selected block is supported and collides with no unselected one.
    // A selected id that names no block raises std::out_of_range
    // "invalid map<K, T> key".
    bool selectionPlacementValid(const BaIdSet& selection) const;
    // The block is supported and collides with no other block; the same
    // error for an absent id.
    bool qBlockPlacementValid(uint32_t iib) const;
    // The selection would stand validly 1 mm further towards the side. The
    // blocks end where they were, also when the test raises. False for a
    // side other than 0 to 3.
    bool canNudgeToSide(const BaIdSet& selection, int side);

    // ---- Checks, fill rates and sheet texts (load/load_checks.cpp) -----------

    // Appends the warning unless an equal one (all three fields) is listed.
    void addStopWarning(int32_t kind, int32_t ja, int32_t count);
    void clearStopWarnings() { stopWarnings.clear(); }
    // The list moved out; the load's list is empty afterwards.
    std::vector<StopWarning> takeStopWarnings();

    // loadedVolume (mode 1 with net set, else 0) / the container's rated
    // volume, both as float32; 0 when the rated volume is 0 or below.
    float volumeFillRate(bool net) const;
    // loadedWeight(mode) / the container's effective weight limit, both as
    // float32; 0 when that limit is 0 or below.
    float weightFillRate(int32_t mode) const;

    // The articles of the blocks' units, ascending, each once.
    std::vector<int32_t> splitArticles() const;
    // The split-unit rows (label, count text, split text) of the load-plan
    // sheet, one or more per article whose unit type splits.
    std::vector<std::array<WStr, 3>> splitUnitNotes() const;
    // The pieces of all blocks' units with "," every three digits, then " 件".
    WStr totalPiecesText() const;

    // Under the reverse-fallback setting: a block of exactly two whole units
    // in a base of two plain unit elements, two flat layers (the base and the
    // single slot 0), whose lower unit's section is exactly one above the
    // upper one's (both known).
    bool qReverseFallbackPair(const Ba& ba) const;
    // The block's top (y + its B's base height) is within the height limit
    // where it stands; past it, it fails above the usable height or when it
    // reaches the door zone, and otherwise passes only when its units clear
    // every top corner fitting its footprint lies under.
    bool qBaHeightOk(const Ba& ba) const;
    // The check texts of one block: base width, " Stack over height"
    // (" 托栋超高"), then under the section check setting the stop texts. An
    // absent id raises std::out_of_range "invalid map<K, T> key".
    std::vector<WStr> checkStacks(uint32_t iib) const;
    // " Stops fall back going up" unless the block is the allowed reverse
    // pair, then " Mixed stops in one layer" (Chinese texts under a Chinese
    // interface).
    std::vector<WStr> checkStops(const Ba& ba) const;
    // checkStacks(iib) is empty; the same error for an absent id.
    bool qBaStacksOk(uint32_t iib) const;

    // ---- Placement levels ---------------------------------------------------

    // The placement levels of the present layout.
    void rebuildPvs();

    // ---- Realising requests (load/realise.cpp) -------------------------------

    // Realises per-section unit requests (ja -> units, section 0 first)
    // through the skeleton solver: the blocks and flat lists are replaced, the
    // units carry their section index unbound, and the transition solve runs
    // over the result. True when the container can start the requests and the
    // blocks hold exactly the requested pieces per section (zero counts
    // asking for nothing); otherwise the load ends with no blocks and no flat
    // lists (an overlap or a quantity mismatch is written to the debug log; a
    // container that cannot start logs nothing). Always ends with the
    // selection cleared and refreshAfterEdit.
    bool zBaMap(const std::vector<JnMap>& requests);
    // The blocks and flat lists become the skeletons': one skeleton's units
    // all take section 0; of several, skeleton i's units take section i, a
    // block id already taken keeps its first block, and the flat lists are
    // appended in order. No skeleton: the load is left empty.
    void applySkas(const std::vector<Ska>& skas);
    // applySkas of a one-entry list holding a copy of the skeleton.
    void applySka(const Ska& ska);

    // ---- Order context operations (load/order_context.cpp) -------------------
    // The cut itself is the member orderCut and the applied pack the member
    // orderPackIndex; both are read directly.

    // Points the load to the cut (null clears it); nothing else changes.
    void setOrderCut(OrderCut* cut);
    // Order row index -> pieces over every unit of every block; unbound units
    // count under -1.
    std::map<int32_t, int32_t> ncpByJo() const;
    // (row index, pieces) of the bound rows, ascending row index (never -1).
    std::vector<std::pair<int32_t, int32_t>> loadedJos() const;
    // Article -> pieces of the units bound to no order row.
    std::map<int32_t, int32_t> unboundNcpByJa() const;
    // The distinct receiver unit keys of the rows the units are bound to,
    // ascending as unsigned values; empty outside order-cut mode.
    std::vector<RcvUnitKey> boundReceivers() const;
    // In order-cut mode: every unit's section (sectionOfUa) frozen into its
    // iSection, then every unit unbound (pieces given back to the rows, both
    // remembered fields -1). Outside order-cut mode nothing happens.
    void unbindAll();

    // ---- Load and order (load/flatten.cpp, load/order_pack.cpp, load/load_sheet.cpp)

    // Writes the load into the workbook's second sheet (index 1), whatever
    // its name: the container into row 0, then the block count into (1, 0),
    // the format 1 into (1, 4) and one block payload per row from row 2 in
    // ascending block id. The row map (order row -> row written, may be
    // empty) renumbers the units' order rows. Flat lists, light options and
    // order context are not written. Nothing is saved here.
    void write(Exl& book, const std::map<int32_t, int32_t>& rowMap) const;
    // Rebuilds the container, the saved articles and the blocks from the data
    // sheet (selectDataSheet) of the workbook at path; tab is the article tab
    // of the unit texts (0 the account's main tab). H7: the saved container
    // row is bound to a master row (a runtime row appended when none is the
    // same) and the container takes its specification. Unit-load family: the
    // saved articles are read, and for tab 0 those whose numbers the master
    // lacks are added to it and cooked. H7: the saved cargo specs are read;
    // G7 and J7 keep none. Then the article scope becomes the loaded
    // articles and the placement levels are rebuilt.
    // Everything is read aside and put into the load only when all has read:
    // a file that does not open throws std::runtime_error naming the path, a
    // refused container row or block row throws its reader's error, and the
    // load stays as it was (the masters keep what was added to them). Flat
    // lists, warnings, light options, order context and selection are kept.
    void readFile(const WStr& path, int32_t tab);

    // The pack set of the load's order cut, sorted (OrderCut::packs); an
    // empty list without a cut.
    const std::vector<OrderPack>& orderPacks();
    // Applies pack i of the cut (-1 the empty pack): the pack index, its best
    // shipping day and score and its RP lists become the load's, each RP
    // list's quantities (in pieces) become the light options' requests, kept
    // to the article scope, and the load cooks (CookCtrLit); after a good
    // cook the units are bound to the pack's order list. Answers the cook.
    // Every RP list's quantities are looked up first: one without an entry
    // throws std::out_of_range "invalid map<K, T> key" and nothing changes.
    // Needs order-cut mode (a load without a cut throws the same error).
    bool loadOrderPack(int32_t i);
    // Order-cut mode: per section i of the RP lists, the unbound units whose
    // section (sectionOfUa) is i, blocks by id and units in layout order, are
    // bound to the first open row of their article among the list's rows of
    // section i's receivers (a split unit's complement to the same row).
    // Outside order-cut mode or without sections nothing happens.
    void bindUasToRows(const std::vector<std::pair<uint32_t, int32_t>>& orderList);
    // Order-cut mode: the sheet's balances reset, then each loaded row's
    // balance lowered by its loaded pieces.
    void reapplyBalances();
    // Per given day, the sheet's value-weighted on-time score of the loaded
    // rows shipped that day; empty outside order-cut mode.
    std::map<int32_t, float> otdByDay(const std::vector<int32_t>& days) const;

    // Re-solves the load section by section from its own layout (the floor
    // plans of flattenMulti) while every unit keeps its order binding: the
    // units of the new blocks are handed out to the binding groups (last
    // unit of each (section, article) first, a split unit with its
    // complement). The requests become the new layout, relit, and the
    // after-edit refresh and the light sync run. No plan: the load stays.
    // A group whose (section, article) the new blocks do not hold throws
    // std::out_of_range "invalid map<K, T> key" with the load unchanged; a
    // group whose units run out keeps the rest of its pieces uncovered (one
    // debug-log line).
    void flatten();
    // The load has a unit and every binding group's pieces are whole units
    // of its article.
    bool qFlattenable() const;
    // Stores the section sets (RP list -> article -> units), clears the
    // selection and makes the articles of all sets, ascending, the scope's
    // list (unchanged when it holds that list already).
    void setSectionSets(const std::map<Rp, std::map<int32_t, int32_t>>& sets);
    // Cooks the light options from the section sets: each set's counts (RP
    // lists ascending, articles ascending) lowered one unit at a time until
    // the container can start the whole request, sections left with nothing
    // dropped, the rest in pieces as the requests, kept to the scope, then
    // CookCtrLit.
    void cookSectionSets();

    // ---- Section ranges (edit/sections.cpp) ----------------------------------

    // Per section, the z range of the blocks whose sectioned units agree on
    // it (Ba::commonSection), blocks in id order, each widening the range;
    // blocks with units of two sections (or none) do not count.
    SectionRanges sectionRanges() const;
    // The section of a z range: the lowest section whose range contains it;
    // 0 when there are no ranges; the highest whose range starts at or before
    // it; the lowest whose range ends at or after it; else 0.
    static int32_t sectionForRange(LRange r, const SectionRanges& ranges);
    // The receiver key of the first bound unit of the block nearest along z
    // to the block (gap 0 when the z ranges overlap or touch; of blocks at
    // one gap only the highest id is asked), trying gaps in ascending order;
    // kNoRcvUnitKey when no block gives one. An absent id raises
    // std::out_of_range "invalid map<K, T> key".
    RcvUnitKey nearestKeyedBlockRqe(uint32_t iib) const;
    // The first RP list holding the key; the number of RP lists when none.
    int32_t rpIndexOfKey(RcvUnitKey key) const;
    // Section -1: true. Otherwise the path is valid, selects at least one
    // flat layer of the block, and the unit of each has the section
    // (sectionOfUa in order-cut mode, its iSection otherwise).
    bool qPathInSection(const Ba& ba, const SlotPath& path, int32_t section) const;

    // ---- After-edit pass (edit/post_edit.cpp) --------------------------------

    // The pass every edit ends with: sections (or order rows) for the units
    // of the selected blocks that have none, the selected blocks' jb synced
    // to their layouts and their footprints refitted when the extent is no
    // footprint of their base, partial units paired again, the light options
    // taken from the layout and relit, the placement levels rebuilt (not in
    // the G7 and J7 editions), the view cache reset and the lights kept to
    // the article scope. qSectionGiven: a unit edit set a unit's section
    // itself (order-cut mode then binds and sections nothing). Selected ids
    // that name no block are skipped. Never fails; keeps the selection.
    void postEdit(bool qSectionGiven);
    // Plain mode: every unit without a section in a selected block takes the
    // block's common section, else the section of the block's z range.
    void postEditGuessISection();
    // Order-cut mode, unless qSectionGiven or nothing is selected: units of
    // the selected blocks with no remembered key that are unbound get an
    // order row (within their section's receivers when their iSection is a
    // section; else by the block's key) or a section from the RP lists.
    void postEditGuessRqe(bool qSectionGiven);
    // After the whole layout was replaced: selection cleared, placement
    // levels rebuilt (not in the G7 and J7 editions), view cache reset.
    void refreshAfterEdit();
    // refreshAfterEdit without clearing the selection.
    void refreshPvs();

    // ---- Placing the selection (edit/placement.cpp) --------------------------
    // Boxes are (x0, z0, y0, x1, z1, y1); two collide when they overlap
    // strictly on all three axes. A block's extents are the allowed
    // orientations of the D under its base stack, in stored order, each with
    // the B's base height (blockExtents, edit/placement.h).

    // The point ids the current selection may go to. Nothing selected: the
    // usable points of every level. One block: the points where the whole
    // block fits (blockBoxAtPv), or, with some of its layers selected, where
    // the cut-out part fits while the rest stays in a corner of the block
    // (splitPlacementAtPv); levels by ascending height, ids ascending inside
    // a level. Several blocks: the points canMoveSelectionToPv accepts. A
    // selected block that is missing gives none. Normalises the selected
    // paths of a single selected block.
    std::vector<uint32_t> pvsForSelection();
    // The box the whole block would take at the point: the first extent whose
    // placed box boxesPlaceable accepts with the block itself ignored; none on
    // the block's own top (the point at its top height inside its footprint,
    // edges included). A missing block or point raises std::out_of_range
    // "invalid map<K, T> key".
    std::optional<Cuboid> blockBoxAtPv(uint32_t iib, uint32_t iipv) const;
    // Moves the block into blockBoxAtPv's box (footprint and base height);
    // false, with nothing changed, when there is none. Errors as there.
    bool placeBlockAtPv(uint32_t iib, uint32_t iipv);
    // Normalises the selected paths against b, then: no valid path is
    // selected, or as many (distinct, resolving) as b has flat layers. The
    // selected paths are handed out in `paths`.
    bool qWholeBlockSelected(const B& b, std::vector<SlotPath>& paths);
    // Options for the rest of a cut block around its own four footprint
    // corners (codes 0 to 3), at its base height, that boxesPlaceable accepts
    // with the block ignored. A missing block raises std::out_of_range.
    std::vector<PartBoxOption> restPartBoxOptions(uint32_t iib, const std::vector<BLayout>& rest) const;
    // The first (rest option, moved option) pair: moved options at the point
    // in order, each with the first rest option none of whose boxes collides
    // with it, the moved option placeable with the block ignored. A missing
    // point raises std::out_of_range.
    std::optional<std::pair<PartBoxOption, PartBoxOption>> splitPlacementAtPv(
        const std::vector<PartBoxOption>& restOptions, const std::vector<BLayout>& moved, uint32_t iib,
        uint32_t iipv) const;
    // Every box has a level at its y0, is placeable on it and collides with no
    // block outside `ignored`.
    bool boxesPlaceable(const std::vector<Cuboid>& boxes, const BaIdSet& ignored) const;
    // One part in one box, or two parts in two boxes (crosswise when the
    // direct assignment fails); each block takes a fresh id. Empty when a
    // part fits in no box or the counts differ from 1 and 2.
    static std::vector<Ba> buildSplitBlocks(const std::vector<BLayout>& parts, const std::vector<Cuboid>& boxes);
    // The offset that moves the bounding rectangle of the selected blocks'
    // footprints onto the point (its extent placed there, low corners
    // subtracted); (0, 0) when no selected block exists.
    Xz offsetToPv(const PlacementPoint& pv) const;
    // A non-zero offset after which every selected block has a level at its
    // base height that accepts its box and collides with no unselected block.
    // Selected blocks are no obstacles for one another; nothing is moved.
    bool canMoveSelectionToPv(const PlacementPoint& pv) const;
    // A placement of D jd for the block after its base changed: the D's
    // allowed extents anchored at the footprint's corners (x0,z0), (x0,z1),
    // (x1,z0), (x1,z1), each over the orientations in stored order; the
    // first whose rectangle the level at the block's height supports
    // (PvSet::rectSupported) and whose 1 mm slab at that height collides with
    // no other block. None when nothing passes, and also when no level stands
    // at the block's base height (callers then keep the block where it is).
    // A missing block raises std::out_of_range "invalid map<K, T> key".
    std::optional<DvFootprint> refitBlockFootprint(uint32_t jd, uint32_t iib) const;
    // Selects exactly the ids with no paths (choices cleared); with one id,
    // its block's paths normalised, or none when it is missing; then the add
    // choices are refreshed.
    void selectBlocks(const std::set<uint32_t>& iibs);
    // The same, and with exactly one id a valid given path is selected too.
    void selectBlocksWithPath(const std::set<uint32_t>& iibs, const std::optional<SlotPath>& path);
    // (block id, path) when exactly one existing block and exactly one of its
    // paths are selected.
    std::optional<std::pair<uint32_t, SlotPath>> selectedSlotPath() const;
    // The unit of the selected path when it resolves to a single unit variant
    // that is one flat layer of the block's layout; null otherwise. Valid
    // until the block map changes.
    const Ua* selectedUa() const;
    // Grams: the flat lists' weight plus the base-stack weight of every block
    // but the given one (an id of no block leaves none out).
    int64_t weightWithoutBlock(uint32_t iib) const;

    // ---- Selection and add choices (edit/add_choices.cpp) --------------------
    // Choices map an article to the unit variant offered (0 none). None of
    // these fails: empty choices offer nothing.

    // Exactly this block, no paths, both flags cleared; then refreshAddChoices.
    void selectBlock(uint32_t iib);
    // With exactly one block selected, existing, and the path valid and
    // resolving in its B: exactly this path, flags cleared, refresh.
    // Otherwise nothing changes.
    void clickLayer(const SlotPath& path);
    // The block in or out of the selection, no paths, flags cleared; refresh
    // only when exactly one block is selected afterwards.
    void toggleBlock(uint32_t iib);
    // Under clickLayer's conditions the path is removed when selected, else
    // appended; flags cleared; refresh.
    void ctrlClickLayer(const SlotPath& path);
    // With exactly one block selected: its replace choices (selected layer)
    // and insert choices (0 above, 1 below the layer, n + 2 top slot n; a
    // covered block gets none and only same-height replacements); in every
    // case the placement-point choices. A selected id of no block is
    // skipped (the choices then stay).
    void refreshAddChoices();
    // What may stand at path p of block iib (replacing its element when
    // strict, added there otherwise), limited to the article scope. A missing
    // block raises std::out_of_range "invalid map<K, T> key".
    ArtChoices layerChoices(uint32_t iib, const SlotPath& p, bool strict) const;
    // What top slot i of block iib takes. A missing block raises
    // std::out_of_range "invalid map<K, T> key".
    ArtChoices topSlotChoices(uint32_t iib, uint8_t slot) const;
    // The choices of the current action (insert choices in add-unit mode,
    // else the replace choices with a layer selected, else the point
    // choices), limited on plan pages of kinds 2 and 3 by what the plan still
    // owes the bound receivers.
    ArtChoices actionChoices(uint32_t pageId, uint8_t balanceSource) const;

    // ---- Planned unit adds (edit/planned_adds.cpp) ---------------------------
    // Sections as sectionOfUa; -1 means any section (or none, for a new
    // unit). Nothing here runs the after-edit pass or writes a replay record.

    // Where one whole unit of E je goes on top of the given blocks, standing
    // in a container of specification jCtrSpec (for the side code of each
    // block's footprint): empty, one entry (a single slot takes the full
    // count), or two (a split on one single-slot block, else over two slots).
    // With a section only slots whose supporting layers lie wholly in it
    // count. A jCtrSpec naming no specification throws std::out_of_range.
    PlannedAddList planAdd1ul(const BaMap& blocks, int32_t jCtrSpec, int32_t je, int32_t section) const;
    // planAdd1ul of the load's blocks and container is not empty.
    bool qCanAdd1ul(int32_t je, int32_t section) const;
    // Adds one unit of article ja on top of the blocks as planAdd1ul plans
    // it, all or nothing: every part is re-found and placed in a working
    // copy of its block, the copies replace the blocks only when all parts
    // went in, and then the placement levels are rebuilt. Row -1 binds no
    // row; a row of the order sheet is bound (else remembered unbound); in
    // order-cut mode the section's RP list may give the key and the row. A
    // refusal gives every taken quantity back to its row and changes
    // nothing else. False for an article index outside the master.
    bool add1ulEb(int32_t ja, int32_t row, int32_t section);
    // The slot of the block's B that the planned add still fits: the first,
    // in slot order, with the same supporting path and add path (for the
    // second part of a split: the same supporting path and no add path),
    // in the section, taking at least the count and changed by adding the
    // unit of that count. Empty when none does.
    std::optional<uint8_t> findPlannedTarget(const Ba& ba, const PlannedAdd& add, int32_t je, int32_t section) const;
    // The first floor point (ascending id) whose counts hold article ja
    // with at least its full variant count; with two or more sections only
    // the last section is served, and then only at points where a whole
    // unit's footprint falls to that section by its z range. -1 when none
    // qualifies, when the load has no floor level, or for an article index
    // outside the master.
    int32_t floorPvFor(int32_t ja, int32_t section);
    // A new block of one whole unit of ja (section given unless -1) at
    // floorPvFor's point; its id, or -1 when there is no point or the unit
    // fits there in no orientation. The placement levels are left to the
    // caller.
    int32_t addFloorUa(int32_t ja, int32_t section);
    // A new block of exactly the unit at the placement point, in the first
    // allowed orientation of the unit's D that stands there free (the level
    // holding the point, else the floor level; std::out_of_range "invalid
    // map<K, T> key" when neither exists). Its id, or -1 with nothing
    // changed when no orientation fits. Selection, placement levels and
    // lights are the caller's.
    int32_t createBaAtPv(uint32_t iipv, const Ua& ua);


    // ---- Cooking light options (edit/cook_lights.cpp) ------------------------

    // Makes the load carry out the light options: their requests (pieces per
    // section) become the blocks, then every light is judged again. The G7
    // edition answers editSearch(lit) and keeps its own light options. The
    // J7 edition plans pallets from the first section's requests (handed to
    // *plan when not null), empties the blocks and answers true. Every other
    // edition stores the options (requests rounded down to whole units),
    // keeps the present layout when it already holds them or lacks exactly
    // one unit that can be added, else realises them anew (zBaMap), and ends
    // with the relight pass. Answers the cooked flag (ctrLit.qOk); after
    // false the load is what zBaMap left and every judged light is 0. In
    // order-cut mode requests beyond the RP lists give stop warnings of
    // kind 1, layout units beyond them dropped by a new realisation kind 0.
    // Raises nothing of its own; one debug-log line ends the cook with the
    // relight statistics.
    bool CookCtrLit(const CtrLit& lit);
    bool CookCtrLit(const CtrLit& lit, PltLoadPlan* plan);
    // The relight pass for unit requests, one map per cooked section (their
    // number is M): lights of sections at M and above become -1; every other
    // light that is not negative becomes 2 when one more unit of its article
    // fits in its section, else 0 (all 0 while ctrLit.qOk is clear). The
    // quick test (layout equals the requests, weight room, a top slot or a
    // floor point) comes first; the slow one asks the start check, or the
    // load's mixed block, whose verdict is kept per (section, unit entry)
    // for the pass. Adds to the six relight statistics.
    void relightCtrLit(const std::vector<JnMap>& unitRequests);

    // ---- Edit-time search (edit/edit_search.cpp) -----------------------------

    // The G7 cook: takes the light options (copied in unless they are the
    // load's own), solves the container again for exactly the cartons the
    // first section requests and stores the result as the flat lists, then
    // answers (and stores as qOk) whether every requested carton was loaded
    // (true for no request). Each light of the first section that is not
    // negative becomes 2 when one more carton of its article still fits with
    // all requested ones, else 0; later sections are copied, neither solved
    // nor lit. The view cache is reset.
    // The whole call runs under the thread's time budget, or one of 1000 ms
    // installed for the call when the thread has none. A solve cut short
    // leaves empty flat lists and false; once the budget is spent the lights
    // left untested stay 0. No exception leaves the call. Light options
    // without a section leave the load unchanged and answer false.
    bool editSearch(const CtrLit& lit);

    // ---- Article scope (edit/article_scope.cpp) ------------------------------
    // The scope is the ordered article list the board offers (with its E and
    // D lists). Every change of it ends alike: qAddUnit and qPvSelected
    // cleared, the add choices refreshed and every placement level's grid
    // rebuilt for the new scope. Tab 0 is the account's main scope.

    // Recomputes the scope: loaded articles; under search-first (the
    // qAnbSearchFirst switch, no order cut) the articles requested above 0;
    // the extra articles (which in mode 0 under search-first take in the
    // whole result); the order's articles in order-cut mode (mode 1, or mode
    // 0 with the source selector hidden); the tab's catalog in mode 2; under
    // search-first the family filter on articles neither loaded nor
    // requested. Each article becomes its tab-local row; tab 0 lists them
    // ascending, another tab in its catalog order, the rest ascending after.
    void refreshArticleScope(int32_t tab);
    // Adds the article to the extra articles, then refreshArticleScope.
    void addScopeArticle(int32_t ja, int32_t tab);
    // No extra articles, scope mode 0 (brief), then refreshArticleScope.
    void resetArticleScope(int32_t tab);
    // The list, order kept, becomes the scope (left as it is when it is the
    // list the scope holds); then the common ending.
    void setArticleScope(const std::vector<uint32_t>& arts);
    // The scope mapped article by article to the tab's rows (first
    // occurrence kept). Nothing at all for tab 0 or a load without a scope
    // list.
    void rescopeArticlesToTab(int32_t tab);
    // Outside the G7 and J7 editions: every section's lights and requests
    // kept to exactly the loaded, scoped and section-set articles, then the
    // relight pass over the sections (the RP lists' count in order-cut mode).
    // No section means nothing to light.
    void syncLightsToScope();
    // Order-cut mode: the number of RP lists. Otherwise the larger of the
    // light options' section count and 1 + the highest section of a unit.
    int32_t sectionCount() const;
    // Outside order-cut mode: a default light section at the index, and every
    // unit of a section at or above it moves up by one. An index past the
    // light options' end throws std::out_of_range "invalid vector subscript"
    // and changes nothing.
    void insertSection(uint32_t index);
    // Outside order-cut mode: the light section at the index removed, and
    // every unit of a section above it moves down by one (the units of the
    // removed section now belong to the section that takes its place). An
    // index that is no light section throws as insertSection does and changes
    // nothing.
    void removeSection(uint32_t index);

    // ---- Gap fill and space loss (edit/gap_fill.cpp) --------------------------
    // The loss-mark builder is uiState.markMode: 1, 2, 3 their own, any other
    // value the maximal marks.

    // The block's far end (z1) is at least five sixths of the usable length
    // (truncated) and no block's footprint overlaps the strip from it to the
    // usable length across the block's x range.
    bool clearToDoor(const Ba& ba) const;
    // The floor of the container's specification (bounds (0, 0, W, L), the
    // door-frame recesses blocked when both door values are positive) and
    // every block's floor footprint by id.
    FloorGapModel floorGapModel() const;
    // The specification, every block's placed unit boxes by id (blocks'
    // units placed from their side-flag corner; the boxes of the flat lists'
    // entries under kFlatListsKey when there are any), the given dunnage
    // placements and no honeycombs. Never fails.
    SpaceModel spaceModel(const AirBagMap& fills) const;
    // The loss totals of the load without gap fill.
    SpaceLoss spaceLoss() const;
    // The loss marks of the load's mark mode with the GapMark gaps.
    std::vector<Rect4> spaceLossMarks() const;

    // Air bags beside the blocks and honeycomb stacks in the nose and door
    // gaps of their units; empty unless GapFill is on and both gap-fill
    // masters hold entries. With GapFill "qBackdoorRow" on, the door-end
    // blocks are first pushed to the door (the one change to the load);
    // with it off, the stacks behind door-end blocks are left out.
    GapFillResult gapFill();
    // The container's floor outline and every block's footprint, no air bags.
    GapView gapView() const;
    // Shifts every door-end block (id order) by (0, usable length - z1).
    void pushDoorEndBlocks();
    // Removes from the lists of every door-end block present in the map the
    // stacks whose box begins (z0) at or beyond the block's z1.
    void trimDoorEndFills(HoneycombMap& honeycombs) const;
    // The honeycomb side fill of the load with the given air bags as
    // obstacles.
    HoneycombMap honeycombPlan(const AirBagMap& airBags) const;
    // The honeycomb side fill without air bags, as panels per panel index.
    std::map<int32_t, int32_t> honeycombSummary() const;
    // Fills wallEdges0/1 (z0 and z1 of the blocks within a fifth of the
    // usable width from the wall x = 0, resp. the opposite wall) and
    // wallMarks0/1 (the ranges between consecutive edges that equal some
    // block's z range).
    void computeWallMarks();
    // The entries of wallEdges0 and wallEdges1 together.
    int32_t wallMarkCount() const;

    // ---- Edit records (edit/edit_records.cpp) --------------------------------
    // The change texts of block and layer edits (edit/change_texts.cpp), both
    // languages always built, from the request and the load before the change.

    // "Delete block at [(0,0,0)]" ...; empty when the request changes nothing.
    // Never fails: a block the load no longer has shows as its id, a
    // placement point off the floor level as "pv#" and its id.
    WStr ctrLoadEditTextEn(const CtrLoadEdit& edit) const;
    WStr ctrLoadEditTextZh(const CtrLoadEdit& edit) const;
    // "Add artno ... of block at (x0,z0,y)" or "Delete (1st layer) of block
    // at ..."; empty otherwise. A block id the load does not have throws
    // std::out_of_range "invalid map<K, T> key".
    WStr baEditTextEn(const BaEdit& edit) const;
    WStr baEditTextZh(const BaEdit& edit) const;
    // "[" the position "(x0,z0,y)" of each selected block (its id when the
    // map does not hold it), ascending, separated by ",", then "]".
    static WStr blockListText(const BaMap& baMap, const CtrLoadEdit& edit);

    // ---- Block edits (edit/block_edits.cpp) ----------------------------------

    // Applies one block edit: of the request's change parts the first present
    // in the order delete, copy to a side, create (placement point with a
    // unit), move to a side, move to a wall distance, move to a position, turn
    // by a corner, place at a placement point. The request's ids that name no
    // block are dropped from the selection. Its anchors (positions and
    // signatures of the existing selected blocks) and both change texts are
    // taken before any change; the replay record goes out before the change,
    // or, for a create, after the after-edit pass with the created block's
    // position. Every call writes "CtrLoad::doCtrLoadEdit" to the debug log;
    // a refused edit writes its reason there, changes nothing and skips the
    // after-edit pass. Coordinates are worked out in 32 bits: a move, copy or
    // turn whose footprints would leave -32768..32767 is refused ("CtrLoadEdit
    // move failed: position out of range"), and a copy that finds no free
    // position is dropped ("CtrLoadEdit CopyToSide failed: no free position").
    // Raises nothing of its own.
    void doCtrLoadEdit(const CtrLoadEdit& edit);

    // ---- Moves and turns of the selection (edit/move_edits.cpp) ---------------
    // Sides 0 to 3 as above; a side outside them moves nothing. Candidate
    // coordinates are the x (sides 0, 1) or z (sides 2, 3) candidates of the
    // placement levels at the selected blocks' base heights, ascending and
    // distinct. Offsets and turned corners are worked out in 32 bits; a move
    // that would take a footprint outside -32768..32767 is not made.

    // Every selected block's footprint stays inside -32768..32767 when
    // shifted by (dx, dz). Ids that name no block are skipped.
    bool qShiftInRange(const BaIdSet& selection, int32_t dx, int32_t dz) const;
    // moveBlocks, then back and false when the selection collides with an
    // unselected block (or the shift leaves the coordinate range).
    bool tryMoveNoCollision(const BaIdSet& selection, int32_t dx, int32_t dz);
    // The same with selectionPlacementValid as the test (kept when valid).
    bool tryMoveValid(const BaIdSet& selection, int32_t dx, int32_t dz);
    // The jump: inside the floor (or sticking out on the side away from the
    // move) the trailing edge goes to the nearest candidate beyond it at which
    // nothing collides (support untested; levels rebuilt first); otherwise the
    // selection moves by its own extent untested. kSideMoveStayed when no
    // candidate was free or the side is not 0 to 3, kSideMoveOutOfRange when
    // the extent move would leave the coordinate range (nothing moved).
    static constexpr int kSideMoved = 0;
    static constexpr int kSideMoveStayed = 1;
    static constexpr int kSideMoveOutOfRange = 2;
    int stepToSide(const BaIdSet& selection, int side);
    // The slide: levels rebuilt, then the leading edge advances from
    // candidate to candidate while every stop is valid (tryMoveValid), and
    // stays at the last valid stop. Towards the door under a door opening
    // lower than the usable height, the stop one selection depth before the
    // door frame is a candidate too. Answers whether the selection moved.
    bool slideToSide(const BaIdSet& selection, int side);
    // The selected footprints in id order; a selected id that names no block
    // raises std::out_of_range "invalid map<K, T> key".
    std::vector<Rect4> selectionFootprints(const BaIdSet& selection) const;
    // Their bounding rectangle; an empty selection raises
    // std::invalid_argument, a missing id as selectionFootprints.
    Rect4 selectionBounds(const BaIdSet& selection) const;
    // The selection turned by a corner (code 0 to 3, Corner::fromCode; other
    // codes read as their two low bits) of
    // its bounding rectangle: every footprint mirrored across the diagonal
    // through that corner that keeps it on its side of the corner, base
    // heights kept; positions in id order. Empty when a turned footprint
    // would leave the coordinate range. Missing ids as selectionFootprints.
    std::optional<std::vector<BlockPos>> rotatedPositions(const BaIdSet& selection, int corner) const;

    // ---- Layer edits (edit/layer_edits.cpp) ----------------------------------

    // Applies one layer edit to block edit.iibSelect: a unit added above or
    // below the first selected layer or on a top slot (uaToInsert with
    // iAddU), else the first selected layer deleted (paths, no unit), else
    // nothing. Writes its debug-log lines, fills the record's anchors from
    // the block before the change and hands the record with both change
    // texts to the replay log before it changes anything; ends with the
    // after-edit pass unless the edit was refused. Deleting the bottom layer
    // moves the block onto its new base, or, when what stays is one Eq of
    // member stacks standing alone, replaces it by one block per member.
    // A block id the load does not have throws std::out_of_range "invalid
    // map<K, T> key" before anything is written to the replay log.
    void doBaEdit(const BaEdit& edit);
    // After the bottom layer of block iib was deleted: when the block's base
    // stack is a single Eq of two or more members, one new block per member
    // at its place from the old footprint's origin (x0, z0), at base height
    // y, and the block erased. The number of new blocks; 0 when it does not
    // split (a member count that does not match, or a member orientation
    // index above 1, writes a warning line). Checks every member before any
    // block is built.
    int32_t splitEqOnlyBlock(uint32_t iib, int16_t x0, int16_t z0, int16_t y);

    // ---- Unit edits (edit/unit_edits.cpp) -------------------------------------

    // Changes the one unit at edit.jpathSelect of block edit.iibSelect: its
    // article, then its piece count, then its order binding, then its
    // section (each part that is present, in that order); the outcome is the
    // last processed part's. A path that is no single-unit layer is blocked
    // with no replay record; an article change that is refused (another je
    // on a supporting Eq-member base, an invalid layout, an article outside
    // the master or not offered here) and a count with no unit variant are
    // blocked before anything changes, with the record written and no
    // after-edit pass. Otherwise the record (anchors from the block before
    // the change) goes to the replay log and the after-edit pass runs. A
    // block id the load does not have throws std::out_of_range "invalid
    // map<K, T> key". pageId and balanceSource go to actionChoices.
    EditOutcome doUaEdit(const UaEdit& edit, uint32_t pageId, uint8_t balanceSource);
    // The English and Chinese change text of the first present change part
    // (article, count, section, order binding); empty without one. A block
    // id the load does not have throws std::out_of_range "invalid map<K, T>
    // key", a path that selects no single unit std::out_of_range too.
    WStr uaEditTextEn(const UaEdit& edit) const;
    WStr uaEditTextZh(const UaEdit& edit) const;

    // ---- Add-article action (edit/add_article.cpp) ----------------------------

    // The user picked article ja (-1 none): with a layer selected outside
    // add-unit mode its unit's article is replaced (doUaEdit); in add-unit
    // mode a unit of ja goes into the selected block (doBaEdit with the
    // insert mode); with a placement point selected a block of one unit is
    // created there (doCtrLoadEdit, then the after-edit pass). Every refusal
    // is one debug-log line and changes nothing (but a vanished placement
    // point, whose selection is dropped). pageId and balanceSource go to
    // actionChoices and doUaEdit.
    void doJaFue(int32_t ja, uint32_t pageId, uint8_t balanceSource);

    // ---- 3-D drawables (drawing/viz3d_drawables.cpp) --------------------------

    // ---- Share code and load extent ---------------------------------------------
    // The LoadPlanShare document of a load and the box its 3-D views are
    // fitted around are free functions of a const CtrLoad&:
    // makeSharePlanDoc in drawing/share_doc.h, extentBox in
    // orders/load_extent.h.

    // ---- 2-D load plan (drawing/plan2d_*.cpp) ---------------------------------

    // ---- Wall z stops and rows (load/ctr_load.cpp) ------------------------------
    // makeEmfs cooks the stops before it draws; the 2-D plan recomputes the
    // rows.

    // Refills wallEdges0/1, the z stops of the two side walls (z0 and z1 of
    // every block with x0 <= W / 5, resp. x1 >= W - W / 5; W the usable
    // width, integer fifth), ascending without repeats, then the rows.
    void cookZStops();
    // Refills wallMarks0/1 from the stops: each interval between two
    // consecutive stops of a side that equals some block's length range.
    void recomputeRows();

    // ---- Saved data and payloads (shipfiles/*.cpp) -------------------------------

    // ---- Run reports (runs/*.cpp) ------------------------------------------------
};

// The layout's requests (zero counts dropped), cut or padded to n sections,
// equal to the expected ones map by map. Outside order-cut mode a non-empty
// section at n or above makes it false.
bool layoutMatches(const CtrLoad& load, int32_t n, const std::vector<std::map<int32_t, int32_t>>& expected);

// What the shipment's history keeps of a load.
struct CtrLoadSnapshot {
    Ctr ctr;
    BaMap baMap;
    FlatLists flatLists;
    bool qok = true;
    std::vector<CtrLitSection> sections;

    CtrLoadSnapshot(const Ctr& c, const BaMap& m, const FlatLists& f, const CtrLit& lit);
    explicit CtrLoadSnapshot(const CtrLoad& load)
        : CtrLoadSnapshot(load.ctr, load.baMap, load.flatLists, load.ctrLit) {}

    // Copies the stored parts over the given ones (the container's K7 seed
    // derived again); a target that is this snapshot's own member is skipped.
    // The caller refreshes and cooks the load afterwards.
    void restoreTo(Ctr& c, BaMap& m, FlatLists& f, CtrLit& lit);
    void restoreTo(CtrLoad& load) { restoreTo(load.ctr, load.baMap, load.flatLists, load.ctrLit); }
};
