/*
 * Turns a split rule text or a sub-unit list into a unit type: an ascending step list, per-step
 * heights and weights (byStep), a floor table for rounding a step count down, and a table of the
 * columns the type can form within 3200 mm. The constructor fills variants and byStep before
 * buildStackTable, which reads both. EyMaster::intern compares raw steps and numbers before
 * building, so equal units from differing rule texts share one jey. The file also holds the rule
 * parsers the constructor calls, the stacking limit queries, and count-weighted averaging of
 * points.
 */
#include "masters/ey.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <stdexcept>

#include "core/ratio.h"
#include "core/std_errors.h"
#include "core/text.h"
#include "core/debug_log.h"

// The one shared master; indices into its eys are the jey values entries hold.
EyMaster theEyMaster;

namespace {

// Mask of the 26 low bits; variantKey packs the weight and the capacity into one such field each.
constexpr uint64_t kLow26 = (uint64_t{1} << 26) - 1;

[[noreturn]] void refuseRule(const WStr& name) {
    throw std::invalid_argument("split rule must name 1 to 255 piece groups: \"" + wstrToUtf8(name) + "\"");
}

bool hasAny(const WStr& text, std::initializer_list<char16_t> marks) {
    for (char16_t c : marks)
        if (text.find(c) != WStr::npos) return true;
    return false;
}

int64_t clampToI32(int64_t v) {
    return std::clamp<int64_t>(v, INT32_MIN, INT32_MAX);
}

// capacity / weight + 1 units; no limit (INT32_MAX) for a weightless unit.
int64_t loadLimitUnits(int32_t capacity, int32_t weight) {
    // For capacity 1000 g and weight 300 g: 1000 / 300 + 1 = 4 units, the foot unit and the three
    // it bears.
    if (weight <= 0) return INT32_MAX;
    return int64_t{capacity} / weight + 1;
}

// Narrows height to int16 and weight to int32 with static_cast; counts and bearing stay empty for
// the caller to set.
EyStack columnOf(int64_t height, int64_t weight) {
    EyStack s;
    s.height = static_cast<int16_t>(height);
    s.weight = static_cast<int32_t>(weight);
    return s;
}

// The column on top of base with k more units of sub-unit u.
EyStack toppedBy(const EyStack& base, const EySubUnit& u, int k) {
    // Counts and bearing are copied from base, so the foot of the topped column stays the base's
    // bearing step; only the count of u's step grows by k.
    EyStack s = columnOf(base.height + int64_t{k} * u.height, base.weight + int64_t{k} * u.weight);
    s.counts = base.counts;
    s.bearing = base.bearing;
    VariantCounts::add(s.counts, u.pieces, static_cast<int8_t>(k));
    return s;
}

// k = 0 checks base alone; the weight bound is the 30 t column limit, not the unit's capacity.
bool fits(const EyStack& base, const EySubUnit& u, int k, int16_t heightLimit) {
    return base.height + int64_t{k} * u.height <= heightLimit &&
           base.weight + int64_t{k} * u.weight <= kEyColumnWeightLimit;
}

}  // namespace

// ---- Split rule texts --------------------------------------------------------

std::map<std::pair<int32_t, int32_t>, WStr> splitSpecParts(const WStr& text) {
    // Without any of the four separators the whole text is one part, so "2+3" parses as a single
    // pair.
    std::vector<WStr> parts;
    if (hasAny(text, {u',', u';', u'\uFF0C', u'\uFF1B'}))
        parts = splitTextParts(text);
    else
        parts = {text};
    std::map<std::pair<int32_t, int32_t>, WStr> out;
    for (const WStr& part : parts) {
        // parsePlusPair packs the pair: a in the low 32 bits, b in the high 32 bits.
        const auto pair = static_cast<uint64_t>(parsePlusPair(part));
        const auto a = static_cast<int32_t>(static_cast<uint32_t>(pair));
        const auto b = static_cast<int32_t>(static_cast<uint32_t>(pair >> 32));
        out[{a, b}] = part;
    }
    return out;
}

