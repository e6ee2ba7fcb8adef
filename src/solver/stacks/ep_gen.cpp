/*
 * Generates candidate stacks for a stack request, as je8 lists with the bottom grid first, and
 * interns them in theEpMemo. candsByHeight caches by request key, clears that cache when
 * theEpMemo's generation changes, and merges two-level stacks with three-level ones outside
 * forklift mode. Both kinds start from each seed grid of theE8Gen, ask the request for the spaces
 * above a grid, and fill those spaces through topStacks. A grid left with nothing on it is kept
 * alone only when its volume reaches the request's minimum.
 */
#include "solver/stacks/ep_gen.h"

#include <algorithm>

#include "config/settings.h"
#include "core/intern.h"
#include "core/std_errors.h"
#include "core/text.h"
#include "solver/stacks/d_master.h"
#include "solver/stacks/e8_gen.h"
#include "solver/stacks/e8_memo.h"
#include "solver/stacks/ep_memo.h"

EpGen theEpGen;

namespace {

using Stack = EpGen::Stack;

WStr num(uint64_t v) { return utf8ToWStr(std::to_string(v)); }

bool forkliftMode() { return theSettings.q_ebgen_forklift_base_then_upper; }

int64_t gridVolume(uint32_t je8) { return theE8Memo.at(je8).u.volume(); }

void sortUnique(std::vector<Stack>& stacks) {
    std::sort(stacks.begin(), stacks.end());
    stacks.erase(std::unique(stacks.begin(), stacks.end()), stacks.end());
}

template <typename T>
void sortUniqueIds(std::vector<T>& ids) {
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
}

// The key holds every input that changes the answer; below is stored plus one, so "no grid below"
// (0) differs from "grid 0 below" (1).
std::vector<uint64_t> requestKey(const StackReq& req) {
    std::vector<uint64_t> key;
    key.reserve(2 * req.items.size() + 3);
    for (const S8& s : req.items) {
        key.push_back(s.je);
        key.push_back(static_cast<uint64_t>(static_cast<uint32_t>(s.whole)) << 16 |
                      uint64_t{s.partialVariant} << 8 | s.partialCount);
    }
    key.push_back(uint64_t{static_cast<uint16_t>(req.box.x)} << 32 | uint64_t{static_cast<uint16_t>(req.box.z)} << 16 |
                  static_cast<uint16_t>(req.box.y));
    key.push_back(static_cast<uint32_t>(req.box.v));
    key.push_back(uint64_t{static_cast<uint32_t>(req.minFill)} << 32 | (req.hasBelow ? uint64_t{req.below} + 1 : 0));
    return key;
}

std::vector<uint32_t> internStacks(const std::vector<Stack>& stacks) { return theEpMemo.internEachE8List(stacks); }

}  // namespace

// True when some turn of a's footprint suits every grid of the stack above: for each grid there
// must be a turn whose extent a's covers in x and z, with the same grid count along z. Turns other
// than 0 and 1 throw, and with nothing above, any turn of a will do.
bool forkliftAligned(uint32_t a, const std::vector<uint32_t>& above) {
    const D& p = theDMaster.get(static_cast<uint32_t>(theE8Memo.at(a).u.jd));
    const Nlwh pGrid(p.nL(), p.nW());
    std::vector<uint8_t> turns;
    for (uint8_t c : p.orients.list()) {
        if (c > 1) throwInvalidArraySubscript();
        turns.push_back(c);
    }
    for (uint32_t e : above) {
        const D& q = theDMaster.get(static_cast<uint32_t>(theE8Memo.at(e).u.jd));
        const Nlwh qGrid(q.nL(), q.nW());
        const std::vector<uint8_t>& qTurns = q.orients.list();
        for (uint8_t v : qTurns)
            if (v > 1) throwInvalidArraySubscript();
        std::erase_if(turns, [&](uint8_t c) {
            const Xz pf = p.extentIn(c);
            for (uint8_t v : qTurns) {
                const Xz qf = q.extentIn(v);
                if (pf.x >= qf.x && pf.z >= qf.z && pGrid.footprintIn(c).z == qGrid.footprintIn(v).z) return false;
            }
            return true;
        });
    }
    return !turns.empty();
}

size_t EpGen::KeyHash::operator()(const std::vector<uint64_t>& k) const {
    uint64_t h = 0x243f6a8885a308d3ull;
    // An order-sensitive fold of every key word.
    for (uint64_t w : k) h ^= w + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
    return h;
}

