/*
 * Tests MilkRunMaster, which holds routes as lists of receiver names. load sets fixed routes for
 * some accounts, clears them for others, and throws for quav when its sheet cannot be read,
 * keeping the old routes. findRoute returns the index of the first route whose stop set equals the
 * receivers of the given keys. sequencesFor turns each distinct matching route into an RpSequence
 * in route order. The fixture starts each test with an empty receiver master and the vamo0
 * account, and restores both globals when the test ends.
 */
#include "masterdata/milk_run_master.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "config/account_profile.h"
#include "core/text.h"
#include "load/rcv_master.h"
#include "masters/masters_fixture.h"
#include "support/scoped_state.h"

namespace {

class MilkRunMasterTest : public testing::Test {
protected:
    void SetUp() override {
        theRcvMaster = RcvMaster();
        MastersScope::useAccount(u"vamo0");
    }
    // n and e make the two keys of one receiver name, with the flag false or true. The tests call
    // e(name) the twin of n(name).
    static RcvUnitKey n(const WStr& name) { return RcvUnitKeys::make(name, false); }
    static RcvUnitKey e(const WStr& name) { return RcvUnitKeys::make(name, true); }

private:
    // As members, these are built with the fixture, before SetUp changes the receiver master or
    // the profile.
    ScopedRestore<RcvMaster> master_{theRcvMaster};
    ScopedRestore<AccountProfile> profile_{theAccountProfile};
};

TEST_F(MilkRunMasterTest, LoadGivesBenkAndGortTheirFixedRoutes) {
    const std::vector<std::vector<WStr>> fixed = {{u"258-DT", u"319-DT"}, {u"015-DT", u"017-CDC"}};
    struct Case {
        const char16_t* account;
        bool routes;
    };
    // benk and gort get the fixed routes. For vamo0 and forp, load leaves no routes, so the route
    // added beforehand is dropped in every case.
    for (const Case& k : std::vector<Case>{{u"benk", true}, {u"gort", true}, {u"vamo0", false}, {u"forp", false}}) {
        MastersScope::useAccount(k.account);
        MilkRunMaster m;
        m.addRoute(u"A", u"B");
        m.load();
        EXPECT_EQ(m.routes, k.routes ? fixed : std::vector<std::vector<WStr>>{}) << wstrToUtf8(k.account);
    }
    MastersScope::useAccount(u"quav");
    // A receiver sheet in a folder that does not exist makes quav's load throw a runtime_error
    // before it touches the routes.
    theAccountProfile.receiverSheet = ExlRef(u"no_such_folder/masterdata.xlsx", 0);
    MilkRunMaster m;
    m.addRoute(u"A", u"B");
    EXPECT_THROW(m.load(), std::runtime_error) << "quav needs its Milkrun sheet";
    EXPECT_EQ(m.routes, (std::vector<std::vector<WStr>>{{u"A", u"B"}})) << "the routes stay as they were";
    m.clear();
    EXPECT_TRUE(m.routes.empty());
}

TEST_F(MilkRunMasterTest, FindRouteMatchesTheSetOfReceivers) {
    MilkRunMaster m;
    // The third route has the same stop set as the first, so a match on that set must return 0,
    // the first.
    m.routes = {{u"A", u"B"}, {u"C", u"D", u"E"}, {u"B", u"A"}};
    struct Case {
        const char* name;
        std::vector<RcvUnitKey> keys;
        std::optional<int32_t> route;
    };
    // A match needs the set of receiver names to equal a route's stops: order is ignored, a key
    // and its twin count as one receiver, and a missing stop or an extra receiver gives no route.
    // Keys naming a single receiver match no route here.
    const std::vector<Case> cases = {
        {"the route's order", {n(u"A"), n(u"B")}, 0},
        {"another order: the first route of the set", {n(u"B"), n(u"A")}, 0},
        {"twins count once", {e(u"A"), n(u"B"), n(u"A")}, 0},
        {"three stops", {n(u"E"), e(u"C"), n(u"D")}, 1},
        {"a stop not visited", {n(u"C"), n(u"D")}, std::nullopt},
        {"a receiver off the route", {n(u"A"), n(u"B"), n(u"X")}, std::nullopt},
        {"one key", {n(u"A")}, std::nullopt},
        {"a receiver and its twin", {n(u"A"), e(u"A")}, std::nullopt},
        {"no keys", {}, std::nullopt},
    };
    for (const Case& k : cases) EXPECT_EQ(m.findRoute(k.keys), k.route) << k.name;
}

TEST_F(MilkRunMasterTest, SequencesForFollowTheRouteAndDropRepeats) {
    const RcvUnitKey a = n(u"A"), ae = e(u"A"), b = n(u"B"), c = n(u"C");
    MilkRunMaster m;
    // Routes 0 and 2 are the same list. For {a, b}, routes 0, 2 and 3 match, and the repeat at 2
    // is dropped, leaving two sequences.
    m.routes = {{u"B", u"A"}, {u"A", u"C"}, {u"B", u"A"}, {u"A", u"B"}};
    EXPECT_EQ(m.sequencesFor({a, b}), (std::vector<RpSequence>{{{b}, {a}}, {{a}, {b}}}))
        << "one sequence per matching route, the repeated route once";
    EXPECT_EQ(m.sequencesFor({a, b, ae}), (std::vector<RpSequence>{{{b}, {a}, {ae}}, {{a}, {ae}, {b}}}))
        << "a receiver's keys in route-point order";
    // No route holds exactly A, B and C, so there is no sequence.
    EXPECT_TRUE(m.sequencesFor({a, c, b}).empty());
    // For gort, a receiver's two keys share one section of the sequence instead of each taking its
    // own.
    MastersScope::useAccount(u"gort");
    EXPECT_EQ(m.sequencesFor({ae, b, a}), (std::vector<RpSequence>{{{b}, {ae, a}}, {{ae, a}, {b}}}))
        << "gort keeps a receiver's keys in one section";
}

}  // namespace