std::vector<int32_t> divideByGcd(const std::vector<int32_t>& values) {
    // A zero gcd leaves the values as they are, so nothing is divided by zero.
    const int32_t g = gcdOfAll(values);
    std::vector<int32_t> out = values;
    if (g != 0)
        for (int32_t& v : out) v /= g;
    return out;
}

std::vector<uint8_t> variantsFromName(const WStr& name) {
    // A rule without "+" is one number n: the single raw step n, which the constructor widens to
    // steps 1..n; n outside 1..255 is refused.
    if (name.find(u'+') == WStr::npos) {
        const int32_t n = toInt(name);
        if (n < 1 || n > 255) refuseRule(name);
        return {static_cast<uint8_t>(n)};
    }
    const auto parts = splitSpecParts(name);
    std::set<int32_t> s;
    // Collects the larger number of each part and the sum of the first part (smallest a), then
    // divides by the common divisor. "2+3" gives {3, 5}, gcd 1; "2+2" gives {2, 4}, reduced to {1,
    // 2}.
    for (const auto& [ab, text] : parts) s.insert(std::max(ab.first, ab.second));
    const auto& first = parts.begin()->first;
    s.insert(first.first + first.second);
    const std::vector<int32_t> m = divideByGcd(std::vector<int32_t>(s.begin(), s.end()));
    for (int32_t v : m)
        if (v < 1 || v > 255) refuseRule(name);
    const auto h = static_cast<uint8_t>(m.back());
    // Small totals keep only the full step: a largest value below 4, or 4 or 5 with three values.
    // "2+2" gives {2}, which the constructor widens to steps 1 and 2.
    if (h < 4) return {h};
    if (h < 6 && m.size() == 3) return {h};
    return std::vector<uint8_t>(m.begin(), m.end());
}

std::vector<uint8_t> variantClosure(const std::vector<uint8_t>& steps) {
    std::set<uint8_t> out;
    if (steps.empty()) return {};
    // a is the last step; each step q adds itself and, when smaller, its complement a - q. {3, 5}
    // gives 3 and 2, then 5: {2, 3, 5}.
    const uint8_t a = steps.back();
    for (uint8_t q : steps) {
        if (q != 0) out.insert(q);
        if (a > q) out.insert(static_cast<uint8_t>(a - q));
    }
    return std::vector<uint8_t>(out.begin(), out.end());
}

std::vector<uint8_t> halfUpPieces(const std::vector<EySubUnit>& subUnits) {
    std::vector<uint8_t> out;
    if (subUnits.empty()) return out;
    // f is the last sub-unit's pieces; pieces 2, 3, 6 give {3, 6}.
    const int f = subUnits.back().pieces;
    for (const EySubUnit& u : subUnits)
        if (2 * int{u.pieces} >= f) out.push_back(u.pieces);
    return out;
}

// ---- Ey ----------------------------------------------------------------------

