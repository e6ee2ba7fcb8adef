#pragma once
// A world for the side-avoid producer: the corner-fitting container of
// corner_ctr_spec.h, 1000 x 3000, with 199 under its fittings. Units are
// 300 x 100 cartons; a stack of two 125 high ones is too tall for a fitting. K7
// mode 2 with beam width 10, no row clearance, empty K7 tables, memos and
// side-avoid counters; everything put back after the test. The flatten
// table's producer is the one the test binary started with.
#include <gtest/gtest.h>

#include "config/settings.h"
#include "core/jn_list.h"
#include "corner_ctr_spec.h"
#include "masters/ctr_spec_master.h"
#include "masters/e_master.h"
#include "orders/side_avoid_stats.h"
#include "solver/blocks/b_memo.h"
#include "solver/blocks/etobb_memo.h"
#include "solver/blocks/side_avoid_produce.h"
#include "solver/k7dpp/dpp_memo.h"
#include "solver/k7dpp/k7_latch.h"
#include "solver/k7dpp/k7_lookups.h"
#include "solver/k7dpp/k7_table.h"
#include "solver/k7dpp/solver_thread_state.h"
#include "solver/stacks/stack_fixture.h"
#include "solver/stacks/ue_master.h"

class ProduceWorld : public StackTest {
protected:
    void SetUp() override {
        StackTest::SetUp();
        savedSpecs_ = theCtrSpecMaster;
        savedLatch_ = theK7Latch;
        savedOverride_ = theK7Override;
        savedStats_ = theSideAvoidStats;
        savedTotals_ = tlsSolverState.geometryTotals;
        savedProducer_ = sideAvoidProducer();
        setK7Override(0, 0);
        theSettings.clearance.xClearance.value = 0;
        useMode(2);
        install(3000);
        theSideAvoidStats.clear();
        tlsSolverState.geometryTotals = GeometryTotals();
    }
    void TearDown() override {
        clearK7();
        registerSideAvoidProducer(savedProducer_);
        theSideAvoidStats = savedStats_;
        tlsSolverState.geometryTotals = savedTotals_;
        theK7Latch = savedLatch_;
        theK7Override = savedOverride_;
        theCtrSpecMaster = savedSpecs_;
        StackTest::TearDown();
    }

    // Switches the K7 mode in force and latches it quietly.
    static void useMode(uint8_t mode) {
        theSettings.dpp.kSteps.value = mode;
        theSettings.dpp.beamWidth.value = 10;
        theK7Latch = K7ModePair{mode, 10};
        clearK7();
    }
    static void clearK7() {
        theK7SeedTable.clear();
        clearK7DTable();
        clearK7ETable();
        theDppMemo.reset();
        theEtoBBMemo.reset();
    }
    // The corner-fitting container type of the given length and width.
    static void install(int16_t length, int16_t width = 1000) {
        installCornerCtrSpec(length, width);
        clearK7();
    }
    static const CtrSpec& spec() { return theCtrSpecMaster.at(0); }
    // A carton article l x w, h high, turned on the floor as `turns` allows
    // (3: either way round); its je.
    static uint32_t carton(int16_t h, int16_t l = 300, int16_t w = 100, OrientSet turns = OrientSet(3)) {
        const int32_t je = theEMaster.intern(1, h, 10000, 1000000, 0, 0, OrientedFootprint(l, w, turns), u"1", {});
        theUeMaster.cook();
        return static_cast<uint32_t>(je);
    }
    static uint32_t jdOf(uint32_t je) { return static_cast<uint32_t>(theEMaster.at(static_cast<int32_t>(je)).jd); }
    static Jjk7 root() { return k7Root(0, false); }
    static EJK7 produce(const JnList* list) { return sideAvoidProduce(FlattenKey(list, root())); }

private:
    CtrSpecMaster savedSpecs_;
    K7ModePair savedLatch_;
    K7ModePair savedOverride_;
    SideAvoidStats savedStats_;
    GeometryTotals savedTotals_;
    SideAvoidProducer savedProducer_ = nullptr;
};
