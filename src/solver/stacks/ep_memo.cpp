/*
 * Builds and interns vertical stacks. The Ep constructor takes its packed word and base footprint
 * from the first element and passes each later one through stackOn, which adds up height and
 * weight, narrows the capacity left on top and may drop footprint turns; netHeight comes last,
 * from the final footprint. EpMemo::intern looks the list up in index_ and appends a record only
 * on a miss, so equal lists share one jep; reset bumps the generation, clears both stores and
 * re-interns the empty list.
 */
#include "solver/stacks/ep_memo.h"

#include <stdexcept>

#include "config/settings.h"
#include "core/intern.h"
#include "core/std_errors.h"
#include "core/text.h"
#include "solver/stacks/d_master.h"
#include "solver/stacks/element_ops.h"

EpMemo theEpMemo;

uint64_t fnv1a64(uint64_t v, int bytes) {
    uint64_t h = 0xcbf29ce484222325ull;
    for (int i = 0; i < bytes; ++i) {
        h ^= (v >> (8 * i)) & 0xFF;
        h *= 0x100000001b3ull;
    }
    return h;
}

namespace {

int64_t capacityOf(Jje e) { return clampCapacity26(gJjeTopLoad(e)); }

// Height is clamped to 12 bits and shifted to bit 52, weight is masked with kPackedField26 into
// the bits from 26 up, and capacity fills the low 26 bits after clamping.
uint64_t wordOf(int64_t height, int64_t weight, int64_t capacity) {
    return uint64_t(clampHeight12(height)) << 52 | (uint64_t(weight) & kPackedField26) << 26 |
           uint64_t(clampCapacity26(capacity));
}

// Orientation c of a D's footprint list, refusing codes past 1.
uint8_t floorOrient(uint8_t o) {
    // A lying turn therefore makes the forklift alignment throw instead of being passed over.
    if (o > 1) throwInvalidArraySubscript();
    return o;
}

// The z count of an nL x nW grid lying in orientation c.
uint32_t zCount(const D& d, uint8_t c) { return c == 0 ? d.nW() : d.nL(); }

}  // namespace

Ep::Ep(const std::vector<Jje>& list) {
    if (list.empty()) return;
    const Jje first = list[0];
    elements.push_back(first);
    word = wordOf(gJjeHeight(first), gJjeWeight(first), capacityOf(first));
    jdBase = gJjeJdBase(first);
    for (size_t i = 1; i < list.size(); ++i) stackOn(list[i]);
    int64_t net = 0;
    for (Jje e : elements) net += gJjeNetVolume(e);
    const int32_t area = jdBase < 0 ? 0 : theDMaster.get(static_cast<uint32_t>(jdBase)).area;
    // Integer division by the final footprint's area: net volume 2,400,000 over area 1,200 gives
    // 2000; an empty footprint (jdBase -1) gives area 0 and netHeight 0.
    netHeight = area == 0 ? 0 : static_cast<int16_t>(net / area);
}

void Ep::stackOn(Jje e) {
    elements.push_back(e);
    const int32_t height = gHeightOfPacked(word) + gJjeHeight(e);
    const int64_t weight = int64_t{gWeightOfPacked(word)} + gJjeWeight(e);
    // Example: capacity 500 below and e weighing 120 with its own capacity 300 give min(300, 380)
    // = 300; wordOf holds a negative result at 0.
    const int64_t capacity = std::min(capacityOf(e), int64_t{gTopLoadOfPacked(word)} - gJjeWeight(e));
    word = wordOf(height, weight, capacity);
    if (jdBase < 0 || gJjeJdBase(e) < 0) return;  // an empty stack has no footprint

    const D& eBase = theDMaster.get(static_cast<uint32_t>(gJjeJdBase(e)));
    const D& base = theDMaster.get(static_cast<uint32_t>(jdBase));
    // When the base can stand in either upright turn but e cannot, only the base turns whose
    // extent covers e's first footprint extent are kept.
    if (base.orients.hasBothUpright() && !eBase.orients.hasBothUpright() && !eBase.fpList.empty()) {
        const Xz need = eBase.fpList.front().extent;
        OrientSet kept;
        for (const FootprintItem& item : base.fpList)
            if (Xz::covers(item.extent, need)) kept.add(item.orient);
        jdBase = static_cast<int32_t>(theDMaster.withOrientSet(base, kept));
    }
    if (theSettings.q_ebgen_forklift_base_then_upper) {
        const D& p = theDMaster.get(static_cast<uint32_t>(jdBase));
        const D& q = theDMaster.get(static_cast<uint32_t>(gJjeJdBase(e)));
        OrientSet kept;
        for (const FootprintItem& pc : p.fpList) {
            const uint8_t c = floorOrient(pc.orient);
            for (const FootprintItem& qv : q.fpList) {
                const uint8_t v = floorOrient(qv.orient);
                // Turn c stays when some turn v of e fits inside it with the same z count: a 2 x 3
                // base in turn 0 has 3 along z, matching a 3 x 1 grid in turn 1. No turn kept
                // leaves jdBase as it was.
                if (Xz::covers(p.extentIn(c), q.extentIn(v)) && zCount(p, c) == zCount(q, v)) {
                    kept.add(c);
                    break;
                }
            }
        }
        if (!kept.isEmpty()) jdBase = static_cast<int32_t>(theDMaster.withOrientSet(p, kept));
    }
}

