/*
 * Implements the placed block Ba: building it from a layout or from one unit, reaching its units
 * by slot path or flat index with range checks, placing and erasing units while keeping jb in step
 * with the layout, fitting a layout into a box, and producing the unit views, labels and base
 * checks the drawings use. The block type comes from theBMemo by jb and base footprints from
 * theDMaster, so b() and every method built on it need jb to be an interned id.
 */
#include "solver/skeleton/ba.h"

#include <stdexcept>

#include "config/account_profile.h"
#include "core/text.h"
#include "drawing/zxt_groups.h"
#include "masters/art_master.h"
#include "solver/blocks/b_memo.h"
#include "solver/blocks/ba_heads.h"
#include "solver/blocks/block_paths.h"
#include "solver/skeleton/stack_check_texts.h"
#include "solver/stacks/ep_memo.h"
#include "solver/stacks/ue_master.h"

namespace {

// A negative index is rejected before the unsigned cast, so -1 raises instead of wrapping to a
// huge value.
size_t checkedIndex(const BLayout& layout, int32_t i) {
    if (i < 0 || static_cast<size_t>(i) >= layout.uas.size()) throw std::out_of_range("invalid vector subscript");
    return static_cast<size_t>(i);
}

// The path must both resolve and give a flat index inside layout.uas, so a type that holds more
// positions than the layout holds units also raises; the path text goes into the message as UTF-8.
size_t singleUnitIndex(const BLayout& layout, const SlotPath& path) {
    const auto [flat, found] = qJpathSingleLayer(layout, path);
    if (!found || flat < 0 || static_cast<size_t>(flat) >= layout.uas.size())
        throw std::out_of_range("no single unit at " + wstrToUtf8(path.text()));
    return static_cast<size_t>(flat);
}

}  // namespace

// initPlaced draws the id from nextIib, so every call uses up one id.
BaHead baHeadFor(uint32_t jb, const DvFootprint& footprint) {
    BaHead head;
    head.initPlaced(jb, footprint);
    return head;
}

// Each call takes a new id from the shared counter; the all-ones jd marks a blank footprint.
void Ba::initBlank() {
    iib = nextIib();
    above.clear();
    below.clear();
    jb = 0;
    footprint = DvFootprint(0xFFFFFFFFu, 0, BlockPos{});
    layout = BLayout();
}

// initBlank clears the links and takes one id, then assignHead replaces the whole head with the
// one baHeadFor built, including its newer id.
Ba::Ba(const BLayout& layout_, const DvFootprint& fp) {
    initBlank();
    layout = layout_;
    assignHead(baHeadFor(layout_.jb, fp));
}

// The Ue is wrapped as a one-element Ep and interned, then a B over that Ep is interned; the
// single place is element 0 of the Ep segment, matching the one Ua at index 0.
Ba Ba::fromUa(const Ua& ua, const DvFootprint& fp) {
    const uint32_t jep = theEpMemo.internOne(makeJje(kJjeUe, ua.jue));
    BLayout one;
    one.jb = theBMemo.intern(B(jep));
    one.uas = {ua};
    one.places = {UaPlace{SlotPath::of(kSegEpElement, 0), 0}};
    return Ba(one, fp);
}

const B& Ba::b() const { return theBMemo.at(jb); }

// Floor rectangle and y come from pos; the height comes from b(), so jb must be interned.
Cuboid Ba::box() const {
    const BlockPos& p = cPos();
    return Cuboid(p.x0, p.z0, p.y, p.x1, p.z1, p.y + b().baseHeight);
}

// The const and non-const pairs go through the same helpers, so they raise the same way.
Ua& Ba::uaAt(const SlotPath& path) { return layout.uas[singleUnitIndex(layout, path)]; }
const Ua& Ba::cUaAt(const SlotPath& path) const { return layout.uas[singleUnitIndex(layout, path)]; }
Ua& Ba::uaAtIndex(int32_t i) { return layout.uas[checkedIndex(layout, i)]; }
const Ua& Ba::cUaAtIndex(int32_t i) const { return layout.uas[checkedIndex(layout, i)]; }

// The pointers point into layout.uas; when placeUa replaces the layout, the pointers are left
// pointing at the old vector.
std::vector<Ua*> Ba::uaPtrs() {
    std::vector<Ua*> out;
    out.reserve(layout.uas.size());
    for (Ua& ua : layout.uas) out.push_back(&ua);
    return out;
}

std::vector<const Ua*> Ba::uaPtrs() const {
    std::vector<const Ua*> out;
    out.reserve(layout.uas.size());
    for (const Ua& ua : layout.uas) out.push_back(&ua);
    return out;
}