Ey::Ey(int32_t ncp_, int16_t height_, int32_t weight_, int32_t capacity_, int16_t baseHeight_,
       int32_t baseWeight_, const WStr& name_, const std::vector<EySubUnit>& subUnits_)
    : ncp(ncp_), height(height_), weight(weight_), capacity(capacity_), baseHeight(baseHeight_),
      baseWeight(baseWeight_) {
    if (height < 1) throw std::invalid_argument("unit height must be at least 1 mm");
    std::vector<uint8_t> steps;
    std::vector<uint8_t> raw;
    if (subUnits_.empty()) {
        name = name_;
        // nq is the last raw step and piecesPerStep truncates: ncp 10 with nq 3 gives 3 pieces per
        // step.
        raw = variantsFromName(name);
        nq = raw.back();
        piecesPerStep = ncp / nq;
        if (raw.size() >= 2) {
            steps = variantClosure(raw);
        } else {
            for (int v = 1; v <= nq; ++v) steps.push_back(static_cast<uint8_t>(v));
        }
    } else {
        subUnits = subUnits_;
        // With one or two sub-units both numbers of the name are sub-unit 0's pieces; the second
        // comes from sub-unit 1 only when there are more than two.
        const size_t second = subUnits.size() <= 2 ? 0 : 1;
        name = intText(subUnits[0].pieces, false, 1) + u" + " + intText(subUnits[second].pieces, false, 1);
        // Each sub-unit's pieces become one step in the given order, while rawSteps keeps only the
        // half-up pieces, which take part in interning.
        nq = subUnits.back().pieces;
        if (nq == 0) refuseRule(name);
        piecesPerStep = ncp / nq;
        raw = halfUpPieces(subUnits);
        for (const EySubUnit& u : subUnits) steps.push_back(u.pieces);
    }
    if (steps.empty()) throwInvalidVectorSubscript();
    // For each consecutive pair s, t, the indices s..t-1 get s; indices below the first step and
    // from the last step on stay 0. Steps {2, 3, 5} with nq 5 give 0, 0, 2, 3, 3, 0.
    std::vector<uint8_t> floorStep(size_t{nq} + 1, 0);
    for (size_t i = 0; i + 1 < steps.size(); ++i) {
        const uint8_t s = steps[i], t = steps[i + 1];
        for (int k = s; k < t && k <= nq; ++k) floorStep[static_cast<size_t>(k)] = s;
    }
    variants.nq = nq;
    variants.steps = steps;
    variants.stepCount = static_cast<uint8_t>(steps.size() % 256);
    variants.floorStep = std::move(floorStep);
    variants.rawSteps = raw;
    if (subUnits.empty()) {
        // Every step needs its byStep record here, since buildStackTable looks up the full step
        // and the first partial steps by their pieces.
        for (uint8_t v : steps) byStep[v] = EySubUnit{variantHeight(v), static_cast<uint32_t>(variantWeight(v)), v};
    } else {
        for (const EySubUnit& u : subUnits) byStep[u.pieces] = u;
    }
    // Must come last: it reads variants.steps and byStep, both set just above.
    stackTable = buildStackTable(*this, kEyStackTableHeight);
}

EySubUnit Ey::gSubUnit(uint8_t step) const {
    for (const EySubUnit& u : subUnits)
        if (u.pieces == step) return u;
    debugLog(u"invalid ncp passed in Ey::gSubUnit");
    if (!subUnits.empty()) return subUnits.front();
    return EySubUnit{variantHeight(step), static_cast<uint32_t>(variantWeight(step)), step};
}

int16_t Ey::variantHeight(uint8_t v) const {
    if (!subUnits.empty()) return gSubUnit(v).height;
    // Height 1200, base 150, nq 5, v 2: 1050 * 2 / 5 = 420, so 570 mm; v = nq gives the full
    // height.
    const int32_t rise = (int32_t{height} - baseHeight) * v / nq;
    return static_cast<int16_t>(baseHeight + rise);
}

int32_t Ey::variantWeight(uint8_t v) const {
    if (!subUnits.empty()) return static_cast<int32_t>(gSubUnit(v).weight);
    // The 64-bit product keeps v times the load weight from overflowing before the division by nq.
    return static_cast<int32_t>(baseWeight + int64_t{v} * (int64_t{weight} - baseWeight) / nq);
}

uint64_t Ey::variantKey(uint8_t v) const {
    // Bits 52 and up hold the height, bits 26 to 51 the weight's low 26 bits and bits 0 to 25 the
    // capacity's, so a weight or capacity of 2^26 g or more loses its high bits in the key.
    const uint64_t h = static_cast<uint64_t>(static_cast<int64_t>(variantHeight(v)));
    const uint64_t w = static_cast<uint64_t>(static_cast<uint32_t>(variantWeight(v))) & kLow26;
    const uint64_t c = capacity == kEyNoCapacityLimit ? kLow26 : static_cast<uint64_t>(static_cast<uint32_t>(capacity)) & kLow26;
    return h << 52 | w << 26 | c;
}

uint8_t Ey::variantOfHeight(uint8_t v, int16_t h) const {
    if (variantHeight(v) < h) return 0;
    for (int s = v; s >= 1; --s)
        if (variantHeight(static_cast<uint8_t>(s)) == h) return static_cast<uint8_t>(s);
    return 0;
}

