#pragma once
// Placed blocks of a container load (Ba): a block type of theBMemo standing at
// a floor rectangle and base height, the load units (Ua) in its unit
// positions, and the ids of the blocks resting on it and under it.
//
// A Ba is its head (ba_head.h: id, links, jb, footprint) plus the unit layout
// (BLayout: one Ua per unit position in flat order: the base stack's elements
// bottom-up, an Ep's elements in order, an Eq's members in member order, one
// Ua per Ue and nL x nW x nH per E8). After every operation here that changes
// the layout, jb equals the layout's jb, except for an erase that empties the
// block (the layout's jb becomes kNoJb, the block keeps its old jb). The
// above and below lists are rebuilt by baMapRelink (ba_map.h) only.
//
// Views and labels take the container load the block belongs to, or null.
// The load decides each unit's section (CtrLoad::sectionOfUa) and a block's
// side flags (CtrLoad::blockSideFlags); without a load a unit shows its own
// section, and a block the side flags of its low-x, nose-side corner.
//
// Axes as everywhere in the solver: x across the container, z along it from
// the nose, y up. Main thread only, but for the id counter (nextIib).
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <vector>

#include "core/geometry.h"
#include "core/wstr.h"
#include "solver/blocks/b_layout.h"
#include "solver/blocks/slot_views.h"
#include "solver/recipes/fill_records.h"
#include "solver/skeleton/ba_head.h"
#include "solver/stacks/d_master.h"

struct B;
struct CtrLoad;
struct ZxtRow;
struct ZxtLabel;

// eraseAtPath's refusal.
inline constexpr uint8_t kBaEraseRefused = 255;

// One unit of a block as the drawings list it.
struct UnitView {
    FillBlock box;      // the unit's box and orientation, counts 1, 1, 1
    WStr label;         // artLabel of the unit
    int32_t ja = -1;
    WStr sectionLabel;  // the unit's section text (Ua::sectionText)
};

struct Ba : BaHead {
    BLayout layout;

    // A blank block with a fresh id (jb 0, jd all ones, orient 0, pos 0, a
    // layout of kNoJb with no units).
    Ba() { initBlank(); }
    // A blank, then the layout copied and the head of baHeadFor(layout's jb,
    // footprint): two ids taken, the second kept.
    Ba(const BLayout& layout, const DvFootprint& footprint);
    // A block of exactly that one unit (an Ep of its Ue, interned), standing
    // as the footprint says.
    static Ba fromUa(const Ua& ua, const DvFootprint& footprint);

    void initBlank();
    // The head fields copied; the layout is kept.
    void assignHead(const BaHead& head) { static_cast<BaHead&>(*this) = head; }

    // ---- Accessors ---------------------------------------------------------

    const B& b() const;
    BlockPos& pos() { return footprint.pos; }
    const BlockPos& cPos() const { return footprint.pos; }
    // (x0, z0, y) to (x1, z1, y + the B's base height).
    Cuboid box() const;
    // The Ua of the single-unit layer the path addresses. A path that does
    // not resolve to exactly one unit of the layout raises std::out_of_range
    // naming the path.
    Ua& uaAt(const SlotPath& path);
    const Ua& cUaAt(const SlotPath& path) const;
    // The Ua at a flat index; std::out_of_range "invalid vector subscript"
    // past the list.
    Ua& uaAtIndex(int32_t i);
    const Ua& cUaAtIndex(int32_t i) const;
    std::vector<Ua*> uaPtrs();
    std::vector<const Ua*> uaPtrs() const;
    // y plus the height of the path's element top, when the B has a base and
    // the path resolves; y otherwise.
    int16_t layerTopY(const SlotPath& path) const;
    // ja -> summed pieces.
    std::map<int32_t, int32_t> ncpByJa() const;
    // The section every sectioned Ua shares; empty when two differ or none has one.
    std::optional<int32_t> commonSection() const;
    // The receiver unit key of the first bound Ua; kNoRcvUnitKey when none.
    RcvUnitKey firstRqe() const;
    void moveBy(Xz d);
    // The rectangle and y taken, the orientation inferred from its size.
    void setPos(const BlockPos& p);
    // Every Ua's section from the function, then every Ua unbound, in list
    // order; an empty function raises std::bad_function_call.
    void setSections(const std::function<int32_t(const Ua&)>& sectionOf);

    // ---- Units -------------------------------------------------------------

    // Places the unit where the slot view says: at its add path when it has
    // one (qAdd), else on its top slot iv. The path of the placed unit; empty
    // when refused (a top-slot placement then leaves the block unchanged).
    std::optional<SlotPath> placeUa(const Ua& ua, const SlotView& target);
    // 255 refused (block unchanged), 0 the block left empty, 1 erased.
    uint8_t eraseAtPath(const SlotPath& path);
    // The block of the layout standing in the box, in the first orientation
    // of its base footprint that fits the box's floor and height; empty when
    // none does or the layout has no base.
    static std::optional<Ba> fitInBox(const BLayout& layout, const Cuboid& box);

    // ---- Stacking ----------------------------------------------------------

    // a rests on b: b's base stack stands on one footprint throughout, a's y
    // is b's y plus b's base height, and their floor rectangles overlap
    // strictly.
    static bool restsOn(const Ba& a, const Ba& b);
    // Records whichever of the two rests on the other in both link lists
    // (the lower one in the upper's below, the upper in the lower's above).
    static void link(Ba& a, Ba& b);

    // ---- Views and labels --------------------------------------------------

    // One view per unit, in unit order: the base stack's units placed at the
    // block's position into the corner; a grid's units one by one. Units the
    // layout does not hold (a layout that no longer matches its type) get no
    // view.
    std::vector<UnitView> unitViews(Corner corner, const CtrLoad* load) const;
    // With the name: the article's name and a blank first; then the unit's
    // label (Ua::label with or without section). A unit index past the list
    // raises std::out_of_range "invalid vector subscript".
    WStr unitLabel(int32_t i, bool withSection, bool withName, const CtrLoad* load) const;
    // The label rows of the block's unit layers, bottom up, for the 2-D plan
    // (drawing/zxt_groups.cpp); alone: the block makes a group of its own.
    std::vector<ZxtRow> zxtRows(Corner sideFlags, bool withSection, bool withName, const CtrLoad* load,
                                bool alone) const;
    // The block's label entries as a group of its own: its rows, consolidated
    // when asked, as the 2-D plan draws them.
    std::vector<ZxtLabel> groupLines(bool withSection, bool withName, bool consolidate, const CtrLoad* load) const;

    // ---- Checks ------------------------------------------------------------

    // "Base pallet over width" ("下托超宽") first when no orientation of the
    // first unit's footprint fits the block's floor rectangle, then the stack
    // check texts of the base stack; empty without base.
    std::vector<WStr> checkBaseWidth() const;
};

// The head of a new block of type jb: no neighbours, the footprint, a fresh id.
BaHead baHeadFor(uint32_t jb, const DvFootprint& footprint);

// The article's name; under the quav account flag only its last four
// characters (a shorter name is shown whole). A unit without an article
// gives an empty label.
WStr artLabel(const Ua& ua);
// Appends " x <n> <en>" ("x<n><zh>" in Chinese) to the label; nothing for
// n 1; without the separator when the label is empty; n 0 as empty text.
void appendFactorText(WStr& label, int32_t n, const WStr& zh, const WStr& en);
// The (x extent, z extent) of each orientation entry, in list order.
std::vector<Xz> orientFootprints(const std::vector<FootprintItem>& list);
