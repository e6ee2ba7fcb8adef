#pragma once
// Two memos of facts about footprints that the block model asks for again
// and again, both emptied by the global reset.
//
// theEdMemo: for a list of unit entries (an interned je list), which of
// their footprints cover which, cooked once per list (by the list's
// identity) and kept until clear().
//
// theD6Memo: extends theDMaster with the composite footprints of c x i units
// of every article-unit footprint that stay within 2650 mm across and
// 17300 mm along, and keeps their footprint items, smallest area first.
//
// Neither takes a lock; main thread only.
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

// One entry of theEdMemo.
struct Ed {
    const std::vector<uint32_t>* jes = nullptr;  // the key
    const std::vector<uint32_t>* jds = nullptr;  // ascending distinct footprints of the entries
    std::vector<uint32_t> jdPos;                 // per position of jes: its footprint's position in jds
    std::vector<std::vector<uint32_t>> jesByJd;  // per position of jds: the positions of jes on it
    std::vector<std::vector<uint32_t>> coverers; // per position of jes: positions in jds whose footprint covers it
    std::vector<uint32_t> singleCover;           // positions of jes with exactly one coverer
    std::vector<int32_t> coverChain;             // along the footprints' cover order, the one entry of each

    void cook(const std::vector<uint32_t>* key);
    // The coverers of an entry (which must be in the list).
    const std::vector<uint32_t>& coverersOf(uint32_t je) const;
};

class EdMemo {
public:
    // The entry of the list, created and cooked on first request; the cache
    // census notes each new key under "theEdMemo".
    Ed& getOrCook(const std::vector<uint32_t>* key);
    void clear() { entries_.clear(); }
    size_t size() const { return entries_.size(); }
    // 24 per entry plus 4 per element of its lists.
    int32_t trackedBytes() const;

private:
    std::map<uint64_t, std::unique_ptr<Ed>> entries_;  // by the key's intern serial
};

class D6Memo {
public:
    int32_t processed = 0;          // article-unit footprints cooked so far
    std::vector<uint64_t> entries;  // jd (bits 0-28), orientation (29-31), sizes x (32-47) and z (48-63)

    // Cooks the footprints registered since the last cook.
    void cook();
    void reset();
    int32_t trackedBytes() const { return static_cast<int32_t>(entries.size() * 8); }
};

inline constexpr int16_t kD6MaxAcross = 2650;
inline constexpr int16_t kD6MaxAlong = 17300;

extern EdMemo theEdMemo;
extern D6Memo theD6Memo;