std::vector<uint8_t> Ey::gHalfUpVariants() const {
    const std::vector<uint8_t>& steps = variants.steps;
    std::vector<uint8_t> out;
    if (steps.empty()) return out;
    // The last step, the full unit, is left out. Steps {2, 3, 5} with nq 5: 2 * 2 < 5 drops 2, 2 *
    // 3 >= 5 keeps 3, giving {3}.
    for (size_t i = 0; i + 1 < steps.size(); ++i)
        if (2 * int{steps[i]} >= int{nq}) out.push_back(steps[i]);
    return out;
}

uint8_t Ey::ncpWithin(int32_t weightLimit, int16_t heightLimit) const {
    if (!subUnits.empty()) {
        // Sub-units are tried from the last backward, so the answer is the last one in list order
        // that fits both limits.
        for (auto it = subUnits.rbegin(); it != subUnits.rend(); ++it)
            if (it->height <= heightLimit && int64_t{it->weight} <= weightLimit) return it->pieces;
        return 0;
    }
    if (weightLimit >= weight && heightLimit >= height) return nq;
    // Steps that fit each limit: the load between the base and the full unit
    // grows in proportion to the step. A limit below the base admits none;
    // where the load adds nothing (equal figures) every step fits the limit.
    const auto stepsWithin = [this](int64_t limit, int64_t base, int64_t full) -> int64_t {
        if (limit < base) return 0;
        if (full <= base) return nq;
        return std::min<int64_t>((limit - base) * nq / (full - base), nq);
    };
    const int64_t byHeight = stepsWithin(heightLimit, baseHeight, height);
    const int64_t byWeight = stepsWithin(weightLimit, baseWeight, weight);
    // Height 1200, base 150, nq 5, steps 1..5, heightLimit 800 and a weight limit at or above the
    // full weight: by height (800 - 150) * 5 / 1050 = 3, by weight 5, floorStep[3] = 3.
    return variants.floorStep[static_cast<size_t>(std::min(byHeight, byWeight))];
}

int32_t Ey::maxStack(int16_t heightLimit) const {
    // The constructor refuses heights below 1 mm, so heightLimit / height never divides by zero.
    return static_cast<int32_t>(std::min<int64_t>(loadLimitUnits(capacity, weight), heightLimit / height));
}

int32_t Ey::maxStackWithin(int16_t heightLimit, int32_t weightLimit) const {
    // A weightless type skips the weight bound and has INT32_MAX as load limit, so height alone
    // decides.
    int64_t n = std::min<int64_t>(heightLimit / height, loadLimitUnits(capacity, weight));
    if (weight > 0) n = std::min<int64_t>(n, weightLimit / weight);
    return static_cast<int32_t>(n);
}

int32_t Ey::stackCountOn(int16_t h, int32_t w, int16_t roomHeight, int32_t roomLoad) const {
    // h <= 0 takes no bound from height; w <= 0 takes none from load either.
    const int64_t byHeight = h > 0 ? roomHeight / h : INT32_MAX;
    if (w <= 0) return static_cast<int32_t>(byHeight);
    const int64_t byCapacity = int64_t{capacity} / w + 1;
    // byCapacity counts the foot unit and what it bears; the room load caps it below that.
    // Capacity 1000 g, w 300 g: byCapacity 4; roomLoad 1000 < 1200 gives 3, roomLoad 1500 gives 4.
    const int64_t byLoad = roomLoad < byCapacity * w ? roomLoad / w : byCapacity;
    return static_cast<int32_t>(std::min(byHeight, byLoad));
}

int32_t Ey::stackCountOn(const EyStack& unit, int16_t roomHeight, int32_t roomLoad) const {
    return stackCountOn(unit.height, unit.weight, roomHeight, roomLoad);
}

std::pair<int16_t, int32_t> Ey::stackRoom(const EyStack& stack, int16_t heightLimit, int32_t weightLimit) const {
    const auto it = byStep.find(stack.bearing);
    if (it == byStep.end()) throwInvalidMapKey();
    // stack.weight minus the bearing step's weight is the load already on the foot unit, so the
    // second bound is the capacity left to it; both bounds are taken in 64 bits and clamped to
    // int32.
    const int64_t byLimit = int64_t{weightLimit} - stack.weight;
    const int64_t byCapacity = int64_t{it->second.weight} + capacity - stack.weight;
    return {static_cast<int16_t>(heightLimit - stack.height), static_cast<int32_t>(clampToI32(std::min(byLimit, byCapacity)))};
}

