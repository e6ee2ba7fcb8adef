#pragma once
// Floor-state handles (jjk7) and the interning tables that hand them out.
// A handle: bits 27-31 the container spec, bit 26 doorFirst, bits 24-25 the
// table family (0 seeds, 2 Djk7 steps, 3 flatten keys), bits 4-23 the index in
// its table in order of first interning, bits 0-3 zero (a solution index 0-15
// there makes a solution reference). -1 stands for no handle.
#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/intern.h"
#include "core/text.h"
#include "solver/rows/profile.h"

using Jjk7 = uint32_t;
inline constexpr Jjk7 kNoJjk7 = 0xFFFFFFFFu;
inline constexpr uint32_t kK7TableCapacity = 0x100000;

inline constexpr Jjk7 makeJjk7(uint32_t attribute, uint8_t family, uint32_t index) {
    return (attribute & ~0x3FFFFFFu) | uint32_t{family} << 24 | index << 4;
}
inline constexpr Jjk7 jjk7WithDoorFirst(Jjk7 h, bool doorFirst) {
    return (h & ~(1u << 26)) | (doorFirst ? 1u << 26 : 0u);
}
inline constexpr uint32_t jjk7CtrSpecIndex(Jjk7 h) { return h >> 27; }
inline constexpr uint8_t jjk7Family(Jjk7 h) { return static_cast<uint8_t>((h >> 24) & 3); }
inline constexpr uint32_t k7Attribute(uint32_t jCtrSpec, bool doorFirst) {
    return ((jCtrSpec * 2) | (doorFirst ? 1u : 0u)) << 26;
}

// An interning table of one key type. Key must have a member attribute and an
// operator< for the ordered map. Value is what the handle map keeps per
// handle: a copy of the key, or a record made from it (the Djk7 table keeps
// a Frontier there). Records stay at their address until the table is
// cleared.
template <class Key, class Value = Key>
class K7Table {
public:
    K7Table(uint8_t family, const char* censusName) : family_(family), censusName_(censusName) {}

    Jjk7 intern(const Key& key) {
        const auto it = keyToHandle_.find(key);
        if (it != keyToHandle_.end()) return it->second;
        if (count_ >= kK7TableCapacity) throw std::overflow_error("K7 table exceeds the 20-bit jjk7 entry budget");
        const Jjk7 h = makeJjk7(key.attribute, family_, count_);
        if (censusName_ != nullptr && theCacheFamilies.enabled)
            theCacheFamilies.note(censusName_, utf8ToWStr("jjk70=" + std::to_string(key.attribute) +
                                                          " jjk7=" + std::to_string(h) +
                                                          " size=" + std::to_string(count_)));
        keyToHandle_.emplace(key, h);
        handleToKey_.emplace(h, Value(key));
        ++count_;
        return h;
    }
    // The record of a handle the table holds; null otherwise.
    const Value* find(Jjk7 h) const {
        const auto it = handleToKey_.find(h);
        return it == handleToKey_.end() ? nullptr : &it->second;
    }
    Value* find(Jjk7 h) {
        const auto it = handleToKey_.find(h);
        return it == handleToKey_.end() ? nullptr : &it->second;
    }
    bool contains(const Key& key) const { return keyToHandle_.find(key) != keyToHandle_.end(); }
    void clear() {
        keyToHandle_.clear();
        handleToKey_.clear();
        count_ = 0;
    }
    uint32_t count() const { return count_; }
    uint8_t family() const { return family_; }
    size_t keyEntries() const { return keyToHandle_.size(); }
    // f(handle, record) for every record, by handle.
    template <class F>
    void forEachRecord(F f) const {
        for (const auto& [h, v] : handleToKey_) f(h, v);
    }

private:
    uint8_t family_;
    const char* censusName_;
    uint32_t count_ = 0;
    std::map<Key, Jjk7> keyToHandle_;
    std::map<Jjk7, Value> handleToKey_;
};

// A seed state: one profile of a container spec and direction. Keys compare
// by attribute, then by the profile's key order under the K7 mode in force.
struct K7SeedKey {
    std::vector<Profile> profiles;
    uint32_t attribute = 0;

    K7SeedKey() = default;
    K7SeedKey(uint32_t jCtrSpec, bool doorFirst, const Profile& p)
        : profiles{p}, attribute(k7Attribute(jCtrSpec, doorFirst)) {}
    bool operator<(const K7SeedKey& other) const;
};

extern K7Table<K7SeedKey> theK7SeedTable;

// The root of an empty floor, and a seed of one profile (latching the K7 mode
// first).
Jjk7 k7Root(uint32_t jCtrSpec, bool doorFirst);
Jjk7 k7Seed(uint32_t jCtrSpec, bool doorFirst, const Profile& p);

// The profile key of a two-step border across a deck width: in mode 2 the
// border itself; in mode 3 the bands (swapped when flipped) widened by margin
// on both sides, cut into runs and normalised.
ProfileKey profileKey(const L2kBorder& border, bool flipped, int16_t width, int16_t margin);
// The run list profileKey hands to the normalisation in mode 3.
BandList profileRuns(const L2kBorder& border, bool flipped, int16_t width, int16_t margin);
