#pragma once
// Bodies of the LoadPlanShare self-tests that build their document from a
// container load (category "LoadPlanShare"), and the two-block load they
// share. Each throws std::runtime_error with one English sentence at the
// first failed check.
struct BTopologyFixture;
struct CtrLoad;

// Two blocks in the load's block map: block 17, UTBASE on UTBASE at the
// floor origin, its units bound to their article and all of section 0; and
// block 42, two UTTOP units side by side (LWH only) moved to (500, 200), its
// units bound from section 10 on.
void makeShareDocTestLoad(CtrLoad& load, const BTopologyFixture& f);

void testShareDocFromCtrLoad();
void testShareDocWidensSpace();
void testShareDocMixedFill();
