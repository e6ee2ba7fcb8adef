/*
 * Maintains a map of placed blocks keyed by block id. It inserts and clones blocks, runs section,
 * binding and piece-count passes over every unit, tests overlaps and extents of selections, pairs
 * partial units, finds unit centres for the drawings, and rebuilds the above and below links from
 * resting tests. Lookups by id go through strictAt, so an absent id raises std::out_of_range and
 * never inserts a blank block.
 */
#include "solver/skeleton/ba_map.h"

#include <algorithm>
#include <map>
#include <utility>
#include <vector>
#include <stdexcept>

#include "solver/blocks/b_memo.h"
#include "solver/blocks/ba_heads.h"
#include "solver/stacks/e8_memo.h"
#include "solver/stacks/ep_memo.h"
#include "solver/stacks/eq_memo.h"

namespace {

// Unlike operator[], this lookup never creates an entry for an absent id.
const Ba& strictAt(const BaMap& map, uint32_t id) {
    const auto it = map.find(id);
    if (it == map.end()) throw std::out_of_range("invalid map<K, T> key");
    return it->second;
}

// Walks the elements as the layout orders its units, pairing each unit with
// the centre of its placed box. False when a record or a unit is missing.
class CentreWalk {
public:
    // Keeps one cursor into the placed records and one into the units. A Ue takes one record and
    // one unit; an E8 takes one record split into its nlwh count of boxes, each paired with a
    // unit. Ep and Eq consume nothing themselves and only recurse into their elements or members.
    CentreWalk(const std::vector<TBox>& boxes, const std::vector<const Ua*>& uas,
               std::vector<std::pair<const Ua*, Xzy>>& out)
        : boxes_(boxes), uas_(uas), out_(out) {}

    bool walk(Jje e) {
        switch (jjeKind(e)) {
        case kJjeUe:
            if (box_ >= boxes_.size() || ua_ >= uas_.size()) return false;
            out_.emplace_back(uas_[ua_++], boxes_[box_++].box.centre());
            return true;
        case kJjeE8: {
            if (box_ >= boxes_.size()) return false;
            const TBox& record = boxes_[box_++];
            const int32_t n = theE8Memo.at(jjeIndex(e)).nlwh.count();
            for (int32_t i = 0; i < n; ++i) {
                if (ua_ >= uas_.size()) return false;
                out_.emplace_back(uas_[ua_++], TBox::boxAt(record, i).centre());
            }
            return true;
        }
        case kJjeEp:
            for (Jje k : theEpMemo.at(jjeIndex(e)).elements)
                if (!walk(k)) return false;
            return true;
        // Any kind other than Ue, E8 or Ep is read as an Eq.
        default:
            for (const EqMember& m : theEqMemo.at(jjeIndex(e)).members)
                if (!walk(m.jje)) return false;
            return true;
        }
    }
    // Leftover records or units mean the layout and the placed type disagree.
    bool usedAll() const { return box_ == boxes_.size() && ua_ == uas_.size(); }

private:
    const std::vector<TBox>& boxes_;
    const std::vector<const Ua*>& uas_;
    std::vector<std::pair<const Ua*, Xzy>>& out_;
    size_t box_ = 0;
    size_t ua_ = 0;
};

}  // namespace

// An existing block with the same id is overwritten; the id is the block's own, not a new one.
uint32_t baMapInsert(BaMap& map, const Ba& ba) {
    map[ba.iib] = ba;
    return ba.iib;
}

void baMapAssignAll(BaMap& map, const std::vector<Ba>& list) {
    for (const Ba& ba : list) baMapInsert(map, ba);
}

BaIdSet baMapIds(const BaMap& map) {
    BaIdSet ids;
    for (const auto& [id, ba] : map) ids.insert(ids.end(), id);
    return ids;
}

// Map keys come from the head map, not from head.iib; each layout is the empty layout of the
// head's jb.
BaMap baMapFromHeaders(const std::map<uint32_t, BaHead>& heads) {
    BaMap map;
    for (const auto& [id, head] : heads) {
        Ba& ba = map[id];
        ba.assignHead(head);
        ba.layout = BLayout(head.jb);
    }
    return map;
}

BaIdSet baMapCloneUnder(BaMap& map, const BaIdSet& ids) {
    // Every id is checked before any copy, so a missing id raises with the map unchanged.
    for (uint32_t id : ids) strictAt(map, id);
    BaIdSet made;
    for (uint32_t id : ids) {
        // A copy gets a fresh id and its units' orderRef cleared, but keeps the source's above and
        // below lists.
        const uint32_t fresh = nextIib();
        Ba copy = map.at(id);
        copy.iib = fresh;
        for (Ua& ua : copy.layout.uas) ua.orderRef.clear();
        map[fresh] = std::move(copy);
        made.insert(fresh);
    }
    return made;
}