// A path that finds no height falls back to y instead of raising. Example: y 120 and an element
// top at height 80 give 200.
int16_t Ba::layerTopY(const SlotPath& path) const {
    const B& block = b();
    if (!block.hasBase()) return cPos().y;
    const JpathHeight h = B::heightAtJpath(block, path);
    return h.found ? static_cast<int16_t>(cPos().y + h.height) : cPos().y;
}

// Each Ua adds its own (ja, pieces) pair. Example: two units of ja 3 with 4 and 6 pieces give {3:
// 10}.
std::map<int32_t, int32_t> Ba::ncpByJa() const {
    std::map<int32_t, int32_t> out;
    for (const Ua& ua : layout.uas) {
        const auto [ja, n] = ua.jaNcp();
        out[ja] += n;
    }
    return out;
}

// iSection -1 marks an unsectioned unit and is skipped. Example: sections -1, 2, 2 give 2;
// sections 2, 5 give empty at the 5.
std::optional<int32_t> Ba::commonSection() const {
    std::optional<int32_t> common;
    for (const Ua& ua : layout.uas) {
        if (ua.iSection == -1) continue;
        if (common && *common != ua.iSection) return std::nullopt;
        common = ua.iSection;
    }
    return common;
}

RcvUnitKey Ba::firstRqe() const {
    for (const Ua& ua : layout.uas)
        if (!ua.qUnbound()) return ua.rqe();
    return kNoRcvUnitKey;
}

// Only x and z move; y is kept. Each sum is narrowed back to int16_t.
void Ba::moveBy(Xz d) {
    BlockPos& p = pos();
    p.x0 = static_cast<int16_t>(p.x0 + d.x);
    p.x1 = static_cast<int16_t>(p.x1 + d.x);
    p.z0 = static_cast<int16_t>(p.z0 + d.z);
    p.z1 = static_cast<int16_t>(p.z1 + d.z);
}

// The footprint's jd is kept; everything else is rebuilt from the rectangle by fromTaggedRect.
void Ba::setPos(const BlockPos& p) { footprint = DvFootprint::fromTaggedRect(footprint.jd, p); }

// The empty-function test runs before any change, so the block is untouched then. All sections are
// assigned before any unit is unbound.
void Ba::setSections(const std::function<int32_t(const Ua&)>& sectionOf) {
    if (!sectionOf) throw std::bad_function_call();
    for (Ua& ua : layout.uas) ua.iSection = sectionOf(ua);
    for (Ua& ua : layout.uas) ua.unbindOrderRow();
}

// With qAdd, the layout inserts the unit itself and jb follows it even when the returned path does
// not resolve, so that refusal still changes the block.
std::optional<SlotPath> Ba::placeUa(const Ua& ua, const SlotView& target) {
    if (target.qAdd != 0) {
        layout.insertUa(target.add, ua);
        jb = layout.jb;
        if (B::qJpathResolves(b(), target.add)) return target.add;
        return std::nullopt;
    }
    const B& b0 = b();
    if (target.iv >= B::slotCount(b0)) return std::nullopt;
    B copy = b0;
    // A failed add refuses, and so does an add that leaves jep unchanged, because the type did not
    // grow.
    if (!B::addUnit(copy, target.iv, ua.jue, 0) || copy.jep == b0.jep) return std::nullopt;
    // The grown type is interned and given a fresh layout. The old units fill its first n
    // positions and the new unit the last one, so the new unit's path is the last place. A layout
    // that did not grow by exactly one refuses.
    BLayout grown(theBMemo.intern(copy));
    const size_t n = layout.uas.size();
    if (grown.uas.size() != n + 1 || grown.places.empty()) return std::nullopt;
    for (size_t i = 0; i < n; ++i) grown.uas[i] = layout.uas[i];
    grown.uas[n] = ua;
    layout = std::move(grown);
    jb = layout.jb;
    return layout.places.back().jpath;
}

uint8_t Ba::eraseAtPath(const SlotPath& path) {
    // A negative code becomes 255. Only code 1 copies jb, so an emptied block (code 0) keeps its
    // previous jb.
    const int32_t code = layout.erasePath(path);
    if (code < 0) return kBaEraseRefused;
    if (code == 1) jb = layout.jb;
    return static_cast<uint8_t>(code);
}

std::optional<Ba> Ba::fitInBox(const BLayout& layout, const Cuboid& box) {
    if (layout.jb == kNoJb) return std::nullopt;
    const B& block = theBMemo.at(layout.jb);
    if (!block.hasBase()) return std::nullopt;
    const D& d = theDMaster.get(block.jdBase);
    // Entries are tried in list order, and the first whose x and z extents and the base height fit
    // wins; the block's low corner is the box's (x0, z0, y0).
    for (const FootprintItem& item : d.fpList) {
        if (box.dx() < item.extent.x || box.dz() < item.extent.z || box.dy() < block.baseHeight) continue;
        return Ba(layout, DvFootprint(block.jdBase, item.orient, Xzy(box.x0, box.z0, box.y0)));
    }
    return std::nullopt;
}

