/*
 * Lists the unit layers of a shallow block in walk order and resolves a slot path to the element
 * it names. FlatWalk descends the base stack recursively, and layerFlats drives it over the base
 * elements; the three layerFlat accessors each rebuild the whole list and keep one field.
 * resolveJpathHit walks a path segment by segment, summing the units and heights of earlier
 * siblings, and every path query here reads its hit.
 */
#include "solver/blocks/block_paths.h"

#include "solver/stacks/element_ops.h"
#include "solver/stacks/ep_memo.h"
#include "solver/stacks/eq_memo.h"

namespace {

bool isUnitLayer(Jje e) { return jjeKind(e) == kJjeUe || jjeKind(e) == kJjeE8; }

// units is the running total, so each layer's iUa0 is the sum of the unit counts of the layers
// appended before it.
struct FlatWalk {
    std::vector<FlatLayer>& out;
    int32_t units = 0;

    // Returns the indices of e's topmost unit layers, the support of whatever stands on e. The
    // members of an Eq all start from the same y and the same below, and their tops are joined; in
    // an Ep each element rests on the tops of the one before it.
    std::vector<uint32_t> walk(Jje e, SlotPath path, int16_t y, const std::vector<uint32_t>& below) {
        if (isUnitLayer(e)) {
            // A unit member of an Eq gets a trailing (2, 0); if the path cannot grow, the layer is
            // skipped and its support passes through.
            if (path.back().kind != kSegEpElement && !path.push(kSegEpElement, 0)) return below;
            const int32_t n = gJjeUnitCount(e);
            out.push_back(FlatLayer{path, e, y, units, n, below});
            units += n;
            return {static_cast<uint32_t>(out.size() - 1)};
        }
        if (jjeKind(e) == kJjeEq) {
            std::vector<uint32_t> tops;
            const Eq& eq = theEqMemo.at(jjeIndex(e));
            for (size_t j = 0; j < eq.members.size(); ++j) {
                SlotPath p = path;
                if (!p.push(kSegEqMember, static_cast<int32_t>(j))) continue;
                const std::vector<uint32_t> t = walk(eq.members[j].jje, p, y, below);
                tops.insert(tops.end(), t.begin(), t.end());
            }
            return tops;
        }
        std::vector<uint32_t> cur = below;
        const std::vector<Jje> elements = theEpMemo.at(jjeIndex(e)).elements;
        for (size_t k = 0; k < elements.size(); ++k) {
            SlotPath p = path;
            if (p.push(kSegEpElement, static_cast<int32_t>(k))) cur = walk(elements[k], p, y, cur);
            // The height advances even when the push fails, so later elements keep their true y.
            y = static_cast<int16_t>(y + gJjeHeight(elements[k]));
        }
        return cur;
    }
};

}  // namespace

std::vector<FlatLayer> B::layerFlats(const B& b) {
    std::vector<FlatLayer> out;
    if (!b.hasBase() || !b.qShallow()) return out;
    const Ep& ep = theEpMemo.at(b.jep);
    out.reserve(static_cast<size_t>(ep.unitCount()));
    FlatWalk w{out};
    std::vector<uint32_t> below;
    int16_t y = 0;
    for (size_t i = 0; i < ep.elements.size(); ++i) {
        // The first base element rests on the floor (empty below); each next one rests on the tops
        // returned for the previous one.
        below = w.walk(ep.elements[i], SlotPath::of(kSegEpElement, static_cast<int32_t>(i)), y, below);
        y = static_cast<int16_t>(y + gJjeHeight(ep.elements[i]));
    }
    return out;
}

int32_t B::layerFlatCount(const B& b) { return static_cast<int32_t>(layerFlats(b).size()); }

std::vector<SlotPath> B::layerFlatJpaths(const B& b) {
    std::vector<SlotPath> out;
    for (const FlatLayer& f : layerFlats(b)) out.push_back(f.jpath);
    return out;
}

std::vector<std::vector<uint32_t>> B::layerFlatSupports(const B& b) {
    std::vector<std::vector<uint32_t>> out;
    for (const FlatLayer& f : layerFlats(b)) out.push_back(f.support);
    return out;
}