void baMapSetSection(BaMap& map, int32_t section) {
    // Unlike Ba::setSections, units are not unbound here.
    for (auto& [id, ba] : map)
        for (Ua& ua : ba.layout.uas) ua.iSection = section;
}

std::map<int32_t, int32_t> baMapNcpByJa(const BaMap& map) {
    std::map<int32_t, int32_t> out;
    for (const auto& [id, ba] : map)
        for (const Ua& ua : ba.layout.uas) out[ua.ja] += ua.ncp();
    return out;
}

std::map<int32_t, int32_t> baMapUnboundNcpByJa(const BaMap& map) {
    std::map<int32_t, int32_t> out;
    for (const auto& [id, ba] : map)
        for (const Ua& ua : ba.layout.uas)
            if (ua.qUnbound()) out[ua.ja] += ua.ncp();
    return out;
}

std::map<int32_t, int32_t> baMapNcpByJo(const BaMap& map) {
    std::map<int32_t, int32_t> out;
    for (const auto& [id, ba] : map)
        for (const Ua& ua : ba.layout.uas) out[ua.jo()] += ua.ncp();
    return out;
}

std::vector<Ua*> baMapUasOfSection(BaMap& map, int32_t section) {
    // The pointers point into the blocks' unit vectors and stay valid only while the map and those
    // layouts are unchanged.
    std::vector<Ua*> out;
    for (auto& [id, ba] : map)
        for (Ua& ua : ba.layout.uas)
            if (ua.iSection == section) out.push_back(&ua);
    return out;
}

void baMapBindSectionUas(BaMap& map, int32_t section, OrderSheet* sheet, OpenRowsByJa& openRows) {
    // Units are bound in the order baMapUasOfSection lists them: blocks in map order, units in
    // layout order.
    bindUnitsToOpenRows(baMapUasOfSection(map, section), sheet, openRows);
}

std::vector<Cuboid> baMapBoxes(const BaMap& map) {
    std::vector<Cuboid> boxes;
    boxes.reserve(map.size());
    for (const auto& [id, ba] : map) boxes.push_back(ba.box());
    return boxes;
}

// Compares Ba::box, which covers only the base height above y.
bool qBaMapOverlap(const BaMap& map) { return Cuboid::anyOverlap(baMapBoxes(map)); }

bool qBoxHitsSelection(const Cuboid& box, const BaMap& map, const BaIdSet& ids) {
    // Ids are looked up only until the first hit, so a missing id after it goes unnoticed.
    for (uint32_t id : ids)
        if (box.overlaps(strictAt(map, id).box())) return true;
    return false;
}

int16_t baMapSelectionExtent(const BaMap& map, const BaIdSet& ids, int selector) {
    if (ids.empty()) throw std::invalid_argument("baMapSelectionExtent: empty selection");
    std::vector<const BlockPos*> sel;
    // Every id is looked up before the selector test, so a missing id raises even when an
    // out-of-range selector would give 0.
    for (uint32_t id : ids) sel.push_back(&strictAt(map, id).cPos());
    if (selector < 0 || selector > 3) return 0;
    int16_t v = 0;
    bool first = true;
    for (const BlockPos* p : sel) {
        // Selectors 0 and 2 take the least x0 or z0; 1 and 3 take the greatest x1 or z1. Example:
        // x0 values 40, 10 and 25 with selector 0 give 10.
        const int16_t x = selector == 0 ? p->x0 : selector == 1 ? p->x1 : selector == 2 ? p->z0 : p->z1;
        const bool least = selector == 0 || selector == 2;
        if (first || (least ? x < v : x > v)) v = x;
        first = false;
    }
    return v;
}

void baMapPairPartialUnits(BaMap& map, const std::function<int32_t(const Ua&)>& key) {
    for (auto& [id, ba] : map)
        for (Ua& ua : ba.layout.uas) ua.qComplete = ua.qWhole() ? 1 : 0;
    if (!key) {
        bool anyPartial = false;
        for (const auto& [id, ba] : map)
            for (const Ua& ua : ba.layout.uas) anyPartial = anyPartial || !ua.qComplete;
        if (anyPartial) throw std::bad_function_call();
        return;
    }
    // Each partial unit takes the first other partial unit, in map and layout order, that
    // qCompletes with it, and both are marked complete, so a unit is paired at most once.
    for (auto& [id, ba] : map) {
        for (Ua& s : ba.layout.uas) {
            if (s.qComplete) continue;
            const int32_t a = key(s);
            bool found = false;
            for (auto& [id2, other] : map) {
                for (Ua& p : other.layout.uas) {
                    if (p.qComplete || &p == &s) continue;
                    if (s.qCompletes(a, p, key(p))) {
                        s.qComplete = 1;
                        p.qComplete = 1;
                        found = true;
                        break;
                    }
                }
                if (found) break;
            }
        }
    }
}

