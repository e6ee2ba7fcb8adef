/*
 * Keeps the table of nested footprint entries. add appends a D's plain entry, and intern sorts its
 * combinations of one or two inner footprints, then looks them up or tests and appends them. The
 * query methods read entries by id. Both appenders draw ids from theDDIdCounter, which clear
 * resets together with the entries and the index. Room flags are filled lazily through the mutable
 * entry vector whenever theDMaster's registry has grown since the last query.
 */
#include "masters/dd_master.h"

#include <algorithm>

#include "core/std_errors.h"
#include "solver/stacks/d_master.h"

DDMaster theDDMaster;
int32_t theDDIdCounter = 0;

namespace {

const D& dOf(uint32_t jd) { return theDMaster.get(jd); }

// The inner footprints and one more side by side on the outer one.
bool fitsBeside(const D& outer, const std::vector<uint32_t>& inner, const D& more) {
    if (inner.empty()) return outer.qCovers(more);
    if (inner.size() == 1) return outer.qCoversPair(dOf(inner[0]), more);
    return outer.qCoversTriple(dOf(inner[0]), dOf(inner[1]), more);
}

}  // namespace

int32_t DDMaster::add(uint32_t jd) {
    DDEntry e;
    e.outer = jd;
    entries_.push_back(std::move(e));
    return theDDIdCounter++;
}

int32_t DDMaster::intern(uint32_t outer, std::vector<uint32_t> inner) {
    // Sorting makes the key independent of argument order. Example: intern(7, {5, 3}) keys as (2,
    // 7, 3, 5); a single inner 4 keys as (1, 7, 4, 0).
    std::sort(inner.begin(), inner.end());
    if (inner.empty()) return static_cast<int32_t>(dOf(outer).jdd);
    const uint32_t n = static_cast<uint32_t>(inner.size());
    const Key key{n, outer, inner[0], n >= 2 ? inner[1] : 0u};
    if (n <= 2) {
        if (const auto it = index_.find(key); it != index_.end()) return it->second;
    }
    bool fits = false;
    if (n == 1) fits = dOf(outer).qCovers(dOf(inner[0]));
    if (n == 2) fits = dOf(outer).qCoversPair(dOf(inner[0]), dOf(inner[1]));
    // Combinations of three or more get no index entry.
    if (n > 2) return -1;  // three or more never share one floor here
    if (!fits) {
        // A misfit is stored as -1, so a repeated query returns from the index without running the
        // cover test again.
        index_[key] = -1;
        return -1;
    }
    DDEntry e;
    e.outer = outer;
    e.inner = std::move(inner);
    entries_.push_back(std::move(e));
    const int32_t id = theDDIdCounter++;
    index_[key] = id;
    return id;
}

const DDEntry& DDMaster::get(int32_t id) const {
    // Negative ids are rejected here, since the cast to size_t would turn them into huge
    // positions.
    if (id < 0) throwInvalidVectorSubscript();
    return vectorAt(entries_, static_cast<size_t>(id));
}

const D& DDMaster::outerD(int32_t id) const { return dOf(get(id).outer); }

int32_t DDMaster::freeArea(int32_t id) const {
    const DDEntry& e = get(id);
    int32_t area = dOf(e.outer).area;
    for (uint32_t jd : e.inner) area -= dOf(jd).area;
    return area;
}

std::optional<uint32_t> DDMaster::plainD(const DDEntry& entry) {
    if (!entry.inner.empty()) return std::nullopt;
    return entry.outer;
}

bool DDMaster::qRoomForMore(int32_t id) const {
    get(id);  // the index check
    DDEntry& e = entries_[static_cast<size_t>(id)];
    const std::vector<uint32_t> registered = theDMaster.eJds();
    // Flags are recomputed for the whole registry only when it has grown; a plain entry keeps
    // every flag 0 and so reports no room.
    if (e.roomFlags.size() < registered.size()) {
        e.roomFlags.resize(registered.size(), 0);
        if (!e.inner.empty()) {
            const D& outer = dOf(e.outer);
            for (size_t k = 0; k < registered.size(); ++k)
                e.roomFlags[k] = fitsBeside(outer, e.inner, dOf(registered[k])) ? 1 : 0;
        }
        e.roomForMore = std::any_of(e.roomFlags.begin(), e.roomFlags.end(), [](uint8_t f) { return f != 0; });
    }
    return e.roomForMore != 0;
}

bool DDMaster::qPairRoomForMore(uint32_t outer, const std::vector<uint32_t>& inner) {
    const int32_t id = intern(outer, inner);
    return id != -1 && qRoomForMore(id);
}

bool DDMaster::qFillsAlone(uint32_t outer, uint32_t b) {
    // Requires exactly one best fit of b on outer; after that, a combination that does not fit or
    // one with no room left counts as filling alone.
    if (dOf(outer).bestFitCount(dOf(b)) != 1) return false;
    const int32_t id = intern(outer, {b});
    return id == -1 || !qRoomForMore(id);
}

bool DDMaster::qFits(int32_t id, const D& d) const {
    const DDEntry& e = get(id);
    return fitsBeside(dOf(e.outer), e.inner, d);
}

void DDMaster::clear() {
    entries_.clear();
    if (entries_.capacity() < 40000) entries_.reserve(40000);
    index_.clear();
    theDDIdCounter = 0;
}

int64_t DDMaster::memoryBytes() const {
    const int64_t bytes = static_cast<int64_t>(entries_.size() * sizeof(DDEntry));
    // Example: 100 bytes round up to 128.
    return (bytes + 63) / 64 * 64;
}