// Example: base [Ue of 3 units, 100 mm; Eq of Ue(2 units) and Ep(Ue 1 unit, Ue 4 units)] with path
// (2,1)(3,1)(2,1): the first step adds 3 units and 100 mm, the second adds the 2 units of member 0
// and enters the Ep, and the third adds 1 unit, giving unitsBefore 6.
JpathHit resolveJpathHit(const B& b, const SlotPath& path) {
    JpathHit none;
    if (!path.qValid() || !b.hasBase()) return none;
    const auto kinds = [&path](std::initializer_list<uint8_t> k) {
        if (path.count != k.size()) return false;
        size_t i = 0;
        for (uint8_t kind : k)
            if (path.segs[i++].kind != kind) return false;
        return true;
    };
    if (!kinds({2}) && !kinds({2, 3}) && !kinds({2, 3, 2})) return none;
    JpathHit hit;
    std::vector<Jje> list = theEpMemo.at(b.jep).elements;
    bool hasList = true;
    Jje cur = 0;
    int32_t y = 0;
    for (uint8_t s = 0; s < path.count; ++s) {
        const SlotSeg& seg = path.segs[s];
        if (seg.kind == kSegEpElement) {
            if (hasList) {
                if (seg.index < 0 || static_cast<size_t>(seg.index) >= list.size()) return none;
                for (int32_t i = 0; i < seg.index; ++i) {
                    hit.unitsBefore += gJjeUnitCount(list[static_cast<size_t>(i)]);
                    y += gJjeHeight(list[static_cast<size_t>(i)]);
                }
                cur = list[static_cast<size_t>(seg.index)];
            } else if (!(s > 0 && path.segs[s - 1].kind == kSegEqMember && seg.index == 0 && isUnitLayer(cur))) {
                return none;
            }
        } else {
            // Eq members stand side by side, so earlier members add units but no height.
            if (s == 0 || jjeKind(cur) != kJjeEq) return none;
            const Eq& eq = theEqMemo.at(jjeIndex(cur));
            if (seg.index < 0 || static_cast<size_t>(seg.index) >= eq.members.size()) return none;
            for (int32_t j = 0; j < seg.index; ++j) hit.unitsBefore += gJjeUnitCount(eq.members[static_cast<size_t>(j)].jje);
            cur = eq.members[static_cast<size_t>(seg.index)].jje;
        }
        hasList = jjeKind(cur) == kJjeEp;
        if (hasList) list = theEpMemo.at(jjeIndex(cur)).elements;
    }
    hit.found = true;
    hit.jje = cur;
    hit.yBottom = static_cast<int16_t>(y);
    return hit;
}

JpathUnits B::resolveJpath(const B& b, const SlotPath& path) {
    const JpathHit hit = resolveJpathHit(b, path);
    if (!hit.found) return {};
    return JpathUnits{true, hit.unitsBefore, gJjeUnitCount(hit.jje)};
}

Jje B::jjeAtJpath(const B& b, const SlotPath& path) {
    const JpathHit hit = resolveJpathHit(b, path);
    return hit.found ? hit.jje : 0;
}

JpathHeight B::heightAtJpath(const B& b, const SlotPath& path) {
    const JpathHit hit = resolveJpathHit(b, path);
    if (!hit.found) return {};
    return JpathHeight{true, static_cast<int16_t>(hit.yBottom + gJjeHeight(hit.jje))};
}

bool B::qJpathResolves(const B& b, const SlotPath& path) { return resolveJpathHit(b, path).found; }

bool B::qJpathEditable(const B& b, const SlotPath& path) {
    const JpathHit hit = resolveJpathHit(b, path);
    return hit.found && isUnitLayer(hit.jje);
}

bool B::qSupportingMemberBase(const B& b, const SlotPath& path) {
    // Raising the last index by one checks that the member's stack has a second element standing
    // on the named one.
    return qEqMemberBasePath(path) && qJpathResolves(b, path.withBackIdxPlus(1));
}

bool B::qSupportingEqMemberBase(const B& b, const SlotPath& path) {
    if (!b.hasBase() || !qEqMemberBasePath(path)) return false;
    const int32_t e = path.segs[0].index;
    return e >= 0 && static_cast<size_t>(e) + 1 < baseEp(b).elements.size();
}