int32_t Ep::unitCount() const {
    int32_t n = 0;
    for (Jje e : elements) n += gJjeUnitCount(e);
    return n;
}

int32_t Ep::topJdBase() const { return elements.empty() ? -1 : gJjeJdBase(elements.back()); }

int16_t Ep::heightUpTo(size_t k) const {
    int16_t h = 0;
    for (size_t i = 0; i <= k && i < elements.size(); ++i) h = static_cast<int16_t>(h + gJjeHeight(elements[i]));
    return h;
}

int32_t Ep::topDd() const {
    if (elements.empty()) return -1;
    return static_cast<int32_t>(theDMaster.get(static_cast<uint32_t>(topJdBase())).jdd);
}

bool Ep::qUniformBase() const {
    for (Jje e : elements)
        if (gJjeJdBase(e) != gJjeJdBase(elements.front())) return false;
    return true;
}

// Height and weight are checked first; a stack without a footprint then fits any floor, otherwise
// one footprint turn must fit within x and z.
bool Ep::fitsSpace(const L3v& space) const {
    if (space.y < gHeightOfPacked(word) || space.v < gWeightOfPacked(word)) return false;
    if (jdBase < 0) return true;
    for (const FootprintItem& item : theDMaster.get(static_cast<uint32_t>(jdBase)).fpList)
        if (item.extent.x <= space.x && item.extent.z <= space.z) return true;
    return false;
}

std::vector<WStr> Ep::topChecks() const { return ::topChecks(elements); }

std::vector<WStr> topChecks(const std::vector<Jje>& elements) {
    std::vector<WStr> out;
    if (elements.size() < 2) return out;
    // above starts at the whole weight and loses each element's own weight before its check, so it
    // is the weight resting on it: weights 100, 80, 50 give 130, then 50.
    int64_t above = 0;
    for (Jje e : elements) above += gJjeWeight(e);
    for (size_t i = 0; i + 1 < elements.size(); ++i) {
        const Jje e = elements[i];
        above -= gJjeWeight(e);
        const WStr where = u" " + jjeKindLetter(jjeKind(e)) + intText64(static_cast<int64_t>(i + 1), false, 1);
        if (gJjeTopLoad(e) < above) out.push_back(where + u"\u4E0A\u8D85\u91CD");  // 上超重
        const D& lower = theDMaster.get(static_cast<uint32_t>(gJjeJdBase(e)));
        const D& upper = theDMaster.get(static_cast<uint32_t>(gJjeJdBase(elements[i + 1])));
        if (!lower.qCovers(upper)) out.push_back(where + u"\u4E0A\u8D85\u957F\u6216\u5BBD");  // 上超长或宽
    }
    return out;
}

size_t EpMemo::ListHash::operator()(const std::vector<Jje>& v) const {
    uint64_t h = 0;
    for (Jje x : v) h ^= (h << 6) + (h >> 2) + 0x9e3779b9ull + fnv1a64(x, 4);
    return h;
}

uint32_t EpMemo::intern(const std::vector<Jje>& elements) {
    if (auto it = index_.find(elements); it != index_.end()) return it->second;
    // The new jep is the record count before the append, so each jep indexes its own record.
    const auto jep = static_cast<uint32_t>(records_.count());
    records_.append(Ep(elements));
    index_.emplace(elements, jep);
    if (theCacheFamilies.enabled) {
        WStr text = u"jep=" + intText64(jep, false, 1) + u" njje=" + intText64(int64_t(elements.size()), false, 1);
        for (size_t i = 0; i < elements.size() && i < 8; ++i) text += u" " + intText64(elements[i], false, 1);
        theCacheFamilies.note("theEpMemo", text);
    }
    return jep;
}

uint32_t EpMemo::internUeList(const std::vector<uint32_t>& jues) { return intern(jjeListOfUe(jues)); }

std::vector<uint32_t> EpMemo::internEachE8List(const std::vector<std::vector<uint32_t>>& lists) {
    std::vector<uint32_t> out;
    for (const auto& list : lists) out.push_back(intern(jjeListOfE8(list)));
    return out;
}

void EpMemo::reset() {
    ++generation_;
    records_.clear();
    records_.reserve(10000);
    index_.clear();
    index_.reserve(1000);
    // The generation bump lets caches keyed on it, such as EpGen's, see that old jeps are gone;
    // interning the empty list first makes it jep 0.
    intern({});
}

int64_t EpMemo::memBytes() const {
    // An estimate: 40 bytes per record, 8 per page, 64 fixed, 4 per element and 8 per index
    // bucket; 100 three-element records in one page give 5,272 before buckets.
    int64_t bytes = static_cast<int64_t>(records_.count()) * 40 + static_cast<int64_t>(records_.pageCount()) * 8 + 64;
    for (uint64_t i = 0; i < records_.count(); ++i) bytes += 4 * static_cast<int64_t>(records_[i].elements.size());
    return bytes + static_cast<int64_t>(index_.bucket_count()) * 8;
}
