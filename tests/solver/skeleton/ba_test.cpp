/*
 * Checks the placed block Ba on its own: how blocks draw ids, find their units by slot path and by
 * index, move and turn, take and drop units, fit into a box, warn of a wide base, label their
 * units, rest on one another and give a view of each unit. Blocks are built from the BaWorld
 * articles, mostly through blockAt, which tags a rectangle with the base footprint of the layout.
 * Several tests set fields of theAccountProfile, a shared global, before checking text, so the
 * expected words depend on the flags each test sets itself.
 */
#include "solver/skeleton/ba.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

#include "config/account_profile.h"
#include "solver/skeleton/ba_world.h"

namespace {

class BaTest : public BaWorld {};

// unit() picks the article's last variant, which these checks show is whole; the table's "1+1"
// rule gives an ncp of 2.
TEST_F(BaTest, WorldUnitsAreWhole) {
    EXPECT_TRUE(unit(sofa).qWhole());
    EXPECT_TRUE(unit(table).qWhole());
    EXPECT_EQ(unit(table).ncp(), 2);
}

// A blank block advances the id counter by one and has no base tree. A built block's iib lands two
// past the previous block's, and afterwards nextIib returns the last built iib plus one. two is
// made from one's layout, so it shares one's jb.
TEST_F(BaTest, BlankBlocksTakeOneIdAndBuiltBlocksTwo) {
    const Ba a;
    const Ba b;
    EXPECT_EQ(b.iib, a.iib + 1);
    EXPECT_EQ(b.jb, 0u);
    EXPECT_EQ(b.footprint.jd, 0xFFFFFFFFu);
    EXPECT_EQ(b.layout.jb, kNoJb);

    const Ba one = Ba::fromUa(unit(sofa), DvFootprint());
    EXPECT_EQ(one.iib, b.iib + 2);
    const Ba two(one.layout, one.footprint);
    EXPECT_EQ(two.iib, one.iib + 2);
    EXPECT_EQ(two.jb, one.layout.jb);
    EXPECT_EQ(nextIib(), two.iib + 1);
}

// The single unit sits at element 0 of the base stack, and the base height is the 900 mm that
// every BaWorld article has.
TEST_F(BaTest, FromUaHoldsOneUnitAtTheFirstElement) {
    const Ua u = unit(chair);
    const Ba ba = Ba::fromUa(u, DvFootprint());
    ASSERT_EQ(ba.layout.uas.size(), 1u);
    EXPECT_EQ(ba.layout.uas[0], u);
    EXPECT_EQ(ba.layout.places[0].jpath, SlotPath::of(kSegEpElement, 0));
    EXPECT_EQ(ba.jb, ba.layout.jb);
    EXPECT_EQ(theEpMemo.at(ba.b().jep).elements, std::vector<Jje>{ueOf(u)});
    EXPECT_EQ(ba.b().baseHeight, 900);
}

// Sections of -1 are skipped, so {3, -1, 3} gives 3. Two different sections, only -1s, or no units
// at all give no common section.
TEST_F(BaTest, CommonSection) {
    struct Case {
        std::vector<int32_t> sections;
        std::optional<int32_t> common;
    };
    const std::vector<Case> cases = {
        {{-1, -1}, std::nullopt}, {{3, -1, 3}, 3}, {{3, 4}, std::nullopt}, {{}, std::nullopt}};
    for (const Case& c : cases) {
        Ba ba;
        for (int32_t s : c.sections) ba.layout.uas.push_back(unit(sofa, s));
        EXPECT_EQ(ba.commonSection(), c.common) << c.sections.size();
    }
}

TEST_F(BaTest, UnitLookUpsRefuseWhatIsNotThere) {
    const Ua s = unit(sofa), c = unit(chair);
    Ba ba = blockAt(layoutOf({ueOf(s), ueOf(c)}, {s, c}), BlockPos{0, 0, 1200, 1000, 0});
    // Out-of-range paths and indexes, an empty path and a negative index all throw rather than
    // answer.
    EXPECT_EQ(ba.cUaAt(SlotPath::of(kSegEpElement, 1)).ja, chair);
    EXPECT_EQ(ba.uaAtIndex(0).ja, sofa);
    EXPECT_THROW(ba.uaAt(SlotPath::of(kSegEpElement, 2)), std::out_of_range);
    EXPECT_THROW(ba.cUaAt(SlotPath()), std::out_of_range);
    EXPECT_THROW(ba.uaAtIndex(2), std::out_of_range);
    EXPECT_THROW(ba.cUaAtIndex(-1), std::out_of_range);
    // A grid element holds several units: no single one to answer.
    const Ba grid = blockAt(layoutOf({gridOf(s, Nlwh(1, 1, 2))}, {s, s}), BlockPos{0, 0, 1200, 1000, 0});
    EXPECT_THROW(grid.cUaAt(SlotPath::of(kSegEpElement, 0)), std::out_of_range);
}

TEST_F(BaTest, LayerTopYAndBox) {
    const Ua s = unit(sofa), c = unit(chair);
    const Ba ba = blockAt(layoutOf({ueOf(s), ueOf(c)}, {s, c}), BlockPos{0, 0, 1200, 1000, 150});
    // Element 1 is the chair stacked on the sofa, so its top is the 150 mm base plus two 900 mm
    // units, 1,950; an element past the end gives the base height.
    EXPECT_EQ(ba.layerTopY(SlotPath::of(kSegEpElement, 1)), 150 + 1800);
    EXPECT_EQ(ba.layerTopY(SlotPath::of(kSegEpElement, 5)), 150);
    EXPECT_EQ(ba.box(), Cuboid(0, 0, 150, 1200, 1000, 1950));
}

TEST_F(BaTest, MoveSetPosAndSections) {
    const Ua s = unit(sofa);
    Ba ba = blockAt(layoutOf({ueOf(s), ueOf(s)}, {s, s}), BlockPos{0, 0, 1200, 1000, 0});
    // moveBy shifts only x and z. A 1,000 x 1,200 rectangle fits the sofa base only when turned,
    // so setPos sets orient 1. setSections calls the given function on each unit, so an empty
    // function throws std::bad_function_call.
    ba.moveBy(Xz(100, 50));
    EXPECT_EQ(ba.cPos(), (BlockPos{100, 50, 1300, 1050, 0}));
    ba.setPos(BlockPos{0, 0, 1000, 1200, 30});
    EXPECT_EQ(ba.footprint.orient, 1);
    EXPECT_EQ(ba.cPos().y, 30);
    ba.setSections([](const Ua& ua) { return ua.ja + 5; });
    EXPECT_EQ(ba.commonSection(), sofa + 5);
    EXPECT_THROW(ba.setSections(std::function<int32_t(const Ua&)>()), std::bad_function_call);
    // Two sofa units give sofa -> 2; the units were made for no row, so the first key is
    // kNoRcvUnitKey.
    EXPECT_EQ(ba.ncpByJa(), (std::map<int32_t, int32_t>{{sofa, 2}}));
    EXPECT_EQ(ba.firstRqe(), kNoRcvUnitKey);
}

TEST_F(BaTest, PlaceAtATopSlotOutOfRangeChangesNothing) {
    const Ua s = unit(sofa);
    Ba ba = Ba::fromUa(s, DvFootprint());
    const Ba before = ba;
    SlotView target;
    // An iv equal to the slot count is one past the last slot, so the placement fails, and the
    // copy taken first shows that neither the layout nor jb changed.
    target.iv = static_cast<uint8_t>(B::slotCount(ba.b()));
    EXPECT_FALSE(ba.placeUa(unit(chair), target).has_value());
    EXPECT_EQ(ba.layout, before.layout);
    EXPECT_EQ(ba.jb, before.jb);
}

TEST_F(BaTest, PlaceOnTopSlotGrowsTheStack) {
    const Ua s = unit(sofa);
    Ba ba = Ba::fromUa(s, DvFootprint());
    ASSERT_GT(B::slotCount(ba.b()), 0u);
    // A default SlotView places the unit on top of the stack; the block's jb follows the grown
    // layout, and the returned path finds the new unit.
    const std::optional<SlotPath> path = ba.placeUa(unit(sofa), SlotView{});
    ASSERT_TRUE(path.has_value());
    EXPECT_EQ(ba.layout.uas.size(), 2u);
    EXPECT_EQ(ba.jb, ba.layout.jb);
    EXPECT_EQ(ba.cUaAt(*path), unit(sofa));
}

TEST_F(BaTest, EraseCodes) {
    const Ua s = unit(sofa), c = unit(chair);
    Ba ba = blockAt(layoutOf({ueOf(s), ueOf(c)}, {s, c}), BlockPos{0, 0, 1200, 1000, 0});
    // A path past the end is refused. After the last unit is erased, the layout holds no tree
    // (kNoJb) while the block keeps the jb it had before.
    EXPECT_EQ(ba.eraseAtPath(SlotPath::of(kSegEpElement, 7)), kBaEraseRefused);
    EXPECT_EQ(ba.eraseAtPath(SlotPath::of(kSegEpElement, 1)), 1);
    EXPECT_EQ(ba.layout.uas.size(), 1u);
    EXPECT_EQ(ba.jb, ba.layout.jb);
    const uint32_t jbBefore = ba.jb;
    EXPECT_EQ(ba.eraseAtPath(SlotPath::of(kSegEpElement, 0)), 0);
    EXPECT_EQ(ba.layout.jb, kNoJb);
    EXPECT_EQ(ba.jb, jbBefore);
}

TEST_F(BaTest, FitInBoxTakesTheFirstOrientationThatFits) {
    const Ua s = unit(sofa);
    const BLayout layout = layoutOf({ueOf(s)}, {s});
    // The box is 1,000 wide (x 10..1010), 1,280 deep (z 20..1300) and 900 high. The 1,200 x 1,000
    // sofa fits only when turned, so orient is 1 and the block sits at the box's corner: 10, 20 to
    // 1010, 1220. A box 1 mm too low, a 1,100 square that fits neither way, or a layout with no
    // tree gives nothing.
    const std::optional<Ba> turned = Ba::fitInBox(layout, Cuboid(10, 20, 0, 1010, 1300, 900));
    ASSERT_TRUE(turned.has_value());
    EXPECT_EQ(turned->footprint.orient, 1);
    EXPECT_EQ(turned->cPos(), (BlockPos{10, 20, 1010, 1220, 0}));
    EXPECT_FALSE(Ba::fitInBox(layout, Cuboid(0, 0, 0, 1200, 1000, 899)).has_value());
    EXPECT_FALSE(Ba::fitInBox(layout, Cuboid(0, 0, 0, 1100, 1100, 900)).has_value());
    EXPECT_FALSE(Ba::fitInBox(BLayout(), Cuboid(0, 0, 0, 5000, 5000, 5000)).has_value());
}

TEST_F(BaTest, BasePalletOverWidth) {
    const Ua s = unit(sofa);
    Ba ba = Ba::fromUa(s, DvFootprint());
    ba.footprint.pos = BlockPos{0, 0, 1100, 1100, 0};
    theAccountProfile.chineseUi = false;
    // A 1,100 x 1,100 base gets the warning, in the language that theAccountProfile.chineseUi
    // picks; the 1,000 x 1,200 base and a blank block get none.
    EXPECT_EQ(ba.checkBaseWidth(), std::vector<WStr>{u"Base pallet over width"});
    theAccountProfile.chineseUi = true;
    EXPECT_EQ(ba.checkBaseWidth(), std::vector<WStr>{u"下托超宽"});
    ba.footprint.pos = BlockPos{0, 0, 1000, 1200, 0};
    EXPECT_TRUE(ba.checkBaseWidth().empty());
    EXPECT_TRUE(Ba().checkBaseWidth().empty());
}

TEST_F(BaTest, ArtLabelShowsAShortNameWhole) {
    theAccountProfile.isQuav = true;
    // With isQuav set, the cases show names of up to four characters kept whole and longer ones
    // cut to their last four: table gives able, chair gives hair.
    EXPECT_EQ(artLabel(unit(sofa)), u"sofa");
    EXPECT_EQ(artLabel(unit(table)), u"able");
    EXPECT_EQ(artLabel(unit(chair)), u"hair");
    const int32_t bed = article(u"bed", 1900, 1000, u"1", 1);
    // Cooks again after adding an article, in the same order that SetUp uses.
    theUeMaster.cook();
    EXPECT_EQ(artLabel(unit(bed)), u"bed");
    theAccountProfile.isQuav = false;
    EXPECT_EQ(artLabel(unit(table)), u"table");
    EXPECT_EQ(artLabel(Ua()), u"");
}

TEST_F(BaTest, AppendFactorText) {
    struct Case {
        WStr label;
        int32_t n;
        bool chinese;
        WStr want;
    };
    const std::vector<Case> cases = {
        {u"sofa", 1, false, u"sofa"},    {u"", 3, false, u"3 boxes"},   {u"sofa", 3, false, u"sofa x 3 boxes"},
        {u"sofa", 3, true, u"sofax3箱"}, {u"sofa", 0, false, u"sofa x  boxes"},
    };
    // The factor is appended as " x N" plus the English word in English, and as "xN" plus the
    // Chinese word, without spaces, in Chinese; a factor of 1 leaves the label alone, and an empty
    // label gets no " x ".
    for (const Case& c : cases) {
        theAccountProfile.chineseUi = c.chinese;
        WStr label = c.label;
        appendFactorText(label, c.n, u"箱", u"boxes");
        EXPECT_EQ(label, c.want) << c.n;
    }
}

TEST_F(BaTest, RestsOnNeedsAUniformBaseTheTopHeightAndAnOverlap) {
    const Ua s = unit(sofa), c = unit(chair);
    const Ba lower = blockAt(layoutOf({ueOf(s)}, {s}), BlockPos{0, 0, 1200, 1000, 0});
    const Ba mixed = blockAt(layoutOf({ueOf(s), ueOf(c)}, {s, c}), BlockPos{0, 0, 1200, 1000, 0});
    const BLayout chairs = layoutOf({ueOf(c)}, {c});
    struct Case {
        const char* name;
        const Ba* below;
        BlockPos upper;
        bool rests;
    };
    // The lower sofa's top is at 900, so the chair block rests on it only at y 900 and only where
    // the footprints overlap with some area. Overhanging counts, but touching edges at x 1200 do
    // not. A base stack mixing two footprints is not rested on.
    const Case cases[] = {
        {"on top, inside", &lower, BlockPos{0, 0, 1000, 800, 900}, true},
        {"on top, overhanging", &lower, BlockPos{1100, 0, 2100, 800, 900}, true},
        {"edge to edge", &lower, BlockPos{1200, 0, 2200, 800, 900}, false},
        {"above the top", &lower, BlockPos{0, 0, 1000, 800, 901}, false},
        {"beside it", &lower, BlockPos{1200, 0, 2200, 800, 0}, false},
        {"two footprints in the base", &mixed, BlockPos{0, 0, 1000, 800, 1800}, false},
    };
    for (const Case& c : cases) {
        Ba a = blockAt(chairs, c.upper);
        Ba b = *c.below;
        EXPECT_EQ(Ba::restsOn(a, b), c.rests) << c.name;
        EXPECT_FALSE(Ba::restsOn(b, a)) << c.name;
        // Either way round, the link goes from the upper to the lower block.
        Ba::link(b, a);
        EXPECT_EQ(a.below, c.rests ? std::vector<uint32_t>{b.iib} : std::vector<uint32_t>{}) << c.name;
        EXPECT_EQ(b.above, c.rests ? std::vector<uint32_t>{a.iib} : std::vector<uint32_t>{}) << c.name;
        EXPECT_TRUE(a.above.empty() && b.below.empty()) << c.name;
    }
}

TEST_F(BaTest, UnitViewsPlaceEveryUnitOfTheBaseStack) {
    const Ua st = unit(stool, 1), s = unit(sofa, -1);
    Ua other = st;
    other.iSection = 0;
    // Two stools side by side, a sofa on them.
    const Ba ba = blockAt(layoutOf({gridOf(st, Nlwh(2, 1, 1)), ueOf(s)}, {other, st, s}),
                          BlockPos{100, 200, 1300, 1200, 50});
    const std::vector<UnitView> views = ba.unitViews(Corner{0, 2}, nullptr);
    ASSERT_EQ(views.size(), 3u);
    std::vector<layout::Box> boxes;
    for (const UnitView& v : views) {
        const TPlacement& p = v.box.placement;
        EXPECT_EQ(Xzy(p.nx, p.nz, p.ny), Xzy(1, 1, 1));
        boxes.push_back(layout::Box{v.box.box, v.ja == stool ? 0 : 1, p.orientation});
    }
    // The checker wants every view inside the block's box: two stool boxes of 600 x 1000 x 900 and
    // one sofa box, with no overlap.
    const layout::Expectation expected{ba.box(),
                                       {layout::Kind{Xzy(600, 1000, 900), OrientSet(3), 2},
                                        layout::Kind{Xzy(1200, 1000, 900), OrientSet(3), 1}},
                                       3};
    EXPECT_TRUE(layout::check(expected, boxes));
    // The sofa starts at the 50 mm base plus the 900 mm stools, so it runs from 950 to 1850.
    EXPECT_EQ(views[2].box.box, Cuboid(100, 200, 950, 1300, 1200, 1850));
    const std::vector<WStr> sections = {views[0].sectionLabel, views[1].sectionLabel, views[2].sectionLabel};
    // Section 0 shows as I, section 1 as II, and -1 as no label.
    EXPECT_EQ(sections, (std::vector<WStr>{u"I", u"II", u""}));
    EXPECT_EQ(views[0].label, u"stool");
    EXPECT_EQ(views[2].label, u"sofa");
    EXPECT_EQ(views[2].ja, sofa);

    // Units the layout no longer holds get no view.
    Ba shorter = ba;
    shorter.layout.uas.pop_back();
    EXPECT_EQ(shorter.unitViews(Corner{0, 2}, nullptr).size(), 2u);
}

TEST_F(BaTest, UnitLabelPutsTheNameFirstWhenAsked) {
    const Ua s = unit(sofa, 1);
    const Ba ba = blockAt(layoutOf({ueOf(s)}, {s}), BlockPos{0, 0, 1200, 1000, 0});
    theArtMaster.at(sofa).shortName = u"三人沙发";
    // The second flag puts the section before the name (II_), and the third puts the article's own
    // name first; index 1 is past the single unit.
    EXPECT_EQ(ba.unitLabel(0, false, false, nullptr), u"三人沙发");
    EXPECT_EQ(ba.unitLabel(0, true, false, nullptr), u"II_三人沙发");
    EXPECT_EQ(ba.unitLabel(0, true, true, nullptr), u"sofa II_三人沙发");
    EXPECT_THROW(ba.unitLabel(1, false, false, nullptr), std::out_of_range);
}

}  // namespace
