/*
 * Edits the unit layout of a placed block and keeps its load units in step with the block type's
 * structure. Each edit works on a copy of the memoized B, checks the result, and only then
 * re-interns jb and re-derives the places through refreshPlaces or rebuildPlaces, which carry the
 * Uas over by flat index. Path lookups use B::resolveJpath, which gives the contiguous flat range
 * of an element's units. Splitting filters the base stack's elements by slot path, descending into
 * Eq members and their Ep stacks, and builds new layouts from what remains.
 */
#include "solver/blocks/b_layout.h"

#include <algorithm>

#include "solver/blocks/b_memo.h"
#include "solver/blocks/block_paths.h"
#include "solver/blocks/block_type.h"
#include "solver/blocks/slot_views.h"
#include "solver/stacks/e8_memo.h"
#include "solver/stacks/element_ops.h"
#include "solver/stacks/ep_memo.h"
#include "solver/stacks/eq_memo.h"

namespace {

const B& blockOf(uint32_t jb) {
    // An empty layout (kNoJb) reads as a default B, so the flat-layer and path helpers still work
    // on it.
    static const B none;
    return jb == kNoJb ? none : theBMemo.at(jb);
}

// A single unit carries its own index as jue, an E8 grid its memo entry's jue, and any other kind
// gets all bits set.
uint32_t layerUnitJue(Jje e) {
    switch (jjeKind(e)) {
        case kJjeUe: return jjeIndex(e);
        case kJjeE8: return theE8Memo.at(jjeIndex(e)).jue();
        default: return 0xFFFFFFFFu;
    }
}

bool inSet(const std::vector<SlotPath>& set, const SlotPath& p) {
    return std::find(set.begin(), set.end(), p) != set.end();
}

std::vector<Jje> filterElemByPaths(Jje e, const SlotPath& path, const std::vector<SlotPath>& set, bool keep) {
    // A plain element comes back when its path's membership equals keep: keep true takes listed
    // elements, keep false leaves unlisted ones.
    if (jjeKind(e) != kJjeEq) {
        if (inSet(set, path) == keep) return {e};
        return {};
    }
    const std::vector<EqMember>& members = theEqMemo.at(jjeIndex(e)).members;
    std::vector<std::vector<Jje>> lists(members.size());
    std::vector<std::vector<Jje>> filtered(members.size());
    size_t c = 0;
    for (size_t j = 0; j < members.size(); ++j) {
        const Jje m = members[j].jje;
        // Each member is treated as a stack, an Ep's elements or the member alone; from the top
        // level its elements get paths (EpElement i)(EqMember j)(EpElement k).
        lists[j] = jjeKind(m) == kJjeEp ? theEpMemo.at(jjeIndex(m)).elements : std::vector<Jje>{m};
        SlotPath p = path;
        p.push(kSegEqMember, static_cast<int32_t>(j));
        filtered[j] = filterElemsByPaths(lists[j], p, set, keep);
        if (!filtered[j].empty()) ++c;
    }
    if (c == 0) return {};
    if (c == members.size()) {
        std::vector<EqMember> kept = members;
        for (size_t j = 0; j < members.size(); ++j) {
            // Filtering only drops elements, so equal sizes mean the member is untouched;
            // otherwise it becomes its one survivor or a newly interned Ep.
            if (filtered[j].size() == lists[j].size()) continue;
            kept[j].jje = filtered[j].size() == 1 ? filtered[j][0] : makeJje(kJjeEp, theEpMemo.intern(filtered[j]));
        }
        return {makeJje(kJjeEq, theEqMemo.intern(kept))};
    }
    // Example: members [a, b] and [c], with c's path listed and keep false, leave only member 0,
    // so a and b join the outer list directly and the Eq is gone.
    std::vector<Jje> out;
    for (const std::vector<Jje>& f : filtered) out.insert(out.end(), f.begin(), f.end());
    return out;
}

// A layout of the block made of these base elements, holding the given
// units (their places re-derived when they no longer resolve).
BLayout layoutOf(const std::vector<Jje>& elements, std::vector<Ua> uas, std::vector<UaPlace> places) {
    BLayout out;
    out.jb = theBMemo.intern(B(theEpMemo.intern(elements)));
    out.uas = std::move(uas);
    out.places = std::move(places);
    // The given places may name paths of the old structure; refreshPlaces rebuilds them when they
    // no longer resolve, keeping the Uas by flat index.
    out.refreshPlaces();
    return out;
}

}  // namespace

BLayout::BLayout(uint32_t jb_) : jb(jb_) {
    // Layers arrive in flat order, so Uas and places are appended in flat order and each place's
    // index counts from 0 within its layer.
    for (const FlatLayer& f : B::layerFlats(blockOf(jb))) {
        const uint32_t jue = layerUnitJue(f.jje);
        for (int32_t i = 0; i < f.nUa; ++i) {
            uas.emplace_back(jue);
            places.push_back(UaPlace{f.jpath, i});
        }
    }
}

