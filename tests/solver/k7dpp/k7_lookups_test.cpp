/*
 * Tests k7 lookups on Jjk7 handles: emptiness, least depth and front area for each handle family.
 * They also cover the reset of the k7 caches once theK7DTable passes kK7ResetCap, and container
 * changes that force a reset. Further tests read the mode and beam width through the override and
 * settings, and check ejk7ChainBack over empty sections. The last test checks BorderPieceSet's
 * two-band insertion rules. DppWorld supplies the cartons, lists and floor spec.
 */
#include "solver/k7dpp/k7_lookups.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dpp_fixture.h"
#include "load/ctr.h"
#include "masters/row_plan_oracle.h"
#include "platform/console_log.h"
#include "solver/k7dpp/piece_set.h"

namespace {

class K7LookupsTest : public DppWorld {};

TEST_F(K7LookupsTest, HandlesOfEveryFamily) {
    const uint32_t a = carton(1200, 800);
    const Jjk7 root = k7Root(0, false);
    // A single flat band, 2,350 wide and 800 deep.
    const Profile seedProfile{2350, 800, 0, 0, 0, 0};
    const Jjk7 seed = k7Seed(0, false, seedProfile);
    const Jjk7 d = djk7(list({a}, {2}), root, spec().floorArea);
    struct Case {
        const char* name;
        Jjk7 h;
        bool empty;
        int16_t lzMin;
    };
    const std::vector<Case> cases = {
        {"root", root, false, 0},
        {"seed", seed, false, 0},
        {"seed the table does not hold", makeJjk7(0, 0, 77), true, 0},
        {"family 1", makeJjk7(0, 1, 0), true, 0},
        {"flatten handle with no flatten table", makeJjk7(0, 3, 0), true, 30000},
        // Two 1,200 x 800 cartons on a floor 2,350 wide: never both lengthwise
        // side by side (2,400), so the shallowest plan turns one at least and
        // is 1,200 deep.
        {"Djk7 step", d, false, 1200},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(qK7Empty(c.h), c.empty) << c.name;
        EXPECT_EQ(k7LzMin(c.h), c.lzMin) << c.name;
    }
    // A seed's front area is the area of its stored profile.
    EXPECT_EQ(k7FrontArea(seed), Profile::area(seedProfile));
    // The smallest floor the step claims: both turned side by side, 1,600 x 1,200.
    EXPECT_EQ(k7FrontArea(d), 1600 * 1200);
    EXPECT_EQ(k7LzMinRef(d), 0u);
}

TEST_F(K7LookupsTest, ResetOnlyPastTheCap) {
    const int32_t before = k7ResetCount();
    console([] { k7ResetIfOverCap(); });
    EXPECT_EQ(k7ResetCount(), before);
    // A table of exactly the cap resets nothing; one more entry resets.
    const uint32_t a = carton(100, 100);
    const JnList* l = list({a}, {1});
    // Adding i >> 20 to the handle keeps keys distinct after the 20-bit index wraps, so the table
    // really grows to the cap.
    for (uint32_t i = 0; i < kK7ResetCap; ++i) theK7DTable.intern(Djk7Key(l, makeJjk7(0, 0, i & 0xFFFFF) + (i >> 20)));
    EXPECT_EQ(theK7DTable.count(), kK7ResetCap);
    console([] { k7ResetIfOverCap(); });
    EXPECT_EQ(k7ResetCount(), before);
    // A distinct attribute gives one key beyond the cap.
    theK7DTable.intern(Djk7Key(l, makeJjk7(1u << 27, 0, 5)));
    console([] { k7ResetIfOverCap(); });
    EXPECT_EQ(k7ResetCount(), before + 1);
    // The reset empties the D table.
    EXPECT_EQ(theK7DTable.count(), 0u);
}

TEST_F(K7LookupsTest, ContainerChangesResetTheK7Caches) {
    Ctr saved = theCtrTemplate;
    Ctr c;
    c.jCtrSpec = 0;
    // Puts spec 0 in force first, so the first case compares against a known container.
    console([&] { c.use_CtrCap_k7(); });
    struct Case {
        const char* name;
        void (*change)(Ctr&);
        bool resets;
        const char* line;
    };
    const std::vector<Case> cases = {
        {"same container", [](Ctr&) {}, false, ""},
        {"another spec", [](Ctr& x) { x.jCtrSpec = 1; }, true, "\n jCtrSpec change in use_CtrCap_k7"},
        {"a nose obstacle", [](Ctr& x) {
             x.qDent = 1;
             x.dent.protrudeZ = 300;
             x.dent.protrudeW = 500;
         }, true, ""},
        {"another weight limit", [](Ctr& x) { x.weightLimit = 20000000; }, true, ""},
        {"a weight override", [](Ctr& x) { x.weightOverride = 1000; }, true, ""},
    };
    for (const Case& k : cases) {
        // Each case copies the template as the previous use left it, then applies its own change.
        Ctr next = theCtrTemplate;
        k.change(next);
        const int32_t before = k7ResetCount();
        const std::string out = console([&] { next.use_CtrCap_k7(); });
        EXPECT_EQ(k7ResetCount(), before + (k.resets ? 1 : 0)) << k.name;
        // An empty line text means the output is not checked.
        if (k.line[0] != 0) {
            EXPECT_NE(out.find(k.line), std::string::npos) << k.name;
        }
        EXPECT_EQ(theCtrTemplate.jCtrSpec, next.jCtrSpec) << k.name << ": the instance is kept";
    }
    // Restores the template so later tests see the container they expect.
    theCtrTemplate = saved;
}

TEST_F(K7LookupsTest, TheOracleReadsTheModeThroughTheLatch) {
    // Start-up registers the latch's reading; a test elsewhere in this
    // process may have put the settings back, so register it again here.
    registerK7ModeSource(k7ModeInForceNow);
    setK7Override(3, 8);
    // A nonzero override mode wins over the settings.
    EXPECT_EQ(k7ModeInForce(), 3);
    setK7Override(0, 0);
    theSettings.dpp.kSteps.value = 2;
    // Once the override is cleared, kSteps from the settings is read.
    EXPECT_EQ(k7ModeInForce(), 2);
}

TEST_F(K7LookupsTest, BeamWidthBelowOneIsUsedAsOne) {
    setK7Override(2, 0);
    // An override beam width of 0 is raised to 1, like a settings width of 0.
    EXPECT_EQ(effectiveBeamWidth(), 1);
    setK7Override(0, 0);
    theSettings.dpp.beamWidth.value = 0;
    EXPECT_EQ(effectiveBeamWidth(), 1);
}

TEST_F(K7LookupsTest, EmptySectionsKeepTheNextReference) {
    const uint32_t a = carton(100, 100);
    const std::vector<const JnList*> lists = {JnList::empty(), JnList::empty()};
    // The chain has one entry per list plus the end. Over empty sections each entry carries the
    // end handle back unchanged.
    EXPECT_EQ(ejk7ChainBack(0x03000010u, lists), (std::vector<uint32_t>{0x03000010u, 0x03000010u, 0x03000010u}));
    const std::vector<uint32_t> chain = ejk7ChainBack(0x03000010u, {list({a}, {1}), JnList::empty()});
    EXPECT_EQ(chain[2], 0x03000010u);
    EXPECT_EQ(chain[1], 0x03000010u);
    // The chain is built from the end backward: the empty last section keeps the handle, and the
    // non-empty first one finds no predecessor.
    EXPECT_EQ(chain[0], kNoJjk7) << "without a flatten table no predecessor exists";
}

// The border beam: the two-band rules over L2kBorder items.
TEST(BorderPieceSetTest, TwoBandRules) {
    BorderPieceSet set(3);
    // Keeps the border of least depth pinned; in this test a deeper border in the set never
    // displaces it.
    set.pinLzMin() = true;
    const L2kBorder a{1000, 600, 1350, 300};  // area 1,005,000, depth 600
    const L2kBorder dominated{1000, 700, 1350, 300};
    const L2kBorder b{2350, 500, 0, 500};  // area 1,175,000, depth 500: the new pin
    EXPECT_EQ(set.insert(a), 0);
    // Its first band is 700 deep against a's 600, with the second band equal, so a lies inside it
    // and it is refused.
    EXPECT_EQ(set.insert(dominated), -1) << "a held border lies inside it";
    EXPECT_EQ(set.pinned(), 0);
    EXPECT_EQ(set.insert(b), 1);
    EXPECT_EQ(set.pinned(), 1) << "smaller protrudeZ beats the pinned border";
    std::vector<L2kBorder> out;
    std::vector<int8_t> slots;
    set.extract(out, slots);
    // Extraction keeps arrival order here: a in slot 0, b in slot 1.
    EXPECT_EQ(out, (std::vector<L2kBorder>{a, b}));
    EXPECT_EQ(slots, (std::vector<int8_t>{0, 1}));
    // The depth is protrudeZ alone: a border whose dent is deeper still
    // passes a depth limit of its protrudeZ.
    BorderPieceSet limited(2);
    limited.depthLimit() = 500;
    EXPECT_EQ(limited.insert(L2kBorder{1000, 500, 1350, 600}), 0);
    // A protrudeZ of 501 exceeds the limit of 500, even though the second band is flat.
    EXPECT_EQ(limited.insert(L2kBorder{1000, 501, 1350, 0}), -1);
}

}  // namespace
