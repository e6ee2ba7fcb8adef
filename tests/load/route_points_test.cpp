/*
 * Tests RoutePoints, which takes receiver unit keys and derives a mode from 0 to 3 and a list of
 * sections (sequences), using the active account profile and its milk-run master. Every test sets
 * the account through the fixture before building, because the same keys give different results
 * per account: twin keys split into two sections on vamo0 and benk but stay in one on gort.
 * Further tests cover rebuilding through setMode and restoreMode, twin lookup, weight cap and
 * container choice, receiver sections, merging of per-RP quantity maps and section labels.
 */
#include "load/route_points.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "config/account_profile.h"
#include "core/text.h"
#include "load/rcv_master.h"
#include "masterdata/milk_run_master.h"
#include "masters/ctr_fixture.h"
#include "masters/masters_fixture.h"
#include "support/debug_log_capture.h"
#include "support/scoped_state.h"

namespace {

class RoutePointsTest : public testing::Test {
protected:
    // Both masters are reset before the account is set, so each test starts on vamo0 with no milk
    // runs.
    void SetUp() override {
        theRcvMaster = RcvMaster();
        theMilkRunMaster.clear();
        useAccount(u"vamo0");
    }

    // Sets the account; benk and gort get their two fixed milk runs.
    static void useAccount(const WStr& code) {
        // Runs are cleared on every switch, so runs loaded for benk or gort do not carry over to
        // the next case of a loop; vamo0 therefore has no route, which is why its two-receiver
        // cases get mode 3.
        MastersScope::useAccount(code);
        theMilkRunMaster.clear();
        if (theAccountProfile.isBenk || theAccountProfile.isGort) theMilkRunMaster.load();
    }
    // n and e differ only in the flag passed to RcvUnitKeys::make, false here and true in e;
    // expected values are built the same way so that they compare equal.
    static RcvUnitKey n(const WStr& name) { return RcvUnitKeys::make(name, false); }
    static RcvUnitKey e(const WStr& name) { return RcvUnitKeys::make(name, true); }

private:
    // Members are built before SetUp runs, so each guard is made before SetUp or useAccount
    // changes its global.
    ScopedRestore<RcvMaster> master_{theRcvMaster};
    ScopedRestore<MilkRunMaster> milkRuns_{theMilkRunMaster};
    ScopedRestore<AccountProfile> profile_{theAccountProfile};
};

// Table-driven: each case gives an account, a key list, the mode expected and the sections
// expected. Keys and sections come from captureless lambdas turned into function pointers, so they
// are built inside the loop after useAccount, not when the table is built. For example, benk with
// 319-DT then 258-DT gets mode 2 and two sections ordered 258-DT then 319-DT; the same keys on
// vamo0 get mode 3 and one section in input order.
TEST_F(RoutePointsTest, ModesAndSequences) {
    struct Case {
        const char* name;
        const char16_t* account;
        std::vector<RcvUnitKey> (*keys)();
        uint8_t mode;
        std::vector<RpSequence> (*sequences)();
    };
    const std::vector<Case> cases = {
        {"one key", u"vamo0", [] { return std::vector<RcvUnitKey>{e(u"258-DT")}; }, 0,
         [] { return std::vector<RpSequence>{{{e(u"258-DT")}}}; }},
        {"twins, E first", u"vamo0", [] { return std::vector<RcvUnitKey>{e(u"258-DT"), n(u"258-DT")}; }, 1,
         [] { return std::vector<RpSequence>{{{n(u"258-DT")}, {e(u"258-DT")}}}; }},
        {"twins, normal first", u"benk", [] { return std::vector<RcvUnitKey>{n(u"258-DT"), e(u"258-DT")}; }, 1,
         [] { return std::vector<RpSequence>{{{n(u"258-DT")}, {e(u"258-DT")}}}; }},
        {"twins for gort", u"gort", [] { return std::vector<RcvUnitKey>{e(u"258-DT"), n(u"258-DT")}; }, 0,
         [] { return std::vector<RpSequence>{{{n(u"258-DT"), e(u"258-DT")}}}; }},
        {"two receivers on no route", u"vamo0", [] { return std::vector<RcvUnitKey>{n(u"319-DT"), n(u"258-DT")}; },
         3, [] { return std::vector<RpSequence>{{{n(u"319-DT"), n(u"258-DT")}}}; }},
        {"two normal keys of one receiver", u"vamo0",
         [] { return std::vector<RcvUnitKey>{n(u"258-DT"), n(u"258-DT")}; }, 3,
         [] { return std::vector<RpSequence>{{{n(u"258-DT"), n(u"258-DT")}}}; }},
        {"a milk run in reverse", u"benk", [] { return std::vector<RcvUnitKey>{n(u"319-DT"), n(u"258-DT")}; }, 2,
         [] { return std::vector<RpSequence>{{{n(u"258-DT")}, {n(u"319-DT")}}}; }},
        {"a milk run with a twin", u"benk",
         [] { return std::vector<RcvUnitKey>{n(u"319-DT"), e(u"258-DT"), n(u"258-DT")}; }, 2,
         [] { return std::vector<RpSequence>{{{e(u"258-DT")}, {n(u"258-DT")}, {n(u"319-DT")}}}; }},
        {"a milk run with a twin for gort", u"gort",
         [] { return std::vector<RcvUnitKey>{n(u"319-DT"), e(u"258-DT"), n(u"258-DT")}; }, 2,
         [] { return std::vector<RpSequence>{{{e(u"258-DT"), n(u"258-DT")}, {n(u"319-DT")}}}; }},
        {"a route of another account", u"vamo0", [] { return std::vector<RcvUnitKey>{n(u"015-DT"), n(u"017-CDC")}; },
         3, [] { return std::vector<RpSequence>{{{n(u"015-DT"), n(u"017-CDC")}}}; }},
        {"no keys", u"vamo0", [] { return std::vector<RcvUnitKey>{}; }, 3,
         [] { return std::vector<RpSequence>{{{}}}; }},
    };
    for (const Case& k : cases) {
        useAccount(k.account);
        const std::vector<RcvUnitKey> keys = k.keys();
        const RoutePoints rp(keys);
        // rps always keeps the input order; only the sections are reordered.
        EXPECT_EQ(rp.rps, keys) << k.name;
        EXPECT_EQ(rp.mode, k.mode) << k.name;
        EXPECT_EQ(rp.sequences, k.sequences()) << k.name;
    }
}

// setMode rebuilds the sections from rps for the mode given; the starting mode is 3 because 400-DT
// puts the three keys on no milk run.
TEST_F(RoutePointsTest, SetModeDerivesTheSequencesAgain) {
    useAccount(u"benk");
    const RcvUnitKey a = n(u"258-DT"), b = n(u"319-DT"), c = n(u"400-DT");
    RoutePoints rp({a, b, c});
    EXPECT_EQ(rp.mode, 3);
    rp.setMode(0);
    EXPECT_EQ(rp.mode, 0);
    // Mode 0 keeps only the first key, in one section.
    EXPECT_EQ(rp.sequences, (std::vector<RpSequence>{{{a}}})) << "only the first key";
    rp.setMode(2);
    // Mode 2 with no run covering all keys falls back to one section holding every key, the same
    // as mode 3.
    EXPECT_EQ(rp.sequences, (std::vector<RpSequence>{{{a, b, c}}})) << "no route: one section of all";
    rp.setMode(3);
    EXPECT_EQ(rp.sequences, (std::vector<RpSequence>{{{a, b, c}}}));
    // The detour through mode 3 shows that mode 1 splits the twins again, normal key first,
    // whatever mode was set before.
    RoutePoints twin({e(u"258-DT"), a});
    twin.setMode(3);
    twin.setMode(1);
    EXPECT_EQ(twin.sequences, (std::vector<RpSequence>{{{a}, {e(u"258-DT")}}}));

    // An invalid mode throws before anything changes, so mode and sections keep their old values.
    const std::vector<RpSequence> before = rp.sequences;
    EXPECT_THROW(rp.setMode(4), std::out_of_range);
    EXPECT_EQ(rp.mode, 3);
    EXPECT_EQ(rp.sequences, before);

    // With no keys, modes 0 and 1 have to read the first key and throw; the object stays at mode 3
    // with one empty section.
    RoutePoints none(std::vector<RcvUnitKey>{});
    try {
        none.setMode(0);
        ADD_FAILURE() << "no error";
    } catch (const std::out_of_range& x) {
        // The message is that of a checked vector subscript, so the throw comes from indexing the
        // empty key list.
        EXPECT_STREQ(x.what(), "invalid vector subscript");
    }
    EXPECT_EQ(none.mode, 3) << "nothing changes";
    EXPECT_EQ(none.sequences, (std::vector<RpSequence>{{{}}}));
    EXPECT_THROW(none.setMode(1), std::out_of_range);

    // clear resets the mode to 0, not to the 3 that building from no keys gives.
    rp.clear();
    EXPECT_TRUE(rp.rps.empty());
    EXPECT_TRUE(rp.sequences.empty());
    EXPECT_EQ(rp.mode, 0);
}

// A mode read back with a saved shipment: 0 to 3 is taken as it stands;
// anything else falls back to the mode the keys would get when built, with
// one debug-log line.
TEST_F(RoutePointsTest, RestoreModeFallsBackToTheBuildRule) {
    // For example, stored 255 on benk with 319-DT then 258-DT is out of range, so the build rule
    // gives mode 2 and the sections follow the milk run: 258-DT, then 319-DT.
    const RcvUnitKey a = n(u"258-DT"), b = n(u"319-DT"), c = n(u"400-DT"), ae = e(u"258-DT");
    struct Case {
        const char* name;
        const char16_t* account;
        std::vector<RcvUnitKey> keys;
        int32_t stored;
        uint8_t mode;
        std::vector<RpSequence> sequences;
        const char* log;  // null: no line
    };
    const std::vector<Case> cases = {
        {"stored 0 kept", u"benk", {a, b, c}, 0, 0, {{{a}}}, nullptr},
        {"stored 3 kept", u"benk", {b, a}, 3, 3, {{{b, a}}}, nullptr},
        {"stored 2 kept without a route", u"vamo0", {b, a}, 2, 2, {{{b, a}}}, nullptr},
        {"stored 4, one key", u"vamo0", {a}, 4, 0, {{{a}}}, "RoutePoints::restoreMode stored mode 4 is not 0 to 3; mode 0 taken"},
        {"stored -1, twins", u"vamo0", {ae, a}, -1, 1, {{{a}, {ae}}},
         "RoutePoints::restoreMode stored mode -1 is not 0 to 3; mode 1 taken"},
        {"stored 9, twins for gort", u"gort", {ae, a}, 9, 0, {{{a, ae}}},
         "RoutePoints::restoreMode stored mode 9 is not 0 to 3; mode 0 taken"},
        {"stored 255, a milk run", u"benk", {b, a}, 255, 2, {{{a}, {b}}},
         "RoutePoints::restoreMode stored mode 255 is not 0 to 3; mode 2 taken"},
        {"stored 4, no route", u"vamo0", {b, a}, 4, 3, {{{b, a}}},
         "RoutePoints::restoreMode stored mode 4 is not 0 to 3; mode 3 taken"},
    };
    for (const Case& k : cases) {
        useAccount(k.account);
        RoutePoints rp(k.keys);
        // The mode is moved away first so a kept or fallback mode must be set by restoreMode
        // itself: 2 when 3 is expected, 3 otherwise.
        rp.setMode(k.mode == 3 ? 2 : 3);  // away from the mode expected
        // Capture starts after setMode, so only lines written by restoreMode are compared.
        DebugLogCapture log;
        rp.restoreMode(k.stored);
        EXPECT_EQ(rp.mode, k.mode) << k.name;
        EXPECT_EQ(rp.sequences, k.sequences) << k.name;
        // restoreMode never touches the keys, only mode and sections.
        EXPECT_EQ(rp.rps, k.keys) << k.name;
        const std::vector<std::string> lines = log.messages();
        if (k.log == nullptr) {
            EXPECT_TRUE(lines.empty()) << k.name;
        } else {
            EXPECT_EQ(lines, std::vector<std::string>{k.log}) << k.name;
        }
    }
}

// qTwin is true only when rps is exactly the normal and E key of one receiver, in either order; a
// third key or two E keys make it false. twinKeys returns the named receiver's keys, normal first,
// whatever qTwin says, and drops keys of other receivers, so {ae, b} gives just {ae}.
TEST_F(RoutePointsTest, TwinKeysPutTheNormalKeyFirst) {
    const RcvUnitKey ae = e(u"258-DT"), an = n(u"258-DT"), b = n(u"319-DT");
    struct Case {
        std::vector<RcvUnitKey> keys;
        bool twin;
        std::vector<RcvUnitKey> twins;
    };
    const std::vector<Case> cases = {
        {{ae, an}, true, {an, ae}},
        {{an, ae}, true, {an, ae}},
        {{ae, b}, false, {ae}},
        {{b, ae, an}, false, {an, ae}},
        {{ae, ae}, false, {ae, ae}},
        {{b}, false, {}},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        RoutePoints rp;
        // The keys are set directly instead of through the constructor, so only the two queries on
        // rps are checked, apart from any mode rule.
        rp.rps = cases[i].keys;
        EXPECT_EQ(rp.qTwin(), cases[i].twin) << i;
        EXPECT_EQ(rp.twinKeys(u"258-DT"), cases[i].twins) << i;
    }
}

// The third container row, 45H, lists 319-DT among the receivers it serves; no row names 258-DT.
TEST_F(RoutePointsTest, WeightCapAndContainerOfTheFirstReceiver) {
    CtrMastersScope ctrs;
    CtrRow fortyFive = ctrRow(u"45H", 13556, 2352, 2698);
    fortyFive.rcvs = {u"319-DT"};
    setCtrRows({ctrRow(u"20GP", 5898, 2352, 2393), ctrRow(u"40H", 12032, 2352, 2698), fortyFive});
    const RcvUnitKey a = n(u"319-DT"), b = n(u"258-DT");
    theRcvMaster.weightCaps[0] = 12500000;

    // A single key of 319-DT takes the cap stored in the receiver master and the 45H row at index
    // 2.
    const RoutePoints one({a});
    EXPECT_EQ(one.weightCap(), 12500000);
    EXPECT_EQ(one.ctrSpecIndex(), 2) << "the container that serves 319-DT";
    const RoutePoints cp({a, b});
    ASSERT_EQ(cp.mode, 3);
    // Two receivers, mode 3, take 26000000 and row 0, the 20GP.
    EXPECT_EQ(cp.weightCap(), 26000000) << "CP takes 26 t whatever the first receiver's cap";
    EXPECT_EQ(cp.ctrSpecIndex(), 0);
    const RoutePoints other({b});
    EXPECT_EQ(other.weightCap(), 26000000);
    EXPECT_EQ(other.ctrSpecIndex(), 1) << "no container names it: the first 40H";

    // Both queries read the first key and throw when there is none.
    RoutePoints empty;
    EXPECT_THROW(empty.weightCap(), std::out_of_range);
    EXPECT_THROW(empty.ctrSpecIndex(), std::out_of_range);
}

// receiverSections keeps only the keys of the named receiver: one section per key by default, one
// shared section for the twins on gort.
TEST_F(RoutePointsTest, ReceiverSectionsOfOneName) {
    const RcvUnitKey ae = e(u"258-DT"), an = n(u"258-DT"), b = n(u"319-DT");
    EXPECT_EQ(RoutePoints::receiverSections({ae, b, an}, u"258-DT"), (std::vector<Rp>{{ae}, {an}}));
    EXPECT_EQ(RoutePoints::receiverSections({ae, b, an}, u"319-DT"), (std::vector<Rp>{{b}}));
    useAccount(u"gort");
    EXPECT_EQ(RoutePoints::receiverSections({ae, b, an}, u"258-DT"), (std::vector<Rp>{{ae, an}}));
}

// rpQtyMerged adds the counts of equal Rp and JN keys: x has 7:1 in a and 7:3 in b, giving 7:4;
// entries present in one map only are copied, so merging with an empty map returns the other
// unchanged.
TEST_F(RoutePointsTest, QuantitiesPerRp) {
    const Rp x{1}, y{0, 3}, z{0};
    const RpQtyMap a = {{x, JnMap{{5, 2}, {7, 1}}}, {y, JnMap{{5, 4}}}};
    const RpQtyMap b = {{x, JnMap{{7, 3}, {9, 1}}}, {z, JnMap{{2, 6}}}};
    const RpQtyMap merged = rpQtyMerged(a, b);
    const RpQtyMap expected = {{x, JnMap{{5, 2}, {7, 4}, {9, 1}}}, {y, JnMap{{5, 4}}}, {z, JnMap{{2, 6}}}};
    EXPECT_EQ(merged, expected);
    EXPECT_EQ(rpQtyMerged(a, {}), a);
    EXPECT_EQ(rpQtyMerged({}, b), b);

    // rpQtyLists turns each inner map into a vector in key order.
    const std::map<Rp, JnVec> lists = rpQtyLists(merged);
    ASSERT_EQ(lists.size(), 3u);
    EXPECT_EQ(lists.at(x), (JnVec{{5, 2}, {7, 4}, {9, 1}}));
    // RP order: [0] < [0, 3] < [1].
    const std::vector<JnVec> values = rpQtyValueLists(merged);
    EXPECT_EQ(values, (std::vector<JnVec>{JnVec{{2, 6}}, JnVec{{5, 4}}, JnVec{{5, 2}, {7, 4}, {9, 1}}}));
    // A key with the top bit set sorts after 2, so it cannot be compared as a signed value.
    const RpQtyMap big = {{Rp{0xFFFFFFFEu}, JnMap{{1, 1}}}, {Rp{2}, JnMap{{1, 2}}}};
    EXPECT_EQ(rpQtyValueLists(big).front(), (JnVec{{1, 2}})) << "keys compare as unsigned values";
}

// The label is the section word, the Roman numeral of section plus one (0 gives I, 4 gives V),
// then a text chosen by kind, account and the key's flag; kind 3 gives CP on every account shown.
TEST_F(RoutePointsTest, SectionLabels) {
    struct Case {
        const char16_t* account;
        bool chinese;
        int32_t section;
        int32_t kind;
        const char16_t* receiver;
        bool e;
        const char16_t* label;
    };
    const std::vector<Case> cases = {
        {u"quav", true, 0, 0, u"384-STO", false, u"箱段I 384 PM2"},
        {u"quav", true, 1, 2, u"384-STO", true, u"箱段II 384 PM1"},
        {u"benk", true, 1, 0, u"022-DT", true, u"箱段II 022DD"},
        {u"forp", true, 1, 1, u"312-DT", true, u"箱段II 商场"},
        {u"forp", true, 2, 2, u"319-DT", false, u"箱段III 319 仓库"},
        {u"forp", true, 0, 0, u"312-DT", true, u"箱段I 312 商场"},
        {u"forp", false, 1, 1, u"312-DT", false, u"Section II Warehouse"},
        {u"forp", false, 3, 2, u"312-DT", true, u"Section IV 312 Mall"},
        {u"quav", false, 3, 3, u"384-STO", false, u"Section IV CP"},
        {u"gort", true, 4, 1, u"258-DT", true, u"箱段V 258e"},
        {u"vamo0", false, 0, 0, u"AB", false, u"Section I AB"},
        {u"benk", true, 1, 3, u"022-DT", true, u"箱段II CP"},
    };
    for (const Case& k : cases) {
        useAccount(k.account);
        theAccountProfile.chineseUi = k.chinese;
        // A second key, 999-XX, is appended and never shows in a label: only the first key is
        // read.
        const std::vector<RcvUnitKey> keys = {RcvUnitKeys::make(k.receiver, k.e), n(u"999-XX")};
        EXPECT_EQ(sectionLabel(k.section, k.kind, keys), k.label) << wstrToUtf8(k.label);
    }
    theAccountProfile.chineseUi = true;
    EXPECT_EQ(sectionLabel(1, 3, {}), u"箱段II CP") << "CP needs no key";
    // CP needs no key, but any other kind reads the first key and throws on an empty list.
    EXPECT_THROW(sectionLabel(1, 0, {}), std::out_of_range);
}

}  // namespace
