/*
 * Tests Ctr, the container record built from a container specification, and its floor obstacle
 * CtrDent. The checks cover the floor area, volume and rated volume derived with and without the
 * obstacle, and the weight-limit rule of cap, deduction and override that the solvers read too.
 * They also cover target weight per account, the workbook write and read (including the remap of a
 * stored index one past the last specification), equality, the obstacle rectangles, and the solver
 * seed and floor step. CtrTest installs a single 40' row before each test, and CtrLegacyTest
 * replaces it with three rows and a prepared workbook row. The CtrDent tests at the end build the
 * obstacle record on its own.
 */
#include "load/ctr.h"

#include <gtest/gtest.h>

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "config/settings.h"
#include "masters/ctr_fixture.h"
#include "masters/ctr_spec.h"
#include "masters/masters_fixture.h"
#include "core/jn_list.h"
#include "masters/e_master.h"
#include "solver/k7dpp/flatten.h"
#include "solver/k7dpp/k7_table.h"
#include "support/scoped_state.h"
#include "workbook/exl.h"
#include "workbook/test_folder.h"

namespace {

// A 40' container whose sheet row keeps 32 mm of length margin: usable
// width 2352, length 12000 and height 2698; the row's own length is 12032
// and its nominal volume 76 m³.
CtrRow fortyFootRow() {
    // The usable length 12000 is the row's 12032 less its 32 mm clearance, as the expectations on
    // usableLength show.
    CtrRow row = ctrRow(u"40H", 12032, 2352, 2698);
    row.clearanceZ = 32;
    row.vol = 76000000000;
    return row;
}

// Usable dimensions of fortyFootRow, used in the floor area, volume and floor-step expectations:
// 2352 × 12000 = 28224000.
constexpr int16_t kW = 2352;
constexpr int16_t kL = 12000;
constexpr int16_t kH = 2698;

class CtrTest : public MastersTest {
protected:
    void SetUp() override {
        MastersTest::SetUp();
        // The settings are changed before the rows are installed, so every Ctr a test builds sees
        // two steps.
        theSettings.dpp.kSteps.value = 2;
        setCtrRows({fortyFootRow()});
    }