std::vector<uint32_t> EpGen::candsByHeight(const StackReq& req) {
    // A new theEpMemo generation invalidates the jep values held in the cache.
    if (stamp_ != theEpMemo.generation()) {
        cache_.clear();
        stamp_ = theEpMemo.generation();
    }
    std::vector<uint64_t> key = requestKey(req);
    if (auto it = cache_.find(key); it != cache_.end()) return it->second;
    std::vector<uint32_t> list = twoLevel(req);
    // Forklift mode builds only two-level stacks.
    if (!forkliftMode()) {
        const std::vector<uint32_t> three = threeLevel(req);
        list.insert(list.end(), three.begin(), three.end());
    }
    // Seeds can yield the same jep more than once, so the list is sorted and made unique before
    // caching.
    sortUniqueIds(list);
    const bool fresh = cache_.emplace(std::move(key), list).second;
    if (fresh && theCacheFamilies.enabled)
        theCacheFamilies.note("theEpGen.mCandsByHeightCache",
                              u"nje=" + num(req.items.size()) + u" njep=" + num(list.size()));
    return list;
}

std::vector<uint32_t> EpGen::twoLevel(const StackReq& req) { return onEachSeed(req, &EpGen::stacksOn); }

std::vector<uint32_t> EpGen::threeLevel(const StackReq& req) { return onEachSeed(req, &EpGen::stacksOn3); }

std::vector<uint32_t> EpGen::onEachSeed(const StackReq& req, std::vector<Stack> (EpGen::*stacks)(uint32_t, const StackReq&)) {
    std::vector<uint32_t> out;
    for (uint32_t a : theE8Gen.seedGrids(req)) {
        const std::vector<uint32_t> jeps = internStacks((this->*stacks)(a, req));
        out.insert(out.end(), jeps.begin(), jeps.end());
    }
    return out;
}

std::vector<Stack> EpGen::topStacks(const StackReq& req) {
    std::vector<Stack> out;
    const bool forklift = forkliftMode();
    // In forklift mode, a box lower than hmin_upper_stack gets no stacks, not even lone half
    // units.
    if (forklift && req.box.y < theSettings.hmin_upper_stack) return out;
    const int64_t m = req.minVolume();
    for (uint32_t a : theE8Gen.y1Whole(req)) {
        std::vector<uint32_t> tops;
        if (forklift) {
            tops = theE8Gen.forkliftTops(req, a);
        } else {
            for (const StackReq& s : req.above(a)) {
                const std::vector<uint32_t> half = theE8Gen.y1Half(s);
                tops.insert(tops.end(), half.begin(), half.end());
            }
        }
        sortUniqueIds(tops);
        const E8& base = theE8Memo.at(a);
        bool added = false;
        for (uint32_t c : tops) {
            if (forklift) {
                const E8& top = theE8Memo.at(c);
                // Forklift tops must be of the base's article and repeat its one-layer grid.
                if (ueKeyJe(top.key) != ueKeyJe(base.key) || !(top.nlwh.oneLayer() == base.nlwh.oneLayer())) continue;
            }
            out.push_back({a, c});
            added = true;
        }
        // A whole grid with no top stays alone only when its volume reaches the request's minimum.
        if (!added && gridVolume(a) >= m) out.push_back({a});
    }
    // The request's own half-unit grids go in alone, without the volume test.
    for (uint32_t c : theE8Gen.y1Half(req)) out.push_back({c});
    return out;
}

std::vector<Stack> EpGen::stacksOn(uint32_t a, const StackReq& req) {
    std::vector<Stack> out;
    const bool forklift = forkliftMode();
    for (const StackReq& s : req.above(a))
        for (Stack& t : topStacks(s)) {
            // The whole top stack is checked against a, not only its lowest grid.
            if (forklift && !forkliftAligned(a, t)) continue;
            t.insert(t.begin(), a);
            out.push_back(std::move(t));
        }
    sortUnique(out);
    // a stands alone only when nothing fits above it, and only when its volume reaches the
    // minimum.
    if (out.empty() && gridVolume(a) >= req.minVolume()) out.push_back({a});
    return out;
}

std::vector<Stack> EpGen::stacksOn3(uint32_t a, const StackReq& req) {
    std::vector<Stack> out;
    const std::vector<StackReq> spaces = req.above(a);
    // With no space above a, not even a alone is returned, unlike stacksOn.
    if (spaces.empty()) return out;
    for (const StackReq& q : spaces)
        for (uint32_t b : theE8Gen.middleGrids(q)) {
            std::vector<Stack> upper;
            for (const StackReq& r : q.above(b))
                for (Stack& t : topStacks(r)) {
                    t.insert(t.begin(), b);
                    upper.push_back(std::move(t));
                }
            sortUnique(upper);
            // The middle grid stands alone under the same volume test, against its own space's
            // minimum.
            if (upper.empty() && gridVolume(b) >= q.minVolume()) upper.push_back({b});
            for (Stack& t : upper) {
                t.insert(t.begin(), a);
                out.push_back(std::move(t));
            }
        }
    sortUnique(out);
    if (out.empty() && gridVolume(a) >= req.minVolume()) out.push_back({a});
    return out;
}

// Leaves stamp_ as it is; later calls rebuild entries on demand.
void EpGen::reset() { cache_.clear(); }