std::map<std::pair<int32_t, int32_t>, WStr> Ey::splitParts() const { return splitSpecParts(name); }

// ---- Stack table ---------------------------------------------------------------

std::vector<EyStack> Ey::columnSteps(const EySubUnit& unit, int16_t heightLimit) {
    std::vector<EyStack> out;
    // Stops at the first count past the height limit or 30 t; each record holds n units of the
    // step and bears on that step.
    for (int n = 1; n <= 127; ++n) {
        const int64_t h = int64_t{n} * unit.height;
        const int64_t w = int64_t{n} * unit.weight;
        if (h > heightLimit || w > kEyColumnWeightLimit) break;
        EyStack s = columnOf(h, w);
        VariantCounts::set(s.counts, unit.pieces, n);
        s.bearing = unit.pieces;
        out.push_back(s);
    }
    return out;
}

// The columns start from 1..n full units. By the number of steps: a unit
// type that does not split keeps them; with one partial step, one lone
// partial unit joins, and every full column is topped by one partial unit
// (the tallest only when that unit still fits); with two or more, the
// columns of the first and of the second partial step alone join, and every
// full column topped by any numbers of the two partial units that fit. The
// empty column is added and the list sorted by height, weight and counts.
EyStackTable Ey::buildStackTable(const Ey& ey, int16_t heightLimit) {
    const auto full = ey.byStep.find(ey.nq);
    if (full == ey.byStep.end()) throwInvalidMapKey();
    const std::vector<EyStack> fullColumns = columnSteps(full->second, heightLimit);
    std::vector<EyStack> stacks = fullColumns;
    const std::vector<uint8_t>& steps = ey.variants.steps;
    // partials counts the steps below the full one; only steps[0] and steps[1] are combined with
    // full columns.
    const size_t partials = steps.size() - 1;
    if (partials == 1) {
        const EySubUnit& p = ey.byStep.at(steps[0]);
        const std::vector<EyStack> lone = columnSteps(p, heightLimit);
        if (!lone.empty()) stacks.push_back(lone.front());
        for (size_t i = 0; i < fullColumns.size(); ++i) {
            const bool tallest = i + 1 == fullColumns.size();
            if (!tallest || fits(fullColumns[i], p, 1, heightLimit)) stacks.push_back(toppedBy(fullColumns[i], p, 1));
        }
    } else if (partials >= 2) {
        const EySubUnit& first = ey.byStep.at(steps[0]);
        const EySubUnit& second = ey.byStep.at(steps[1]);
        for (const EyStack& s : columnSteps(first, heightLimit)) stacks.push_back(s);
        for (const EyStack& s : columnSteps(second, heightLimit)) stacks.push_back(s);
        for (const EyStack& column : fullColumns) {
            // a counts second-step units over the full column, b first-step units over those; each
            // loop stops at the first count that no longer fits, and a = b = 0 is the plain full
            // column, already listed.
            for (int a = 0; a <= 127 && fits(column, second, a, heightLimit); ++a) {
                const EyStack withSecond = toppedBy(column, second, a);
                for (int b = 0; b <= 127 && fits(withSecond, first, b, heightLimit); ++b) {
                    if (a == 0 && b == 0) continue;
                    stacks.push_back(b == 0 ? withSecond : toppedBy(withSecond, first, b));
                }
            }
        }
    }
    // The empty column (height 0, weight 0, bearing 0) sorts first.
    stacks.push_back(EyStack{});
    std::sort(stacks.begin(), stacks.end(), [](const EyStack& a, const EyStack& b) {
        if (a.height != b.height) return a.height < b.height;
        if (a.weight != b.weight) return a.weight < b.weight;
        return VariantCounts::less(a.counts, b.counts);
    });
    EyStackTable table;
    table.stacks = std::move(stacks);
    // emplace keeps the first index for counts seen twice, so equal counts map to the lowest
    // column in sorted order.
    for (uint32_t i = 0; i < table.stacks.size(); ++i) table.indexOfCounts.emplace(table.stacks[i].counts, i);
    return table;
}

