#pragma once
// The nose library of the row planner: per container specification, every
// seed row that can start a floor at the nose. A seed is a row across the
// full width of one DV, of two DVs of one D in its two floor orientations, or
// of two DVs of two Ds, covering at least four fifths of the width. Where the
// corner castings leave room the row is set off the side wall by the casting
// width; otherwise the units against a casting are marked and counted as nose
// units in the seed's tag.
//
// Lists are cooked on first request and never changed afterwards, so seed
// addresses stay valid as long as the library; a library lives until its
// specification's geometry changes (the master was rebuilt) or the process
// ends. A seed whose units would pass the far side wall (possible with a
// nonzero x clearance) is refused.
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "masters/ctr_spec.h"
#include "solver/rows/count_words.h"
#include "solver/rows/dv_row.h"
#include "solver/rows/profile.h"

struct LkNSeed {
    const JwList* tag = nullptr;  // the units the row takes, as row count words
    Profile profile;              // the floor front after the row
    uint8_t flipped = 0;
    std::vector<RowUnit> units;  // physical coordinates, the first band's DV first
    float density = 0;           // unit area / profile area
};

struct SeedList {
    uint8_t done = 0;
    std::vector<LkNSeed> seeds;
    std::vector<const LkNSeed*> byDensity;

    // Sorts the seeds by density, highest first (equal densities keep their
    // order of making), and builds the address list.
    void finish();
};

class NoseLibrary {
public:
    explicit NoseLibrary(const CtrSpec& spec);

    // The library of the specification at its index, made on first use; a
    // library whose geometry no longer matches the specification is
    // replaced.
    static NoseLibrary& of(const CtrSpec& spec);
    // Drops every library (their seeds with them).
    static void clearAll();

    // The seed rows of one D, best filled first.
    const std::vector<const LkNSeed*>& singleSeeds(uint32_t jd);
    // The seed rows of two Ds side by side, best filled first.
    const std::vector<const LkNSeed*>& pairSeeds(uint32_t jd1, uint32_t jd2);
    // The single seeds of every jd and the pair seeds of every pair of the
    // interned list, best first; when no D makes a seed row, the fallback
    // seed alone (an empty nose zone across the full width). Never empty.
    const std::vector<const LkNSeed*>& rowSeeds(const std::vector<uint32_t>* jds);
    // Makes the given seeds, in this order, the row seeds of the interned jd
    // list (in place of those rowSeeds would make); the library keeps them.
    void setRowSeeds(const std::vector<uint32_t>* jds, const std::vector<LkNSeed>& seeds);

    const CtrSpec& spec() const { return spec_; }
    // (8 x lx) / 10: the shortest row a seed may be.
    int16_t minRow() const { return static_cast<int16_t>((8 * spec_.lx) / 10); }

private:
    struct BySerial {
        bool operator()(const std::vector<uint32_t>* a, const std::vector<uint32_t>* b) const;
    };

    void makeSingleSeeds(uint32_t jd, SeedList& list) const;
    void makeMixedSeeds(uint32_t jd, SeedList& list) const;
    void makePairSeeds(uint32_t jd1, uint32_t jd2, SeedList& list) const;
    // Appends the seed unless a unit passes the far side wall.
    void addSeed(SeedList& list, LkNSeed seed) const;

    CtrSpec spec_;
    std::map<uint32_t, SeedList> single_;
    std::map<std::pair<uint32_t, uint32_t>, SeedList> pair_;
    std::map<const std::vector<uint32_t>*, std::vector<const LkNSeed*>, BySerial> sets_;
    LkNSeed fallback_;
    std::deque<LkNSeed> given_;  // the seeds of setRowSeeds (addresses stay put)
};