bool Ba::restsOn(const Ba& a, const Ba& b) { return qSitsOn(a, b); }

void Ba::link(Ba& a, Ba& b) { linkSupport(a, b); }

// Layers from layerFlats and records from placeUnits are paired by index, so the shorter list
// bounds the loop. A layer's units start at flat index iUa0, and an index outside layout.uas ends
// that layer.
std::vector<UnitView> Ba::unitViews(Corner corner, const CtrLoad* load) const {
    std::vector<UnitView> views;
    const B& block = b();
    const std::vector<FlatLayer> layers = B::layerFlats(block);
    const std::vector<TBox> records = B::placeUnits(block, RectTag(cPos().rect(), cPos().y), corner);
    for (size_t i = 0; i < layers.size() && i < records.size(); ++i) {
        const FlatLayer& layer = layers[i];
        for (int32_t j = 0; j < layer.nUa; ++j) {
            const int64_t k = int64_t{layer.iUa0} + j;
            if (k < 0 || k >= static_cast<int64_t>(layout.uas.size())) break;
            const Ua& ua = layout.uas[static_cast<size_t>(k)];
            UnitView view;
            view.box = records[i];
            // A layer that is not a single Ue shares one record for all its units, so each unit
            // gets the j-th box of it and counts of 1.
            if (jjeKind(layer.jje) != kJjeUe) {
                view.box.box = TBox::boxAt(records[i], j);
                view.box.placement.nx = view.box.placement.nz = view.box.placement.ny = 1;
            }
            view.label = artLabel(ua);
            view.ja = ua.ja;
            view.sectionLabel = ua.sectionText(load);
            views.push_back(std::move(view));
        }
    }
    return views;
}

WStr Ba::unitLabel(int32_t i, bool withSection, bool withName, const CtrLoad* load) const {
    // The index is checked first, so a bad index raises before the name lookup. A ja outside
    // artNames just drops the name.
    const Ua& ua = cUaAtIndex(i);
    WStr text;
    if (withName && ua.ja >= 0 && static_cast<size_t>(ua.ja) < theArtMaster.artNames.size())
        text = theArtMaster.artNames[static_cast<size_t>(ua.ja)] + u" ";
    return text + ua.label(withSection, load);
}

std::vector<ZxtLabel> Ba::groupLines(bool withSection, bool withName, bool consolidate, const CtrLoad* load) const {
    // alone is passed as true so the block's rows form a group of their own.
    return zxtFinishRows(zxtRows(zxtSideFlags(*this, load), withSection, withName, load, true), consolidate);
}

std::vector<WStr> Ba::checkBaseWidth() const {
    std::vector<WStr> texts;
    const B& block = b();
    if (!block.hasBase()) return texts;
    // Only the first unit's D is tried, in every orientation its list holds. The width text is
    // pushed before the stack texts, so it comes first.
    if (!layout.uas.empty()) {
        const uint32_t jd = static_cast<uint32_t>(theUeMaster.get(layout.uas.front().jue).u.jd);
        const Rect4 r = footprint.rect();
        bool fits = false;
        for (const Xz& e : orientFootprints(theDMaster.get(jd).fpList))
            if (r.x1 - r.x0 >= e.x && r.z1 - r.z0 >= e.z) {
                fits = true;
                break;
            }
        if (!fits) texts.push_back(theAccountProfile.chineseUi ? u"下托超宽" : u"Base pallet over width");
    }
    // The stack checks run even when the layout holds no units.
    epCheckTexts(theEpMemo.at(block.jep).elements, u"", texts);
    return texts;
}

WStr artLabel(const Ua& ua) {
    if (ua.ja < 0 || static_cast<size_t>(ua.ja) >= theArtMaster.arts.size()) return u"";
    const WStr& name = theArtMaster.at(ua.ja).name;
    // A name shorter than four characters is shown whole.
    if (theAccountProfile.isQuav && name.size() >= 4) return tail4(name);
    return name;
}

void appendFactorText(WStr& label, int32_t n, const WStr& zh, const WStr& en) {
    // Only n 1 is skipped. Example: label "A", n 3 and en "rows" give "A x 3 rows" in the English
    // interface.
    if (n == 1) return;
    const bool chinese = theAccountProfile.chineseUi;
    if (!label.empty()) label += chinese ? u"x" : u" x ";
    label += intText(n, false, 0);
    label += chinese ? zh : u" " + en;
}

std::vector<Xz> orientFootprints(const std::vector<FootprintItem>& list) {
    std::vector<Xz> out;
    out.reserve(list.size());
    for (const FootprintItem& item : list) out.push_back(item.extent);
    return out;
}
