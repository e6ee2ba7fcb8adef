#pragma once
// Footprint types: theDMaster holds every D under its dense id, the jd,
// handed out in creation order from 0 and valid until the reset.
#include <cstdint>
#include <memory>
#include <vector>

// One footprint type: a plain footprint (l x w of one unit type), or a
// composite grid of equal plain units that stands on its base's footprint.
struct D {
    uint32_t jd = 0;
    uint8_t composite = 0;  // 0 plain, 1 composite
    int16_t l = 0;          // plain length in mm; 0 for a composite
    int16_t w = 0;          // plain width in mm; 0 for a composite
    uint32_t jdBase = 0;    // the repeated plain footprint of a composite; 0 for a plain D

    // jdBase for a composite, else its own jd.
    uint32_t baseJd() const { return composite ? jdBase : jd; }
    // Length and width of the plain footprint under this D.
    int16_t baseLength() const;
    int16_t baseWidth() const;
};

class DMaster {
public:
    static constexpr uint32_t kPageBits = 12;
    static constexpr uint32_t kPageSize = 1u << kPageBits;

    // The record of a jd handed out since the last reset (not checked).
    D& at(uint32_t jd) { return pages_[jd >> kPageBits][jd & (kPageSize - 1)]; }
    const D& get(uint32_t jd) const { return pages_[jd >> kPageBits][jd & (kPageSize - 1)]; }

    // Stores a record at the next jd, opening a page of blank records when
    // the pages are full, sets its jd and returns it. Records never move, so
    // references stay valid until the reset.
    uint32_t addRecord(const D& record);

    uint64_t count() const { return count_; }
    uint32_t resetEpoch() const { return resetEpoch_; }

    // Empties the master; the next record gets jd 0. The epoch counts resets.
    void reset();

private:
    std::vector<std::unique_ptr<D[]>> pages_;
    uint64_t count_ = 0;
    uint64_t capacity_ = 0;
    uint32_t nextJd_ = 0;
    uint32_t resetEpoch_ = 0;
};

extern DMaster theDMaster;