// ---- EyMaster ------------------------------------------------------------------

int32_t EyMaster::intern(int32_t ncp, int16_t height, int32_t weight, int32_t capacity, int16_t baseHeight,
                         int32_t baseWeight, const WStr& name, const std::vector<EySubUnit>& subUnits) {
    // Raw steps come first, so a bad rule throws here before anything is appended; the name itself
    // is not compared.
    const std::vector<uint8_t> raw = subUnits.empty() ? variantsFromName(name) : halfUpPieces(subUnits);
    // A linear scan: each intern compares against every type held so far.
    for (size_t i = 0; i < eys.size(); ++i) {
        const Ey& e = eys[i];
        if (e.ncp == ncp && e.height == height && e.weight == weight && e.capacity == capacity &&
            e.baseHeight == baseHeight && e.baseWeight == baseWeight && e.variants.rawSteps == raw &&
            e.subUnits == subUnits)
            return static_cast<int32_t>(i);
    }
    eys.emplace_back(ncp, height, weight, capacity, baseHeight, baseWeight, name, subUnits);
    return static_cast<int32_t>(eys.size() - 1);
}

void EyMaster::clear() { eys.clear(); }

// Counts sizeof(Ey) per type only, not the heap storage of its vectors and maps.
int64_t EyMaster::memoryBytes() const { return static_cast<int64_t>(eys.size() * sizeof(Ey)); }

// ---- Counted points --------------------------------------------------------------

CountHeight combineCountHeights(const std::vector<CountHeight>& list) {
    if (list.empty()) return {};
    if (list.size() == 1) return list.front();
    // (2, 100) and (1, 130): n 3, sum 330, height 110.
    int64_t n = 0, sum = 0;
    for (const CountHeight& c : list) {
        n += c.count;
        sum += int64_t{c.count} * c.height;
    }
    if (n == 0) return {};
    return {static_cast<int32_t>(n), static_cast<int16_t>(sum / n)};
}

namespace {
int16_t roundedMean(int64_t sum, int64_t n) {
    // llround rounds half away from zero; the only caller passes n > 0.
    return static_cast<int16_t>(std::llround(static_cast<double>(sum) / static_cast<double>(n)));
}
}  // namespace

CountXzy combineCountXzy(const std::vector<CountXzy>& list) {
    if (list.empty()) return {};
    if (list.size() == 1) return list.front();
    int64_t n = 0, sx = 0, sz = 0, sy = 0;
    for (const CountXzy& c : list) {
        n += c.count;
        sx += int64_t{c.count} * c.x;
        sz += int64_t{c.count} * c.z;
        sy += int64_t{c.count} * c.y;
    }
    if (n == 0) return {};
    return {static_cast<int32_t>(n), roundedMean(sx, n), roundedMean(sz, n), roundedMean(sy, n)};
}

CountXzy stackCentre(const Cuboid& cuboid, int32_t a, int32_t b, int32_t c) {
    const int32_t dy = cuboid.y1 - cuboid.y0;
    CountXzy out;
    out.count = a;
    out.x = static_cast<int16_t>((cuboid.x0 + cuboid.x1) / 2);
    out.z = static_cast<int16_t>((cuboid.z0 + cuboid.z1) / 2);
    if (a <= 0) {
        out.y = static_cast<int16_t>(cuboid.y0 + dy / 2);
        return out;
    }
    // dy 1000, a 3, b 1, c 400: 400 + 1600 * 2 = 3600, over 6 gives y0 + 600, the mean of one
    // centre at 200 and two at 800.
    const int64_t num = int64_t{b} * c + (2 * int64_t{dy} - c) * (int64_t{a} - b);
    out.y = static_cast<int16_t>(cuboid.y0 + num / (2 * int64_t{a}));
    return out;
}

uint8_t Ey::countForHeight(uint8_t offered, int16_t height) const {
    // Starts at min(offered, nq), so an offer above nq is searched from the full unit down.
    for (int s = std::min<int>(offered, nq); s >= 1; --s)
        if (variantHeight(static_cast<uint8_t>(s)) == height) return static_cast<uint8_t>(s);
    return 0;
}
