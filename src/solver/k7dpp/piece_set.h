#pragma once
// The bounded beam of candidate floor profiles that every floor cook keeps:
// at most a beam width of profiles, small floor area first, a profile that
// another held one dominates dropped (mode 2) or equal profiles refused
// (mode 3), and optionally the profile needing the least length pinned so
// that it survives whatever its area. Also the DPP memo key: up to seven
// bytes, one per unit type, with their number in the top four bits.
#include <cstdint>
#include <optional>
#include <vector>

#include "solver/rows/profile.h"

// The smaller area of the two L shapes that cover a three-run profile; the
// area otherwise.
int32_t lShapeArea(const Profile& p);

struct PieceItem {
    Profile profile;
    int8_t slot = -1;  // own position; -1 once removed
};

class PieceSet {
public:
    explicit PieceSet(int8_t capacity);

    std::optional<int32_t> rejectAbove;
    std::optional<int16_t> depthLimit;
    bool pinLzMin = false;
    uint8_t mode = 2;
    int8_t lastEqual = -1;  // mode 3: the slot of the held profile equal to a refused one
    bool rescued = false;   // mode 3: taken although above rejectAbove

    // The slot the profile now lies in; -1 when refused.
    int insert(const Profile& p);
    // Fills the set from an existing frontier (all of it, even past the capacity).
    void assign(const std::vector<Profile>& profiles);
    // Finalises the set: the profiles by area (mode 3: L-shape area), then slot.
    void extract(std::vector<Profile>& profiles, std::vector<int8_t>& slots);

    int live() const { return live_; }
    int used() const { return used_; }
    int pinned() const { return pinned_; }
    int worst() const { return worst_; }
    int32_t minArea() const { return minArea_; }
    int32_t maxArea() const { return maxArea_; }
    const std::vector<PieceItem>& items() const { return items_; }

private:
    friend class BorderPieceSet;
    int16_t depth(const Profile& p) const;
    int32_t measure(const Profile& p) const;
    bool dominates(const Profile& a, const Profile& b) const;  // a dominates b
    bool beatsPinned(const Profile& c) const;
    int add(const Profile& p);
    int replace(int x, const Profile& p);
    void recomputeWorst();
    int pinRule(int slot, bool pinCandidate);
    int insertTwoBand(const Profile& p);
    int insertThreeBand(const Profile& p);

    std::vector<PieceItem> items_;
    int8_t capacity_;
    int8_t used_ = 0;
    int8_t live_ = 0;
    int32_t minArea_ = 0;
    int32_t maxArea_ = 0;
    int8_t worst_ = 0;
    int8_t pinned_ = -1;
    bool firstBandDepth_ = false;  // a border set: the depth is protrudeZ alone
};

// The same beam over two-band borders (the two-band rules only): area
// protrudeW * protrudeZ + dentW * dentZ, depth protrudeZ, and X dominated by
// a candidate Y when X contains Y in the two-band form.
class BorderPieceSet {
public:
    explicit BorderPieceSet(int8_t capacity);

    int insert(const L2kBorder& b);
    void assign(const std::vector<L2kBorder>& borders);
    void extract(std::vector<L2kBorder>& borders, std::vector<int8_t>& slots);

    std::optional<int32_t>& rejectAbove() { return set_.rejectAbove; }
    std::optional<int16_t>& depthLimit() { return set_.depthLimit; }
    bool& pinLzMin() { return set_.pinLzMin; }
    int live() const { return set_.live(); }
    int pinned() const { return set_.pinned(); }
    int worst() const { return set_.worst(); }
    L2kBorder at(int slot) const { return L2kBorder::copy(set_.items()[static_cast<size_t>(slot)].profile); }

private:
    PieceSet set_;
};

// Inserts value v as position p of the key (the values from p upward move one
// byte up; the count grows by one). A key holds at most seven values.
uint64_t packMemoKeyByte(uint64_t key, int position, uint8_t value);
std::vector<uint8_t> unpackMemoKey(uint64_t key);
