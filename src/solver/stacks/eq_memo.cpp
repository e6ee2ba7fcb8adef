/*
 * Builds and interns member layers. EqMember packs a member's offset and turn into one word. An Eq
 * derives three values from its member list: the envelope footprint, a top footprint when all
 * members are equally high, and the net height. EqMemo keeps each distinct list once in paged
 * records, so references from at() stay valid as it grows, and looks lists up by a hash index
 * before appending. jeq 0 is the empty layer only once reset has run. shiftedInto builds a fresh
 * Eq that is not interned.
 */
#include "solver/stacks/eq_memo.h"

#include <algorithm>

#include "core/box_sets.h"
#include "core/intern.h"
#include "core/std_errors.h"
#include "core/text.h"
#include "solver/stacks/d_master.h"
#include "solver/stacks/element_ops.h"
#include "solver/stacks/ep_memo.h"

EqMemo theEqMemo;

// The low 14 bits are shifted up by 2 into a 16-bit value and shifted back arithmetically, which
// sign-extends bit 13: bits 0x3FFF read as -1 and 0x1FFF as 8191, so x spans -8192..8191.
int16_t EqMember::x() const { return static_cast<int16_t>(static_cast<int16_t>((pos & 0x3FFF) << 2) >> 2); }

int16_t EqMember::z() const { return static_cast<int16_t>((pos >> 14) & 0xFFFF); }

uint32_t EqMember::makePos(int x, int z, uint8_t turn) {
    // Each field is masked to its width, so an offset out of range wraps: x 8192 is stored as
    // 0x2000 and reads back as -8192. A turn above 1 sets bit 31, which rect() refuses.
    return (static_cast<uint32_t>(x) & 0x3FFF) | (static_cast<uint32_t>(z) & 0xFFFF) << 14 | uint32_t{turn} << 30;
}

Rect4 EqMember::rect() const {
    // A turn of 2 or 3 has bit 31 set and throws before any footprint is looked up.
    if (pos >> 31) throwInvalidArraySubscript();
    const Xz size = theDMaster.get(static_cast<uint32_t>(gJjeJdBase(jje))).extentIn(turn());
    return Rect4(x(), z(), x() + size.x, z() + size.z);
}

Eq::Eq(const std::vector<EqMember>& list) : members(list) {
    if (members.empty()) return;
    const Rect4 env = envelope();
    jdBase = footprintJd(env.size());
    const int16_t h0 = gJjeHeight(members[0].jje);
    // jdTop is set only when every member has the first member's height; otherwise it stays -1.
    if (std::all_of(members.begin(), members.end(), [h0](const EqMember& m) { return gJjeHeight(m.jje) == h0; }))
        jdTop = footprintJd(largestCoveredRect(memberRects()).size());
    int64_t net = 0;
    for (const EqMember& m : members) net += gJjeNetVolume(m.jje);
    // Integer division truncates: a net volume of 1,200,000,000 mm3 over an envelope of 1,200,000
    // mm2 gives 1000. A zero area gives 0 instead of dividing.
    netHeight = env.area() == 0 ? 0 : static_cast<int16_t>(net / env.area());
}

Rect4 Eq::envelope() const {
    if (members.empty()) return Rect4();
    return Rect4::bounds(memberRects());
}

std::vector<Rect4> Eq::memberRects() const {
    std::vector<Rect4> out;
    out.reserve(members.size());
    for (const EqMember& m : members) out.push_back(m.rect());
    return out;
}

int32_t Eq::footprintJd(Xz size) const {
    const int16_t l = std::max(size.x, size.z);
    const int16_t w = std::min(size.x, size.z);
    // Example: a 1200 x 800 size gives l 1200, w 800, and set 1 unless every member allows both
    // upright turns, in which case set 3.
    const OrientSet set = qAllBothUpright() ? OrientSet(3) : size.x >= size.z ? OrientSet(1) : OrientSet(2);
    return static_cast<int32_t>(theDMaster.internForEq(l, w, set));
}

bool Eq::qAllBothUpright() const {
    return std::all_of(members.begin(), members.end(), [](const EqMember& m) {
        return theDMaster.get(static_cast<uint32_t>(gJjeJdBase(m.jje))).orients.hasBothUpright();
    });
}

Eq Eq::shiftedInto(Xz extent, Corner corner) const {
    const Rect4 env = envelope();
    // A layer that is empty, or wider or deeper than the extent, yields a blank Eq with placed
    // false and jdBase -1.
    if (members.empty() || extent.x < env.dx() || extent.z < env.dz()) {
        Eq refused;
        refused.placed = false;
        return refused;
    }
    // A nonzero xSide moves the envelope's x1 onto extent.x, otherwise x0 goes to 0. Example:
    // extent 2400 with an envelope from 100 to 1300 gives dx 1100. zSide 2 moves z0 to 0; any
    // other zSide moves z1 to the far edge.
    const int dx = corner.xSide != 0 ? extent.x - env.x1 : -env.x0;
    const int dz = corner.zSide == 2 ? -env.z0 : extent.z - env.z1;
    std::vector<EqMember> moved = members;
    for (EqMember& m : moved) m.pos = EqMember::makePos(m.x() + dx, m.z() + dz, m.turn());
    // Rebuilding through the constructor recomputes jdBase, jdTop and netHeight for the moved
    // members.
    return Eq(moved);
}

size_t EqMemo::ListHash::operator()(const std::vector<EqMember>& v) const {
    uint64_t h = 0;
    for (const EqMember& m : v)
        h ^= (h << 6) + (h >> 2) + 0x9e3779b9ull + fnv1a64(uint64_t{m.pos} << 32 | m.jje, 8);
    return h;
}

uint32_t EqMemo::intern(const std::vector<EqMember>& members) {
    if (auto it = index_.find(members); it != index_.end()) return it->second;
    // The new jeq is the record count before the append, so ids run densely from 0.
    const auto jeq = static_cast<uint32_t>(records_.count());
    records_.append(Eq(members));
    index_.emplace(members, jeq);
    if (theCacheFamilies.enabled)
        theCacheFamilies.note("theEqMemo", u"jeq=" + intText64(jeq, false, 1) + u" nPlaced=" +
                                               intText64(static_cast<int64_t>(members.size()), false, 1));
    return jeq;
}

void EqMemo::reset() {
    records_.clear();
    // Reserving 1000 records allocates one whole page of 4096.
    records_.reserve(1000);
    index_.clear();
    // The empty list is indexed to record 0, so interning an empty list returns 0 without
    // appending.
    records_.append(Eq());
    index_.emplace(std::vector<EqMember>{}, 0);
}

int64_t EqMemo::memBytes() const {
    // The byte count is an estimate built from fixed per-item sizes (records, pages, members,
    // buckets), not a measured size.
    int64_t bytes = static_cast<int64_t>(records_.count()) * 40 + static_cast<int64_t>(records_.pageCount()) * 8 + 64;
    for (uint64_t i = 0; i < records_.count(); ++i) bytes += 8 * static_cast<int64_t>(records_[i].members.size());
    return bytes + static_cast<int64_t>(index_.bucket_count()) * 8;
}