    // Builds a spec-0 container at the default weight and applies the given obstacle at once,
    // because setDent is what derives the floor figures.
    static Ctr withDent(int16_t pW, int16_t pZ, int16_t dW, int16_t dZ, bool atRight = false, int32_t deduction = 0) {
        Ctr c(0, Ctr::kDefaultWeight, 0);
        c.setDent(true, L2kBorder{pW, pZ, dW, dZ}, atRight, deduction);
        return c;
    }

private:
    CtrMastersScope ctrs_;
    ScopedRestore<Settings> settings_{theSettings};
};

TEST_F(CtrTest, CapacitiesOfTheFloorAndTheObstacle) {
    struct Case {
        const char* name;
        bool dent;
        L2kBorder border;
        int32_t floorArea;
        int64_t volume;
        int64_t ratedVolume;
    };
    const std::vector<Case> cases = {
        // W × L, H × W × L and the row's nominal volume.
        {"no obstacle", false, {}, 28224000, 76148352000, 76000000000},
        // dentZ 0 and dentW = W - protrudeW: the floor loses protrudeZ × protrudeW
        // (600 × 1000); E = 12000 - 600 + 600 × 1352... over W = 11655.
        {"one step", true, {1000, 600, 1352, 0}, 27624000, 74529552000, 73618683510},
        // A = 1552 × 500 + 1500 × 800 = 1976000; E = 12000 - 1500 + 1000 × 800 / 2352 = 10840.
        {"two steps", true, {800, 1500, 1552, 500}, 26248000, 70817104000, 68470744680},
    };
    for (const Case& k : cases) {
        Ctr c(0, Ctr::kDefaultWeight, 0);
        if (k.dent) c.setDent(true, k.border, false, 0);
        EXPECT_EQ(c.usableLength, kL) << k.name;
        EXPECT_EQ(c.floorArea, k.floorArea) << k.name;
        EXPECT_EQ(c.volume, k.volume) << k.name;
        EXPECT_EQ(c.ratedVolume, k.ratedVolume) << k.name;
        // capacity() pairs the geometric volume, not the rated one, with the weight limit.
        EXPECT_EQ(c.capacity(), VolWt(k.volume, Ctr::kDefaultWeight)) << k.name;
    }
}

TEST_F(CtrTest, TheObstacleFlagDecidesWhetherTheDentCounts) {
    Ctr c = withDent(800, 1500, 1552, 500);
    // Clearing the flag puts the floor area and rated volume back to the bare container while the
    // shape fields stay stored.
    c.setDent(false, L2kBorder{800, 1500, 1552, 500}, false, 0);
    EXPECT_EQ(c.floorArea, 28224000) << "a dent that does not apply takes no floor";
    EXPECT_EQ(c.ratedVolume, 76000000000);
    EXPECT_EQ(c.dent.dentZ, 500) << "the fields are kept";
}

TEST_F(CtrTest, WeightLimitRule) {
    struct Case {
        const char* name;
        int32_t limit;
        int32_t cap;
        bool dent;
        int32_t deduction;
        std::optional<int32_t> override;
        int32_t expected;
    };
    // Without an override the limit is the smaller of the own limit and the cap, less the
    // deduction while the obstacle applies. For example, 30000000 against a cap of 26000000 gives
    // 26000000, and less 500000 that is 25500000. Any override is taken as it is, even above the
    // cap.
    const std::vector<Case> cases = {
        {"the default cap bounds a larger limit", 30000000, 26000000, false, 0, {}, 26000000},
        {"a smaller own limit", 24000000, 26000000, false, 0, {}, 24000000},
        {"a lower route cap", 30000000, 18000000, false, 0, {}, 18000000},
        {"the obstacle's deduction", 30000000, 26000000, true, 500000, {}, 25500000},
        {"the override, whatever the obstacle", 30000000, 26000000, true, 500000, 20000000, 20000000},
        {"an override above the cap", 24000000, 18000000, false, 0, 28000000, 28000000},
    };
    for (const Case& k : cases) {
        Ctr c(0, k.limit, 0);
        // The same one-step border every time, so only the flag and the deduction vary between
        // cases.
        c.setDent(k.dent, L2kBorder{1000, 600, 1352, 0}, false, k.deduction);
        c.setWeightCap(k.cap);
        if (k.override) c.setWeightOverride(*k.override);
        EXPECT_EQ(c.effectiveWeightLimit(), k.expected) << k.name;
        EXPECT_EQ(c.capacity().weight, k.expected) << k.name;
        EXPECT_EQ(ctrWeightLimit(c), k.expected) << k.name << ": the solvers read the same limit";
    }
    Ctr off(0, 30000000, 0);
    // The deduction is written straight into the fields without setDent, so qDent stays 0 and the
    // limit stays at the cap.
    off.dent.weightDeduction = 500000;
    EXPECT_EQ(off.effectiveWeightLimit(), 26000000) << "no deduction while the obstacle does not apply";
}

TEST_F(CtrTest, TheObstaclesDeductionRefusesALoadTheBareContainerWouldCarryByWeight) {
    // 20 units of 1.29 t: 25.8 t, under the bare 26 t and over 26 t less 0.5 t.
    const int32_t je = theEMaster.internPiece(1000, 1000, 1000, 1290000, 100000000);
    // One list of twenty identical pieces, whose weight is checked before asking whether the
    // container takes it.
    const JnList* list = JnList::one(static_cast<uint32_t>(je), 20);
    ASSERT_EQ(listWeight(list), 25800000);
    Ctr c(0, Ctr::kDefaultWeight, 0);
    c.setDent(true, L2kBorder{1000, 600, 1352, 0}, false, 500000);
    // 25800000 is over the deducted 25500000, so the list is refused, although the bare 26000000
    // would carry it.
    EXPECT_FALSE(qFitsList(c, list));
    c.setWeightOverride(26000000);
    EXPECT_EQ(ctrWeightLimit(c), 26000000) << "an override lifts the deduction for the solvers too";
}

TEST_F(CtrTest, TargetWeightIsNinetyFivePercentForThreeAccounts) {
    struct Case {
        const char16_t* account;
        int32_t deduction;
        int32_t weight;
    };
    // The listed accounts get 95 % of the effective limit, taken as a division by 100 before the
    // multiplication by 95. The other accounts keep a target weight of 0.
    const std::vector<Case> cases = {
        {u"quav", 0, 24700000},       // 26000000 / 100 × 95
        {u"lemo", 0, 24700000},
        {u"dape", 0, 24700000},
        {u"quav", 500000, 24225000},  // 25500000 / 100 × 95
        {u"benk", 0, 0},
        {u"vamo0", 0, 0},
    };
    for (const Case& k : cases) {
        useAccount(k.account);
        // Set again after switching accounts, to match what SetUp gives every other test.
        theSettings.dpp.kSteps.value = 2;
        // The weight 77 given in the targets is replaced by the derived weight, while the volume
        // passes through unchanged.
        Ctr c(0, 30000000, VolWt(123456789, 77));
        c.setDent(k.deduction != 0, L2kBorder{1000, 600, 1352, 0}, false, k.deduction);
        EXPECT_EQ(c.targets.weight, k.weight) << std::string(k.account, k.account + 4);
        EXPECT_EQ(c.targets.volume, 123456789) << "the derivation keeps the target volume";
    }
    useAccount(u"vamo0");
    // The int64_t form gives only a target volume, and for this account the weight stays 0.
    const Ctr v(0, 26000000, int64_t{5000});
    EXPECT_EQ(v.targets, VolWt(5000, 0));
}

TEST_F(CtrTest, WriteThenReadReproducesTheObstacle) {
    TestFolder folder;
    const WStr path = utf8ToWStr((folder / "load.xlsx").string());
    ASSERT_TRUE(Exl::createNew(path, u"data"));
    Ctr c(0, 24500000, 0);
    c.setDent(true, L2kBorder{300, 2000, 500, 1200}, true, 150000);
    c.dent.qDentExtra = 1;
    {
        Exl book(ExlRef(path, 0));
        c.write(book, 0);
        ASSERT_TRUE(book.save());
    }
    Exl book(ExlRef(path, 0));
    // The Ctr row holds the spec index, the limit and the obstacle flag, and then the CtrDent
    // cells from column 4. Those cells are protrudeZ, depth difference (2000 - 1200 = 800), dentW,
    // protrudeW, area (300 × 2000 + 500 × 1200 = 1200000), side flag, extra flag and deduction.
    const std::vector<std::pair<int32_t, WStr>> cells = {
        {1, u"0"},    {2, u"24500000"}, {3, u"YES"},     {4, u"2000"}, {5, u"800"},    {6, u"500"},
        {7, u"300"},  {8, u"1200000"},  {9, u"YES"},     {10, u"YES"}, {11, u"150000"},
    };
    for (const auto& [col, text] : cells) EXPECT_EQ(book.getRawText(0, col), text) << "column " << col;

    Ctr r;
    r.read(book, 0);
    EXPECT_EQ(r.jCtrSpec, 0);
    EXPECT_EQ(r.weightLimit, 24500000);
    EXPECT_EQ(r.qDent, 1);
    // The read solves the area for the width: (1200000 + 800 × 500) / 2000 - 500 = 300.
    EXPECT_EQ(r.dent.protrudeW, 300) << "rebuilt from the area column";
    EXPECT_EQ(r.dent.protrudeZ, 2000);
    EXPECT_EQ(r.dent.dentW, 500);
    EXPECT_EQ(r.dent.dentZ, 1200);
    EXPECT_EQ(r.dent.qDentAtRight, 1);
    EXPECT_EQ(r.dent.qDentExtra, 1);
    EXPECT_EQ(r.dent.weightDeduction, 150000);
    EXPECT_EQ(r.floorArea, 28224000 - 1200000) << "read derives";
    EXPECT_TRUE(r == c);
}

TEST_F(CtrTest, ARowWithoutObstacleLeavesItsColumnsUnread) {
    TestFolder folder;
    const WStr path = utf8ToWStr((folder / "load.xlsx").string());
    ASSERT_TRUE(Exl::createNew(path, u"data"));
    Exl book(ExlRef(path, 0));
    book.setInt(0, 1, 0);
    book.setInt(0, 2, 22000000);
    book.setText(0, 3, u"NO");
    // Values that would give a different obstacle are written into the obstacle cells, so the test
    // can see that none of them is read.
    for (int32_t col = 4; col <= 8; ++col) book.setInt(0, col, 999);
    book.setText(0, 9, u"YES");
    book.setInt(0, 11, 777);

    Ctr c = withDent(300, 2000, 500, 1200, false, 150000);
    const CtrDent before = c.dent;
    c.read(book, 0);
    EXPECT_EQ(c.qDent, 0);
    EXPECT_EQ(c.weightLimit, 22000000);
    EXPECT_EQ(c.dent.protrudeW, before.protrudeW);
    EXPECT_EQ(c.dent.protrudeZ, before.protrudeZ);
    EXPECT_EQ(c.dent.dentW, before.dentW);
    EXPECT_EQ(c.dent.dentZ, before.dentZ);
    // The side flag reads 0 and the deduction keeps 150000 instead of the 777 in column 11. The
    // floor area is the bare 28224000 because the obstacle no longer applies.
    EXPECT_EQ(c.dent.qDentAtRight, 0);
    EXPECT_EQ(c.dent.weightDeduction, 150000);
    EXPECT_EQ(c.floorArea, 28224000);
}

// Three container types: 45' (index 0), 20' (1) and 40' (2).
class CtrLegacyTest : public CtrTest {
protected:
    void SetUp() override {
        CtrTest::SetUp();
        // Index 3 equals the number of specifications. The read treats it as a stored value to
        // remap, not as a real index.
        setCtrRows({ctrRow(u"45H", 13500, 2352, 2698), ctrRow(u"20GP", 5900, 2352, 2393),
                    ctrRow(u"40H", 12000, 2352, 2698)});
        ASSERT_EQ(theCtrSpecMaster.specs.size(), 3u);
        ASSERT_TRUE(Exl::createNew(path_, u"data"));
        book_ = std::make_unique<Exl>(ExlRef(path_, 0));
        // Stored index 3: one past the last specification.
        book_->setInt(0, 1, 3);
        book_->setInt(0, 2, 26000000);
        book_->setText(0, 3, u"NO");
    }

