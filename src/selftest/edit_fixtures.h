#pragma once
// Fixtures of the load-editing self-tests (and the unit tests that share
// them): blocks of the block-model world put into a container load, the
// articles the top-add tests register, and the receivers guard.
//
// Every function expects makeBModelTestWorld first. Blocks take fresh ids
// from the block counter and go into the load's block map with baMapInsert;
// the load's placement levels are not rebuilt. Failures throw
// std::runtime_error with the sentence quoted below. Main thread only.
#include <cstdint>
#include <optional>

#include "core/wstr.h"
#include "load/ctr_load.h"
#include "load/rcv_master.h"
#include "selftest/test_worlds.h"

// The slice world: makeBModelTestWorld, then no x clearance, the floor
// planner's beam 10, four jd and ten segments in the process-wide settings,
// and container row 0 cut to a floor 600 wide (door as wide) and 100 long,
// its height kept and its volume recomputed; the specifications rebuilt.
// Two UTBASE blocks (addBaseBlock at x 0 and 300) fill that floor.
BTopologyFixture makeSliceWorld();

// A block of one UTBASE unit at (x, z, 0) in the first orientation its D
// allows (300 along x, 100 along z in the world), its unit bound to the
// UTBASE article with the given section. Returns its id.
uint32_t addBaseBlock(const BTopologyFixture& f, CtrLoad& load, int32_t section, int16_t x, int16_t z = 0);

// A default article whose index is the article count, article number that
// count + 1, catalogued under the name with unit entry je; the article
// master refreshed and the type master synced. Returns its index.
int32_t addTestArticle(int32_t je, const WStr& name);

// The two shapes of the weak-base tests, interned and registered as
// articles: UTBASEWEAK (one piece 100 x 100 x 100, 10 g, top load 25 g)
// and UTTOPHEAVYSPLIT (20 pieces split "1+1", 100 x 100, height 100, 40 g,
// top load 80 g); the unit master extended. Returns their E indices.
struct WeakBaseShapes {
    int32_t jeWeak = -1;
    int32_t jeHeavySplit = -1;
    int32_t jaWeak = -1;
    int32_t jaHeavySplit = -1;
};
WeakBaseShapes addWeakBaseShapes();

// A block of one UTBASEWEAK unit at (x, 0, 0), section given, after
// checking that its B has exactly one top slot ("weak base should expose
// one top slot") that takes one half of UTTOPHEAVYSPLIT ("weak base should
// accept one split half") and offers no split of it ("weak base should not
// accept both split halves"). The shapes must be registered
// (addWeakBaseShapes). Returns its id.
uint32_t addWeakBaseBlock(CtrLoad& load, int32_t section, int16_t x);

// A block of UTBASE on UTBASE at (0, z, 0), units bound by bindUaJa from 0
// and then all of the given section when `sectioned` is set, else all -1.
// Returns its id.
uint32_t addTestDoubleBaseBaAt(const BTopologyFixture& f, CtrLoad& load, int16_t z, int32_t section, bool sectioned);
// The same with an optional section (none: -1).
uint32_t addDoubleBaseBlock(const BTopologyFixture& f, CtrLoad& load, int16_t z, std::optional<int32_t> section);

// A copy of the receivers master, assigned back when the guard ends.
class RcvMasterGuard {
public:
    RcvMasterGuard() : saved_(theRcvMaster) {}
    ~RcvMasterGuard() { theRcvMaster = saved_; }
    RcvMasterGuard(const RcvMasterGuard&) = delete;
    RcvMasterGuard& operator=(const RcvMasterGuard&) = delete;

private:
    RcvMaster saved_;
};