std::vector<int32_t> gJpathLayerFlats(const BLayout& layout, const SlotPath& path) {
    std::vector<int32_t> out;
    const JpathUnits hit = B::resolveJpath(blockOf(layout.jb), path);
    if (!hit.found) return out;
    // An element's units are contiguous in flat order. Example: unitsBefore 3 and nUnits 2 give
    // [3, 4].
    for (int32_t i = 0; i < hit.nUnits; ++i) out.push_back(hit.unitsBefore + i);
    return out;
}

std::pair<int32_t, bool> qJpathSingleLayer(const BLayout& layout, const SlotPath& path) {
    const JpathUnits hit = B::resolveJpath(blockOf(layout.jb), path);
    if (!hit.found || hit.nUnits != 1) return {0, false};
    return {hit.unitsBefore, true};
}

int32_t BLayout::erasePath(const SlotPath& path) {
    const std::vector<int32_t> n = gJpathLayerFlats(*this, path);
    if (n.empty()) return -1;
    const B& before = blockOf(jb);
    B copy = before;
    B::erasePath(copy, path);
    // The edit must remove exactly the selected units. Example: 7 units before with 2 selected
    // requires 5 after; any other count refuses before the layout is touched.
    if (B::baseUnitCount(before) != B::baseUnitCount(copy) + static_cast<int32_t>(n.size())) return -1;
    // Erased from the highest index down so lower indices still name the same units; indices
    // beyond the lists are skipped.
    for (auto it = n.rbegin(); it != n.rend(); ++it) {
        if (static_cast<size_t>(*it) >= uas.size()) continue;
        uas.erase(uas.begin() + *it);
        places.erase(places.begin() + *it);
    }
    if (!copy.hasBase()) {
        uas.clear();
        places.clear();
        jb = kNoJb;
        return 0;
    }
    jb = theBMemo.intern(copy);
    refreshPlaces();
    return 1;
}

bool BLayout::insertUa(const SlotPath& path, const Ua& ua) {
    const B& b = blockOf(jb);
    // Accepted shapes: one EpElement segment, which needs an existing base, or EpElement,
    // EqMember, EpElement.
    const bool one = path.count == 1 && path.segs[0].kind == kSegEpElement;
    const bool three = path.count == 3 && path.segs[0].kind == kSegEpElement &&
                       path.segs[1].kind == kSegEqMember && path.segs[2].kind == kSegEpElement;
    if ((one && !b.hasBase()) || (!one && !three)) return false;
    B copy = b;
    if (!B::insertAtPath(copy, path, makeJje(kJjeUe, ua.jue))) return false;
    // The new element is looked up in the edited copy to find its first unit's flat index; if that
    // fails the Ua goes at the end.
    const JpathUnits hit = B::resolveJpath(copy, path);
    insertAt(hit.found ? hit.unitsBefore : static_cast<int32_t>(uas.size()), ua, UaPlace{path, 0});
    jb = theBMemo.intern(copy);
    // The rebuild keeps Uas by flat index, so the inserted Ua stays at the new element's position
    // while every place is regenerated.
    rebuildPlaces();
    return true;
}

void BLayout::insertAt(int32_t flat, const Ua& ua, const UaPlace& place) {
    // Example: flat 9 with 4 Uas inserts at 4, an append; flat -1 inserts at 0.
    const auto at = static_cast<ptrdiff_t>(std::clamp<int64_t>(flat, 0, static_cast<int64_t>(uas.size())));
    uas.insert(uas.begin() + at, ua);
    places.insert(places.begin() + at, place);
}

void BLayout::rebuildPlaces() {
    BLayout fresh(jb);
    // Only the first min(current, fresh) Uas carry over; extra Uas are dropped and missing ones
    // keep the fresh layer jues. Example: 5 Uas over a 3-unit block keep the first 3.
    const size_t n = std::min(uas.size(), fresh.uas.size());
    std::copy(uas.begin(), uas.begin() + static_cast<ptrdiff_t>(n), fresh.uas.begin());
    uas = std::move(fresh.uas);
    places = std::move(fresh.places);
}

void BLayout::refreshPlaces() {
    const B& b = blockOf(jb);
    const auto units = static_cast<size_t>(B::baseUnitCount(b));
    // A count mismatch rebuilds at once; otherwise each place must resolve to an existing unit of
    // its element, and the first that doesn't triggers a rebuild.
    if (uas.size() != units || places.size() != units) {
        rebuildPlaces();
        return;
    }
    for (const UaPlace& p : places) {
        const bool sound = p.jpath.qValid() && p.index != -1 && b.hasBase() && B::qJpathResolves(b, p.jpath) &&
                           p.index < gJjeUnitCount(B::jjeAtJpath(b, p.jpath));
        if (!sound) {
            rebuildPlaces();
            return;
        }
    }
}