    // Two block records: one of one further row (column 5), one of two
    // (column 5 empty, column 4).
    void twoRecords(int16_t secondLength, int32_t secondRows) {
        book_->setInt(1, 0, 2);
        book_->setInt(2, 2, 2300);
        book_->setInt(2, 3, 5000);
        book_->setInt(2, 4, 7);
        book_->setInt(2, 5, 1);
        book_->setInt(4, 2, 2000);
        book_->setInt(4, 3, secondLength);
        book_->setInt(4, 4, secondRows);
    }

    TestFolder folder_;
    WStr path_ = utf8ToWStr((folder_ / "legacy.xlsx").string());
    std::unique_ptr<Exl> book_;
};

TEST_F(CtrLegacyTest, AnIndexEqualToTheSpecCountTakesTheSmallestSpecThatHoldsTheBlocks) {
    twoRecords(11000, 2);
    Ctr c;
    c.read(*book_, 0);
    // The longer record, 11000, decides: the 20' is too short, and of the two that are long
    // enough, the 40' has the smaller floor.
    EXPECT_EQ(c.jCtrSpec, 2) << "the 40' is the smallest floor of at least 2300 × 11000";
    EXPECT_EQ(c.usableLength, 12000);
}

TEST_F(CtrLegacyTest, ShortBlocksFitTheTwentyFoot) {
    // The longest record is 5500, so the 20' of length 5900 is enough.
    twoRecords(5500, 3);
    Ctr c;
    c.read(*book_, 0);
    EXPECT_EQ(c.jCtrSpec, 1);
}

TEST_F(CtrLegacyTest, AnIndexStillOutOfRangeIsRefusedAndChangesNothing) {
    struct Case {
        const char* name;
        int16_t secondLength;
        int32_t secondRows;
    };
    // No specification reaches 14000, and a record of four rows or of none stops the scan. Each
    // case must throw and leave the container as it was built.
    const std::vector<Case> cases = {
        {"no specification is long enough", 14000, 2},
        {"a record of four rows ends the scan", 11000, 4},
        {"a record of no rows ends the scan", 11000, 0},
    };
    for (const Case& k : cases) {
        twoRecords(k.secondLength, k.secondRows);
        Ctr c(0, 24000000, 0);
        try {
            c.read(*book_, 0);
            ADD_FAILURE() << k.name << ": no error";
        } catch (const std::out_of_range& e) {
            // The message must name the stored index 3.
            EXPECT_NE(std::string(e.what()).find("index 3 "), std::string::npos) << k.name << ": " << e.what();
        }
        EXPECT_EQ(c.jCtrSpec, 0) << k.name;
        EXPECT_EQ(c.weightLimit, 24000000) << k.name;
    }
}

TEST_F(CtrLegacyTest, NoBlockRecordsNoRemap) {
    // A record count of 0 leaves nothing to size a specification by, so index 3 stays out of
    // range.
    book_->setInt(1, 0, 0);
    Ctr c;
    EXPECT_THROW(c.read(*book_, 0), std::out_of_range);
}

TEST_F(CtrTest, SetSpecKeepsTheObstacleAcrossTheWidthAndRefusesUnknownIndexes) {
    setCtrRows({fortyFootRow(), ctrRow(u"NARROW", 6000, 2200, 2400)});
    Ctr c(0, Ctr::kDefaultWeight, 0);
    // The flag is off, yet setSpec still recomputes protrudeW from the new width as 2200 - 500.
    c.setDent(false, L2kBorder{300, 2000, 500, 1200}, false, 0);
    c.setSpec(1);
    EXPECT_EQ(c.jCtrSpec, 1);
    EXPECT_EQ(c.dent.protrudeW, 1700) << "2200 - dentW, also without the obstacle flag";
    EXPECT_EQ(c.usableLength, 6000);
    EXPECT_EQ(c.floorArea, 2200 * 6000);
    // -1, 2 and 40 are all outside the two specifications. Each throws before anything changes.
    for (int32_t bad : {-1, 2, 40}) {
        EXPECT_THROW(c.setSpec(bad), std::out_of_range) << bad;
        EXPECT_EQ(c.jCtrSpec, 1);
        EXPECT_EQ(c.dent.protrudeW, 1700);
    }
    EXPECT_THROW(Ctr(5, Ctr::kDefaultWeight, 0), std::out_of_range);
}

TEST_F(CtrTest, Equality) {
    struct Case {
        const char* name;
        void (*change)(Ctr&);
        bool equal;
    };
    // Equality compares what the container actually uses. protrudeW and the derived fields are
    // ignored. A limit above the cap or an override equal to the capped limit leave the effective
    // weight unchanged, so they compare equal.
    const std::vector<Case> cases = {
        {"a copy", [](Ctr&) {}, true},
        {"another protrudeW", [](Ctr& c) { c.dent.protrudeW = 1; }, true},
        {"another dentZ", [](Ctr& c) { c.dent.dentZ = 1100; }, false},
        {"another dentW", [](Ctr& c) { c.dent.dentW = 400; }, false},
        {"the other side", [](Ctr& c) { c.dent.qDentAtRight = 1; }, false},
        {"the extra flag", [](Ctr& c) { c.dent.qDentExtra = 1; }, false},
        {"another deduction", [](Ctr& c) { c.dent.weightDeduction = 1; }, false},
        {"no obstacle", [](Ctr& c) { c.qDent = 0; }, false},
        {"a larger own limit above the cap", [](Ctr& c) { c.weightLimit = 31000000; }, true},
        {"a lower cap", [](Ctr& c) { c.weightCap = 25000000; }, false},
        {"an override of the same weight", [](Ctr& c) { c.weightOverride = 26000000; }, true},
        {"a height override", [](Ctr& c) { c.heightOverride = 2500; }, false},
        {"another spec", [](Ctr& c) { c.jCtrSpec = 1; }, false},
        {"stale derived fields", [](Ctr& c) { c.floorArea = 1; }, true},
    };
    Ctr base(0, 30000000, 0);
    base.setDent(true, L2kBorder{300, 2000, 500, 1200}, false, 0);
    for (const Case& k : cases) {
        Ctr other = base;
        k.change(other);
        EXPECT_EQ(other == base, k.equal) << k.name;
        EXPECT_EQ(base == other, k.equal) << k.name;
    }
    Ctr a(0, 30000000, 0);
    Ctr b = a;
    // With qDent 0 the obstacle fields are not compared, so a changed dentZ still compares equal.
    a.dent.dentZ = 5;
    EXPECT_TRUE(a == b) << "obstacles count only while they apply";
    a.heightOverride = 2500;
    b.heightOverride = 2500;
    EXPECT_TRUE(a == b);
}

TEST_F(CtrTest, ObstacleMapAndDentRectsBothFollowTheSide) {
    struct Case {
        const char* name;
        L2kBorder border;
        bool atRight;
        std::vector<Rect4> obstacles;
        std::vector<Rect4> dentRects;
    };
    // obstacleMap lays the obstacle out in bands along the length, and dentRects cuts it into
    // columns across the width. Both are mirrored within the obstacle's own width (800) when it
    // sits at the right. For example, with 300 / 2000 / 500 / 1200 on the left, the bands are 800
    // × 1200 and then 300 wide up to 2000. The columns are 300 wide at the full 2000 and 500 wide
    // at 1200.
    const std::vector<Case> cases = {
        {"two steps, left", {300, 2000, 500, 1200}, false,
         {Rect4(0, 0, 800, 1200), Rect4(0, 1200, 300, 2000)},
         {Rect4(0, 0, 300, 2000), Rect4(300, 0, 800, 1200)}},
        {"two steps, right", {300, 2000, 500, 1200}, true,
         {Rect4(0, 0, 800, 1200), Rect4(500, 1200, 800, 2000)},
         {Rect4(500, 0, 800, 2000), Rect4(0, 0, 500, 1200)}},
        {"one step, right", {300, 2000, 0, 1200}, true, {Rect4(0, 0, 300, 2000)}, {Rect4(0, 0, 300, 2000)}},
        {"dent as deep as the deeper part", {300, 2000, 500, 2000}, true,
         {Rect4(0, 0, 800, 2000)},
         {Rect4(500, 0, 800, 2000), Rect4(0, 0, 500, 2000)}},
        // A hand-laid border whose second band is the deeper one.
        {"shallow first band, right", {100, 50, 150, 100}, true,
         {Rect4(0, 0, 250, 50)},
         {Rect4(150, 0, 250, 50), Rect4(0, 0, 150, 100)}},
        {"shallow first band, left", {100, 50, 150, 100}, false,
         {Rect4(0, 0, 250, 50)},
         {Rect4(0, 0, 100, 50), Rect4(100, 0, 250, 100)}},
    };
    for (const Case& k : cases) {
        Ctr c = withDent(k.border.protrudeW, k.border.protrudeZ, k.border.dentW, k.border.dentZ, k.atRight);
        const std::map<uint32_t, Rect4> map = c.obstacleMap();
        std::vector<Rect4> got;
        for (const auto& [id, r] : map) got.push_back(r);
        EXPECT_EQ(got, k.obstacles) << k.name;
        std::vector<Rect4> flat;
        for (const auto& [id, r] : c.dentRects()) flat.push_back(r);
        EXPECT_EQ(flat, k.dentRects) << k.name;
        // Each call draws new ids, all above the previous call's, so an id is never reused.
        EXPECT_GT(c.obstacleMap().begin()->first, map.rbegin()->first) << k.name << ": fresh ids on every call";
    }
    Ctr none(0, Ctr::kDefaultWeight, 0);
    // Shape fields set by hand without the flag give no obstacles and a zero border.
    none.dent.protrudeZ = 2000;
    none.dent.protrudeW = 300;
    EXPECT_TRUE(none.obstacleMap().empty());
    EXPECT_EQ(none.dentBorder(), L2kBorder{});
    EXPECT_EQ(withDent(300, 2000, 500, 1200).dentBorder(), (L2kBorder{300, 2000, 500, 1200}));
}

TEST_F(CtrTest, SeedSideAndFloorStep) {
    const Ctr plain(0, Ctr::kDefaultWeight, 0);
    // The seed of a container without an obstacle is the root for its container type.
    EXPECT_EQ(plain.k7Seed, k7Root(0, false)) << "an empty floor seeds at the container type's root";
    EXPECT_EQ(plain.profileSide, 0);

    const Ctr left = withDent(300, 2000, 500, 1200, false);
    const Ctr right = withDent(300, 2000, 500, 1200, true);
    EXPECT_NE(left.k7Seed, plain.k7Seed);
    EXPECT_EQ(left.k7Seed, k7Seed(0, false, Profile{300, 2000, 500, 1200, 0, 0}));
    EXPECT_EQ(left.profileSide, 0);
    // An obstacle at the right makes the side 1 and leaves the specification index in the seed at
    // 0.
    EXPECT_EQ(right.profileSide, 1) << "the side byte of the key of an obstacle at the right";
    EXPECT_EQ(jjk7CtrSpecIndex(right.k7Seed), 0u);

    // The floor step goes from the empty profile to one run covering the full usable floor,
    // gaining W × L.
    const ProfileStep step = plain.floorStep();
    EXPECT_EQ(step.from, Profile{});
    EXPECT_EQ(step.to.w0, kW);
    EXPECT_EQ(step.to.d0, kL);
    EXPECT_EQ(Profile::runCount(step.to), 1);
    EXPECT_EQ(step.fromFrame, 0);
    EXPECT_EQ(step.toFrame, 0);
    EXPECT_EQ(step.areaGain, int32_t{kW} * kL);
    // boundaryStep with an obstacle equals the plain floor step, so the obstacle stays out of it.
    EXPECT_EQ(right.boundaryStep(), step) << "the obstacle does not change the full floor";
}

TEST_F(CtrTest, RefreshK7SeedRecomputesOnlyTheHandleAndSide) {
    Ctr c = withDent(300, 2000, 500, 1200, true);
    const uint32_t seed = c.k7Seed;
    // Values are damaged on purpose, to show the refresh restores the seed and side and derives
    // nothing else.
    c.k7Seed = 12345;
    c.profileSide = 7;
    c.floorArea = 1;
    c.usableLength = 2;
    EXPECT_EQ(c.refreshK7Seed(), seed);
    EXPECT_EQ(c.k7Seed, seed);
    EXPECT_EQ(c.profileSide, 1);
    EXPECT_EQ(c.floorArea, 1) << "nothing else is derived";
    EXPECT_EQ(c.usableLength, 2);
}

TEST_F(CtrTest, SpecHeightsAndOverrides) {
    CtrRow row = fortyFootRow();
    row.dyNose = 100;
    row.lyb = 2585;
    setCtrRows({row});
    Ctr c(0, Ctr::kDefaultWeight, 0);
    EXPECT_EQ(c.spec().lz, kL);
    EXPECT_EQ(c.specHeight(), kH);
    // The first door limit is the height less dyNose (2698 - 100 = 2598), followed by the height
    // and lyb.
    EXPECT_EQ(c.doorLimits(), (std::array<Len, 3>{2598, kH, 2585}));
    EXPECT_EQ(c.heightLimit(c.specHeight()), kH);
    c.setHeightOverride(2400);
    // The override replaces the specification height in heightLimit but leaves the derived volume
    // untouched.
    EXPECT_EQ(c.heightLimit(c.specHeight()), 2400);
    EXPECT_EQ(c.volume, int64_t{kH} * kW * kL) << "the override does not derive";
    c.setTargets(VolWt(9, 8));
    EXPECT_EQ(c.targets, VolWt(9, 8));
    Ctr blank;
    // A default-built Ctr throws when asked for its specification.
    EXPECT_THROW(blank.spec(), std::out_of_range);
}

// Specifications made by hand: one of no width and one whose container row
// has no length.
TEST_F(CtrTest, DegenerateRowsRateWithoutDividingByZero) {
    CtrRow row = ctrRow(u"X", 1000, 1000, 1000);
    row.vol = 1000000000;
    CtrRow flat = ctrRow(u"Y", 0, 1000, 1000);
    flat.vol = 1000000000;
    // Sets the masters directly, with row indexes and counts, so that specifications of zero width
    // and zero row length can exist at all.
    theCtrMaster.rows = {row, flat};
    theCtrMaster.rows[0].jRow = 0;
    theCtrMaster.rows[1].jRow = 1;
    theCtrMaster.count = 2;
    CtrSpec zeroWidth;
    zeroWidth.jRow = 0;
    zeroWidth.lx = 0;
    zeroWidth.lz = 1000;
    zeroWidth.ly = 1000;
    CtrSpec noRowLength = zeroWidth;
    noRowLength.jRow = 1;
    noRowLength.lx = 1000;
    CtrSpec noRow = noRowLength;
    noRow.jRow = -1;
    noRow.volume = 500000000;
    theCtrSpecMaster.specs = {zeroWidth, noRowLength, noRow};
    theCtrSpecMaster.count = 3;

    const L2kBorder border{0, 200, 0, 100};
    Ctr a(0, Ctr::kDefaultWeight, 0);
    a.setDent(true, border, false, 0);
    EXPECT_EQ(a.ratedVolume, 800000000) << "E = 1000 - 200 with nothing given back: 800 × 1e9 / 1000";
    Ctr b(1, Ctr::kDefaultWeight, 0);
    b.setDent(true, border, false, 0);
    EXPECT_EQ(b.ratedVolume, 0) << "a row of no length rates 0";
    Ctr c(2, Ctr::kDefaultWeight, 0);
    EXPECT_EQ(c.ratedVolume, 500000000) << "without a row the container type's own volume";
    c.setDent(true, L2kBorder{1000, 200, 0, 200}, false, 0);
    // With no row, the rating scales the container type's 500000000 by 800 / 1000 to give
    // 400000000.
    EXPECT_EQ(c.ratedVolume, 400000000) << "E = 800 of the container type's length 1000";
}

TEST(CtrDent, ClearZeroesEveryField) {
    CtrDent d;
    d.protrudeW = 300;
    d.protrudeZ = 2000;
    d.dentW = 500;
    d.dentZ = 1200;
    d.qDentAtRight = 1;
    d.qDentExtra = 1;
    d.weightDeduction = 150000;
    d.clear();
    EXPECT_TRUE(d.protrudeW == 0 && d.protrudeZ == 0 && d.dentW == 0 && d.dentZ == 0 && d.qDentAtRight == 0 &&
                d.qDentExtra == 0 && d.weightDeduction == 0);
}

TEST(CtrDent, CellsOfTheObstacle) {
    TestFolder folder;
    const WStr path = utf8ToWStr((folder / "dent.xlsx").string());
    ASSERT_TRUE(Exl::createNew(path, u"data"));
    Exl book(ExlRef(path, 0));
    CtrDent d;
    d.protrudeW = 300;
    d.protrudeZ = 2000;
    d.dentW = 500;
    d.dentZ = 1200;
    d.write(book, 3, 2);
    // The cells in order are protrudeZ, depth difference, dentW, protrudeW, area, side flag, extra
    // flag and deduction.
    const std::vector<WStr> cells = {u"2000", u"800", u"500", u"300", u"1200000", u"NO", u"NO", u"0"};
    for (size_t k = 0; k < cells.size(); ++k) EXPECT_EQ(book.getText(3, 2 + static_cast<int32_t>(k)), cells[k]);

    book.setInt(4, 0, 0);     // protrudeZ 0
    book.setInt(4, 1, -100);  // depth difference
    book.setInt(4, 2, 500);   // dentW
    book.setInt(4, 4, 77);    // area
    book.setInt(4, 7, 3000);
    CtrDent z;
    // read returns the deduction cell rather than storing it in the record.
    EXPECT_EQ(z.read(book, 4, 0), 3000);
    // dentZ is protrudeZ less the depth difference: 0 - (-100) = 100. The width is the quotient
    // (taken as 0) less dentW 500.
    EXPECT_EQ(z.protrudeW, -500) << "with protrudeZ 0 the quotient counts as 0";
    EXPECT_EQ(z.dentZ, 100);
}

TEST(CtrDent, EqualityComparesTheShapeButNotProtrudeW) {
    CtrDent a;
    a.protrudeW = 300;
    a.protrudeZ = 2000;
    a.dentW = 500;
    a.dentZ = 1200;
    CtrDent b = a;
    b.protrudeW = 301;
    // protrudeW takes no part in the comparison, but protrudeZ does.
    EXPECT_TRUE(a == b);
    b.protrudeZ = 2001;
    EXPECT_FALSE(a == b);
}

CtrDent sampleDent() {
    CtrDent d;
    d.protrudeW = 300;
    d.protrudeZ = 2000;
    d.dentW = 500;
    d.dentZ = 1200;
    // The extras set the right-side flag, the extra flag and the deduction. The tests below read
    // them back as 0, 1 and 150000.
    d.setExtras(false, true, 150000);
    return d;
}

TEST(CtrDent, WrittenCellsReadBackToTheSameRecord) {
    TestFolder folder;
    const WStr path = utf8ToWStr((folder / "dent.xlsx").string());
    ASSERT_TRUE(Exl::createNew(path, u"data"));
    Exl book(ExlRef(path, 0));
    const CtrDent d = sampleDent();
    d.write(book, 1, 4);
    CtrDent back;
    // Written at row 1, column 4 and read back from the same place, so the column offsets of write
    // and read must agree.
    EXPECT_EQ(back.read(book, 1, 4), 150000);
    EXPECT_EQ(back.protrudeW, 300);  // rebuilt from the area 1,200,000
    EXPECT_EQ(back.protrudeZ, 2000);
    EXPECT_EQ(back.dentW, 500);
    EXPECT_EQ(back.dentZ, 1200);
    EXPECT_EQ(back.qDentAtRight, 0);
    EXPECT_EQ(back.qDentExtra, 1);
    EXPECT_TRUE(back == d);
}

TEST(CtrDent, AreaCellsPastThirtyTwoBitsStillGiveTheWidth) {
    TestFolder folder;
    const WStr path = utf8ToWStr((folder / "dent.xlsx").string());
    ASSERT_TRUE(Exl::createNew(path, u"data"));
    Exl book(ExlRef(path, 0));
    // protrudeZ 30000, depth 30000, dentW 30000: the product alone is
    // 900,000,000 and the sum with an area of 2,000,000,000 passes 2^31.
    book.setInt(1, 0, 30000);
    book.setInt(1, 1, 30000);
    book.setInt(1, 2, 30000);
    // The area column is far beyond what 32 bits can hold when added to the product below, which
    // tests that the sum is formed in wider arithmetic.
    book.setInt(1, 4, 2000000000);
    CtrDent d;
    d.read(book, 1, 0);
    // (2,000,000,000 + 900,000,000) / 30000 - 30000 = 96,666 - 30,000 = 66,666,
    // kept in 16 bits: 66,666 - 65,536 = 1,130.
    EXPECT_EQ(d.protrudeW, 1130);
    EXPECT_EQ(d.dentZ, 0);
}

TEST(CtrDent, FloorRectanglesByShapeAndSide) {
    struct Case {
        const char* what;
        int16_t dentW;
        bool atRight;
        std::vector<Rect4> rects;
    };
    // The shape of sampleDent varies only in dentW and the side. A dentW of 0 leaves one band of
    // the narrow part's width and full depth.
    const std::vector<Case> cases = {
        {"two-step, narrow part at the left", 500, false, {Rect4(0, 0, 800, 1200), Rect4(0, 1200, 300, 2000)}},
        {"two-step, narrow part at the right", 500, true, {Rect4(0, 0, 800, 1200), Rect4(500, 1200, 800, 2000)}},
        {"no notch: one rectangle", 0, false, {Rect4(0, 0, 300, 2000)}},
    };
    for (const Case& c : cases) {
        CtrDent d = sampleDent();
        d.dentW = c.dentW;
        d.qDentAtRight = c.atRight ? 1 : 0;
        const std::map<uint32_t, Rect4> first = d.obstacles();
        std::vector<Rect4> rects;
        for (const auto& [serial, rect] : first) rects.push_back(rect);
        EXPECT_EQ(rects, c.rects) << c.what;
        // Fresh, ascending serials on every call.
        const std::map<uint32_t, Rect4> second = d.obstacles();
        EXPECT_GT(second.begin()->first, first.rbegin()->first) << c.what;
    }
}

}  // namespace

