#include "solver/skeleton/ska.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "core/jn_list.h"
#include "core/text.h"
#include "solver/skeleton/ska_world.h"
#include "workbook/exl_fixture.h"
#include "workbook/test_folder.h"

namespace {

class SkaTest : public SkaWorld {
protected:
    SkaTest() : log_(dir_ / "debug.log") {}
    void SetUp() override {
        SkaWorld::SetUp();
        log_.take();  // what setting up the account logs is no part of the tests
    }

    // Two bed columns of 5 + 3 + 2 pieces: 4 units of the bed type.
    Ske bedSkeleton(const JnList* list) const {
        Ske ske;
        ske.list = list;
        ske.jCtrSpec = 3;
        ske.frame.to.d0 = 2000;
        ske.placements = headsOf({bedColumn({5, 3, 2}, 0, 0), bedColumn({5, 3, 2}, 0, 1000)});
        return ske;
    }
    static std::string text(const JnList* list) { return wstrToUtf8(JnList::text(list)); }

    TestFolder dir_;
    DebugLogCapture log_;
};

TEST_F(SkaTest, AnEmptySka) {
    const Ska ska;
    EXPECT_EQ(ska.ske.list, nullptr);
    EXPECT_EQ(ska.ske.jCtrSpec, 0);
    EXPECT_EQ(ska.ske.frame, ProfileStep{});
    EXPECT_TRUE(ska.ske.placements.empty());
    EXPECT_TRUE(ska.flatLists.empty());
    EXPECT_TRUE(ska.blocks.empty());
}

// The requests' unit-type list against the skeleton's: 2 oak and 3 ash
// units are 5 bed units, whatever the split between the articles.
TEST_F(SkaTest, AMismatchedSkeletonIsLoggedAndAssembledAllTheSame) {
    const JnVec requests{{static_cast<uint32_t>(oak), 2}, {static_cast<uint32_t>(ash), 3}};
    const JnList* five = JnList::one(static_cast<uint32_t>(bedJe), 5);
    const JnList* four = JnList::one(static_cast<uint32_t>(bedJe), 4);
    const Ska matching(bedSkeleton(five), requests);
    EXPECT_TRUE(log_.take().empty());
    ASSERT_TRUE(checked(matching.blocks));

    const Ska mismatched(bedSkeleton(four), requests);
    EXPECT_EQ(log_.take(), std::vector<std::string>{"Ska::Ska Ske enc mismatch, req=" + text(five) +
                                                     ", ske=" + text(four)});
    ASSERT_TRUE(checked(mismatched.blocks));
    EXPECT_EQ(articles(mismatched.blocks), articles(matching.blocks));
    EXPECT_EQ(placed(mismatched.blocks), (std::map<int32_t, int32_t>{{oak, 10}, {ash, 10}}));  // 4 units to share
    EXPECT_TRUE(withinRequests(mismatched.blocks, jaPiecesVec(requests)));

    // A skeleton without list reads as the empty list.
    const Ska none(Ske{}, requests);
    EXPECT_EQ(log_.take(), std::vector<std::string>{"Ska::Ska Ske enc mismatch, req=" + text(five) +
                                                     ", ske=" + text(JnList::empty())});
    EXPECT_TRUE(none.blocks.empty());
}

TEST_F(SkaTest, ZeroCountsAskForNothing) {
    const Ska ska(bedSkeleton(JnList::empty()), {{static_cast<uint32_t>(oak), 0}, {static_cast<uint32_t>(ash), 0}});
    EXPECT_TRUE(log_.take().empty());
    ASSERT_TRUE(checked(ska.blocks));
    for (const auto& [id, ba] : ska.blocks)
        for (const Ua& ua : ba.layout.uas) EXPECT_EQ(ua.ja, -1);
}

// The skeleton decides which units exist: a unit type no request asks for
// keeps article -1, a request for a type the skeleton lacks stays unplaced.
TEST_F(SkaTest, TheSkeletonDecidesWhichUnitsExist) {
    const uint32_t sofaUnit = wholeJueOf(sofa);
    Ske ske = bedSkeleton(nullptr);
    const BaHead sofas = columnHead({sofaUnit, sofaUnit}, 0, 2000);
    ske.placements.emplace(sofas.iib, sofas);
    const JnVec requests{{static_cast<uint32_t>(oak), 2}, {static_cast<uint32_t>(chair), 1}};
    const Ska ska(std::move(ske), requests);
    ASSERT_TRUE(checked(ska.blocks));
    EXPECT_EQ(placed(ska.blocks), (std::map<int32_t, int32_t>{{oak, 10}}));
    EXPECT_EQ(articles(ska.blocks).back(), (std::vector<int32_t>{-1, -1}));
    EXPECT_TRUE(withinRequests(ska.blocks, jaPiecesVec(requests)));
}

TEST_F(SkaTest, AssemblyTakesThePlacementsOver) {
    Ske ske = bedSkeleton(JnList::one(static_cast<uint32_t>(bedJe), 4));
    const std::map<uint32_t, BaHead> heads = ske.placements;
    const Ska ska(std::move(ske), {{static_cast<uint32_t>(oak), 4}});
    EXPECT_TRUE(ske.placements.empty());
    EXPECT_EQ(ska.ske.jCtrSpec, 3);
    EXPECT_EQ(ska.ske.frame.to.d0, 2000);
    ASSERT_EQ(ska.ske.placements.size(), heads.size());
    ASSERT_EQ(ska.blocks.size(), heads.size());
    for (const auto& [id, head] : heads) {
        const Ba& ba = ska.blocks.at(id);
        EXPECT_EQ(ba.iib, id);
        EXPECT_EQ(ba.jb, head.jb);
        EXPECT_EQ(ba.layout.jb, head.jb);
        EXPECT_EQ(ba.cPos(), head.footprint.pos);
        EXPECT_EQ(ba.layout.uas.size(), 3u);
    }
    ASSERT_TRUE(checked(ska.blocks));
    EXPECT_EQ(placed(ska.blocks), (std::map<int32_t, int32_t>{{oak, 20}}));
}

TEST_F(SkaTest, CopiesAreDeepButShareTheList) {
    const Ska ska(bedSkeleton(JnList::one(static_cast<uint32_t>(bedJe), 4)), {{static_cast<uint32_t>(oak), 4}});
    Ska copy = ska;
    ASSERT_TRUE(checked(copy.blocks));
    EXPECT_EQ(copy.ske.list, ska.ske.list);
    copy.blocks.begin()->second.layout.uas[0].ja = ash;
    copy.ske.placements.clear();
    copy.flatLists.emplace_back();
    EXPECT_EQ(ska.blocks.begin()->second.layout.uas[0].ja, oak);
    EXPECT_EQ(ska.ske.placements.size(), 2u);
    EXPECT_TRUE(ska.flatLists.empty());

    Ska moved = std::move(copy);
    EXPECT_EQ(moved.blocks.begin()->second.layout.uas[0].ja, ash);
    EXPECT_EQ(moved.flatLists.size(), 1u);
}

// A skeleton moves its list, container type and frame by copy and hands
// its placements over; a moved-to skeleton drops its own.
TEST_F(SkaTest, SkeletonsMoveTheirPlacements) {
    const JnList* list = JnList::one(static_cast<uint32_t>(bedJe), 4);
    Ske source = bedSkeleton(list);
    const std::map<uint32_t, BaHead> heads = source.placements;
    Ske built(std::move(source));
    EXPECT_TRUE(source.placements.empty());
    EXPECT_EQ(source.list, list);
    EXPECT_EQ(source.jCtrSpec, 3);
    EXPECT_EQ(built.placements.size(), heads.size());

    Ske target = bedSkeleton(nullptr);
    target = std::move(built);
    EXPECT_TRUE(built.placements.empty());
    EXPECT_EQ(target.list, list);
    ASSERT_EQ(target.placements.size(), heads.size());
    for (const auto& [id, head] : heads) EXPECT_EQ(target.placements.count(id), 1u);
}

// The checker's view of Ba maps finds what it is there for.
TEST_F(SkaTest, TheCheckerSeesCollidingAndStrayUnits) {
    EXPECT_TRUE(checked(blocksOf({bedColumn({5, 3}, 0, 0), bedColumn({5}, 0, 1000)})));
    EXPECT_FALSE(checked(blocksOf({bedColumn({5, 3}, 0, 0), bedColumn({5}, 600, 500)})));
    EXPECT_FALSE(checked(blocksOf({bedColumn({5, 5, 5}, 0, 0)})));  // 2,700 mm under a 2,698 mm roof
    BaMap extra = blocksOf({bedColumn({5}, 0, 0)});
    extra.begin()->second.layout.uas.push_back(Ua(bedJue(2)));  // a unit its block does not place
    EXPECT_FALSE(checked(extra));
}

}  // namespace