std::vector<Jje> filterElemsByPaths(const std::vector<Jje>& list, const std::optional<SlotPath>& prefix,
                                    const std::vector<SlotPath>& set, bool keep) {
    std::vector<Jje> out;
    for (size_t i = 0; i < list.size(); ++i) {
        SlotPath p = prefix.value_or(SlotPath());
        // Inside an Eq member the prefix (EpElement i)(EqMember j) gains (EpElement k) for the
        // member's k-th element.
        if (p.count < 3) p.push(kSegEpElement, static_cast<int32_t>(i));
        const std::vector<Jje> part = filterElemByPaths(list[i], p, set, keep);
        out.insert(out.end(), part.begin(), part.end());
    }
    return out;
}

std::pair<std::vector<BLayout>, std::vector<BLayout>> BLayout::splitByPaths(const std::vector<SlotPath>& paths) const {
    const B& b = blockOf(jb);
    const std::vector<FlatLayer> flats = B::layerFlats(b);
    std::vector<bool> selected(flats.size());
    size_t nSelected = 0;
    for (size_t i = 0; i < flats.size(); ++i)
        if ((selected[i] = inSet(paths, flats[i].jpath))) ++nSelected;
    if (nSelected == 0) return {{*this}, {}};
    if (nSelected == flats.size()) return {{}, {*this}};

    std::vector<Ua> stayUas, moveUas;
    std::vector<UaPlace> stayPlaces, movePlaces;
    // Uas and places follow their layer's side in flat order, read from the layer's range starting
    // at iUa0; indices past the lists are skipped.
    for (size_t i = 0; i < flats.size(); ++i) {
        for (int32_t u = 0; u < flats[i].nUa; ++u) {
            const auto k = static_cast<size_t>(flats[i].iUa0 + u);
            if (k >= uas.size() || k >= places.size()) continue;
            (selected[i] ? moveUas : stayUas).push_back(uas[k]);
            (selected[i] ? movePlaces : stayPlaces).push_back(places[k]);
        }
    }
    // Both sides filter the same base elements with opposite keep, so each plain element lands on
    // exactly one side.
    const std::vector<Jje>& elements = B::baseEp(b).elements;
    const BLayout stay = layoutOf(filterElemsByPaths(elements, std::nullopt, paths, false), std::move(stayUas),
                                  std::move(stayPlaces));
    const BLayout move = layoutOf(filterElemsByPaths(elements, std::nullopt, paths, true), std::move(moveUas),
                                  std::move(movePlaces));
    // If either new block type fails qLayoutValid, the split is refused and the whole layout
    // stays.
    if (!qLayoutValid(theBMemo.at(stay.jb)) || !qLayoutValid(theBMemo.at(move.jb))) return {{*this}, {}};
    return {{stay}, {move}};
}

std::vector<BLayout> BLayout::splitEqMembers(const SlotPath& path) const {
    const B& b = blockOf(jb);
    const Jje e = B::jjeAtJpath(b, path);
    // Needs a path resolving to an Eq; a single-member Eq is refused just below.
    if (!B::qJpathResolves(b, path) || jjeKind(e) != kJjeEq) return {};
    const std::vector<EqMember>& members = theEqMemo.at(jjeIndex(e)).members;
    if (members.size() < 2) return {};
    std::vector<BLayout> out;
    for (size_t j = 0; j < members.size(); ++j) {
        SlotPath memberPath = path;
        std::vector<int32_t> flats;
        // If the member segment can't be added, the part keeps its fresh Uas.
        if (memberPath.push(kSegEqMember, static_cast<int32_t>(j))) flats = gJpathLayerFlats(*this, memberPath);
        const Jje m = members[j].jje;
        // An Ep member becomes the part's stack directly; any other member is interned as a
        // one-element stack.
        const uint32_t jep = jjeKind(m) == kJjeEp ? jjeIndex(m) : theEpMemo.internOne(m);
        BLayout part(theBMemo.intern(B(jep)));
        // Member Uas are copied by position. Example: member 1 on flats 4 and 5 gives part.uas[0]
        // = uas[4] and part.uas[1] = uas[5].
        for (size_t i = 0; i < flats.size() && i < part.uas.size(); ++i)
            if (static_cast<size_t>(flats[i]) < uas.size()) part.uas[i] = uas[static_cast<size_t>(flats[i])];
        out.push_back(std::move(part));
    }
    return out;
}
