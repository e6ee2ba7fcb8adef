/*
 * Checks the scope guards the self-tests use around global state: the receiver master, the plan
 * pages with the current page id, the container masters, the dpp memo, the cook census and the
 * settings. Each test changes a global inside a guard's scope and checks what it holds once the
 * scope ends, including a scope left by an exception and two guards nested on one global. Outer
 * guards and ScopedRestore objects keep each test's own changes from outliving it.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "config/settings.h"
#include "load/rcv_master.h"
#include "load/shipment_plan.h"
#include "masters/ctr_master.h"
#include "masters/ctr_spec_master.h"
#include "orders/page_id.h"
#include "selftest/edit_fixtures.h"
#include "selftest/etob_census_guard.h"
#include "selftest/master_guards.h"
#include "selftest/settings_guard.h"
#include "selftest/shipment_pages_guard.h"
#include "selftest/test_worlds.h"
#include "solver/blocks/etob_census.h"
#include "solver/k7dpp/dpp_memo.h"
#include "support/scoped_state.h"

namespace {

TEST(ScopeGuards, AnEmptiedReceiverMasterComesBackAlsoAfterAThrow) {
    ScopedRestore<RcvMaster> outer(theRcvMaster);
    theRcvMaster = RcvMaster();
    theRcvMaster.names = {u"001-DT", u"002-DT"};
    theRcvMaster.weightCaps = {1, 2};
    theRcvMaster.countries = {u"CN", u""};
    theRcvMaster.index = {{u"001-DT", 0}, {u"002-DT", 1}};
    const RcvMaster before = theRcvMaster;
    // The throw leaves the guard's scope and is caught outside it, so the guard's destructor runs
    // during unwinding.
    try {
        RcvMasterGuard guard;
        theRcvMaster = RcvMaster();
        throw std::runtime_error("the test failed");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(theRcvMaster.names, before.names);
    EXPECT_EQ(theRcvMaster.weightCaps, before.weightCaps);
    EXPECT_EQ(theRcvMaster.index, before.index);
}

TEST(ScopeGuards, ADanglingCurrentPageIdIsRestoredAsSaved) {
    ShipmentPagesGuard outer;
    theShipmentPlan.clear();
    // With the plan cleared, the id matches no page, yet the guard must still bring it back
    // unchanged.
    const PageId dangling = makePageId(3, 7, 2);  // no page of the maps
    theCurrentPageId = dangling;
    {
        ShipmentPagesGuard guard;
        installTestPlanPage(CtrLoad());
        EXPECT_NE(theCurrentPageId, dangling);
    }
    EXPECT_EQ(theCurrentPageId, dangling);
    EXPECT_EQ(theShipmentPlan.count(), 0u);
}

TEST(ScopeGuards, ContainerTypesAndRowsComeBackInPlace) {
    CtrMastersGuard outer;
    theCtrSpecMaster.heights = {2000, 2600};
    theCtrMaster = CtrMaster();
    {
        // The spec guard covers only the spec heights; the masters guard below also covers the
        // container rows.
        CtrSpecMasterGuard specs;
        theCtrSpecMaster.heights = {10};
    }
    EXPECT_EQ(theCtrSpecMaster.heights, (std::vector<Len>{2000, 2600}));
    {
        CtrMastersGuard both;
        theCtrMaster.rows.emplace_back();
        theCtrSpecMaster.heights.clear();
    }
    EXPECT_TRUE(theCtrMaster.rows.empty());
    EXPECT_EQ(theCtrSpecMaster.heights, (std::vector<Len>{2000, 2600}));
}

TEST(ScopeGuards, TheDppMemoIsEmptyAfterTheContainerTemplateGuard) {
    CtrMastersGuard masters;
    {
        CtrTemplateGuard guard;
        theDppMemo.findOrAddBase(1);
        EXPECT_EQ(theDppMemo.baseCount(), 1u);
    }
    EXPECT_EQ(theDppMemo.baseCount(), 0u);
    {
        CtrTemplateGuard untouched;
    }
    EXPECT_EQ(theDppMemo.baseCount(), 0u);
}

TEST(ScopeGuards, ACensusSwitchedOffRecordsNothingWhateverTheEnvironmentSays) {
    // The environment asks for the census, yet the guard built with false must still switch
    // counting off.
    ScopedEnv env("QX5_ETOB_COOK_CENSUS", "1");
    EtoBCookCensus& census = etobCookCensus();
    ScopedRestore<EtoBCookCensus> outer(census);
    census.enabled = true;
    census.addBatch(5);
    const uint64_t batchesBefore = census.batches;
    ASSERT_GT(batchesBefore, 0u);
    {
        // Building the guard clears the batch count, and while it lives addBatch counts nothing
        // and the dump is empty; leaving restores the enabled flag and the earlier count.
        EtoBCensusGuard guard(false);
        EXPECT_EQ(census.batches, 0u);
        census.addBatch(20);
        EXPECT_EQ(census.batches, 0u);
        EXPECT_EQ(dumpEtobCookCensus(census), "");
    }
    EXPECT_TRUE(census.enabled);
    EXPECT_EQ(census.batches, batchesBefore);
}

TEST(ScopeGuards, TwoSettingsGuardsRestoreTheFirstGuardsSettings) {
    ScopedRestore<Settings> outer(theSettings);
    theSettings.shipmentReq.netVolRate.value = 0.5f;
    {
        SettingsGuard first;
        theSettings.shipmentReq.netVolRate.value = 0.6f;
        // The second guard saves 0.6 and the first 0.5; leaving the scope undoes them in reverse
        // order, so 0.6 comes back first and 0.5 last.
        SettingsGuard second;
        theSettings.shipmentReq.netVolRate.value = 0.7f;
    }
    EXPECT_EQ(theSettings.shipmentReq.netVolRate.value, 0.5f);
}

TEST(ScopeGuards, TheShipmentRequirementGuardKeepsBothSwitches) {
    ScopedRestore<Settings> outer(theSettings);
    theSettings.shipmentReq.netVolRate.value = 0.5f;
    theSettings.shipmentReq.cpRcvAutoSelect.value = 1;
    {
        ShipmentReqGuard guard;
        theSettings.shipmentReq.netVolRate.value = 0.9f;
        theSettings.shipmentReq.cpRcvAutoSelect.value = 0;
    }
    EXPECT_EQ(theSettings.shipmentReq.netVolRate.value, 0.5f);
    EXPECT_EQ(theSettings.shipmentReq.cpRcvAutoSelect.value, 1);
}

TEST(InstallTestPlanPage, TwiceKeepsOnlyTheSecondLoad) {
    ShipmentPagesGuard pages;
    CtrLoad first;
    // operator[] puts a default entry under key 11, enough to tell the two loads apart.
    first.baMap[11];
    CtrLoad second;
    second.baMap[22];
    installTestPlanPage(first);
    // The second install replaces the first page: one page stays, and the returned reference is
    // the current shipment's load, which holds only key 22.
    CtrLoad& installed = installTestPlanPage(second);
    EXPECT_EQ(theShipmentPlan.count(), 1u);
    EXPECT_EQ(theCurrentPageId, makePageId(0, 0, 4));
    EXPECT_EQ(&installed, &currentShipment().load);
    EXPECT_EQ(currentShipment().pageId, theCurrentPageId);
    ASSERT_EQ(installed.baMap.size(), 1u);
    EXPECT_EQ(installed.baMap.begin()->first, 22u);
}

}  // namespace
