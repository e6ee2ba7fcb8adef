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
#include <vector>

#include "core/geometry.h"
#include "drawing/load_view_cache.h"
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

struct CtrSpec;
struct OrderCut;
struct OrderSheet;
struct CtrLoadEdit;
struct BaEdit;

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

    // ---- Summary figures (drawing/load_figures.cpp) -------------------------

    // Pieces per article: the blocks' units plus the flat lists' counts.
    JnMap ncpByJa() const;
    // Units per article over the blocks (a unit counts 1 whatever its
    // pieces); the flat lists are not counted.
    JnMap uaCountByJa() const;
    // Surplus units per article caused by split units: units less the whole
    // units its pieces make (pieces / the article's pieces per unit); only
    // articles with a surplus above 0. Two halves of one article give 1.
    JnMap extrasByJa() const;
    // mm3. Per article, pieces x the value of one unit / pieces per unit
    // (truncated per article). Mode 1 takes the article's own volume where
    // set; otherwise the box type's (no unit entry) or the unit entry's net
    // volume. The G7 family divides by 1. Units of no article (placeholders)
    // count nothing.
    int64_t loadedVolume(int32_t mode) const;
    // Grams, the same rule with the own weight and the unit weight; summed
    // in 32 bits.
    int32_t loadedWeight(int32_t mode) const;
    // Back to a new load: all-article scope, the default container, no
    // blocks, flat lists, warnings or order context, placement levels rebuilt
    // outside G7 and J7, view cache and lights reset. The selection and the
    // relight statistics stay.
    void clear();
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

    // ---- Placement levels ---------------------------------------------------

    // The placement levels of the present layout.
    void rebuildPvs();

    // ---- Realising requests (load/realise.cpp) -------------------------------

    // ---- Order context operations (load/order_context.cpp) -------------------

    // ---- Section ranges (edit/sections.cpp) ----------------------------------

    // ---- After-edit pass (edit/post_edit.cpp) --------------------------------

    // ---- Placing the selection (edit/placement.cpp) --------------------------

    // ---- Selection and add choices (edit/add_choices.cpp) --------------------

    // ---- Planned unit adds (edit/planned_adds.cpp) ---------------------------

    // ---- Cooking light options (edit/cook_lights.cpp) ------------------------

    // ---- Edit-time search (edit/edit_search.cpp) -----------------------------

    // ---- Article scope (edit/article_scope.cpp) ------------------------------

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