std::vector<std::pair<const Ua*, Xzy>> baMapUnitCenters(const BaMap& map) {
    std::vector<std::pair<const Ua*, Xzy>> out;
    for (const auto& [id, ba] : map) {
        if (ba.layout.uas.empty()) continue;
        const B& b = ba.b();
        if (!b.hasBase()) continue;
        const BlockPos& p = ba.cPos();
        // Corner {0, 2} is passed to placeUnits, and the walk follows the base Ep's elements.
        const std::vector<TBox> boxes = B::placeUnits(b, RectTag(p.rect(), p.y), Corner{0, 2});
        const std::vector<const Ua*> uas = ba.uaPtrs();
        const size_t mark = out.size();
        CentreWalk walk(boxes, uas, out);
        bool ok = true;
        for (Jje e : theEpMemo.at(b.jep).elements)
            if (!(ok = walk.walk(e))) break;
        if (ok && walk.usedAll()) continue;
        // On a failed or unfinished walk, this block's partial entries are dropped and every unit
        // gets the block's centre. Example: x 0..100, z 0..200, y 50 and base height 80 give (50,
        // 100, 90).
        out.resize(mark);
        const Xzy centre((p.x0 + p.x1) / 2, (p.z0 + p.z1) / 2, (2 * p.y + b.baseHeight) / 2);
        for (const Ua* ua : uas) out.emplace_back(ua, centre);
    }
    return out;
}

void baMapRelink(BaMap& map) {
    // The links Ba::link makes for every pair in id order, found without
    // testing every pair: a block can rest only on one whose top (a uniform
    // base's height above its y) is the block's own y.
    std::vector<Ba*> blocks;
    blocks.reserve(map.size());
    for (auto& [id, ba] : map) {
        ba.above.clear();
        ba.below.clear();
        blocks.push_back(&ba);
    }
    std::map<int16_t, std::vector<size_t>> byTop;  // uniform blocks by the height of their top, in id order
    for (size_t j = 0; j < blocks.size(); ++j) {
        const Ba& b = *blocks[j];
        // Only blocks with a type in theBMemo and a uniform base can be rested on; each is filed
        // under y plus its base height.
        if (b.jb >= theBMemo.size() || !B::qUniformBase(theBMemo.at(b.jb))) continue;
        byTop[static_cast<int16_t>(b.footprint.pos.y + theBMemo.at(b.jb).baseHeight)].push_back(j);
    }
    // Every (a, b) where a rests on b, as indexes.
    std::vector<std::pair<size_t, size_t>> rests;
    for (size_t i = 0; i < blocks.size(); ++i) {
        // Each block looks only at the blocks whose top equals its own y.
        const auto tops = byTop.find(blocks[i]->footprint.pos.y);
        if (tops == byTop.end()) continue;
        for (size_t j : tops->second)
            if (j != i && qSitsOn(*blocks[i], *blocks[j])) rests.emplace_back(i, j);
    }
    // Sorting by index pair enables the binary search below and makes the links go out in index
    // order.
    std::sort(rests.begin(), rests.end());
    // Ba::link tests the pair's first block on the second before the other
    // way: of two blocks resting on each other the one of the lower id rests.
    for (const auto& [a, b] : rests) {
        if (a > b && std::binary_search(rests.begin(), rests.end(), std::make_pair(b, a))) continue;
        blocks[a]->below.push_back(blocks[b]->iib);
        blocks[b]->above.push_back(blocks[a]->iib);
    }
    // The pairs were linked in id order, so each list runs in id order.
    for (Ba* ba : blocks) {
        std::sort(ba->below.begin(), ba->below.end());
        std::sort(ba->above.begin(), ba->above.end());
    }
}

bool qBaStackChain(const BaMap& map, const std::vector<uint32_t>& ids) {
    // Needs at least two blocks, the first on the floor. Each block must link only to its
    // neighbours in the list and lie within the rectangle of the one below it; the list sizes are
    // checked before the [0] reads.
    if (ids.size() < 2) return false;
    if (strictAt(map, ids[0]).cPos().y != 0) return false;
    for (size_t i = 0; i < ids.size(); ++i) {
        const Ba& ba = strictAt(map, ids[i]);
        const bool last = i + 1 == ids.size();
        if (ba.below.size() != (i > 0 ? 1u : 0u)) return false;
        if (ba.above.size() != (last ? 0u : 1u)) return false;
        if (i > 0) {
            const Ba& prev = strictAt(map, ids[i - 1]);
            if (ba.below[0] != prev.iib || prev.above[0] != ba.iib) return false;
            if (!ba.cPos().rect().within(prev.cPos().rect())) return false;
        }
    }
    return true;
}

bool baIdBottomUpLess(const BaMap& map, uint32_t a, uint32_t b) {
    // Lower y first, then lower id. Example: (y 0, id 9) comes before (y 50, id 2).
    const int16_t ya = strictAt(map, a).cPos().y;
    const int16_t yb = strictAt(map, b).cPos().y;
    return ya < yb || (ya == yb && a < b);
}
