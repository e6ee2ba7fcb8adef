/*
 * Tests the honeycomb panel and dunnage masters that gap filling needs. import finds the header
 * row by its column names and turns whole centimetres into millimetres (120 cm becomes 1200). It
 * also records the thinnest panel, or the narrowest and widest dunnage entries, for later picks. A
 * refused import empties the master and writes one debug log line, which DebugLogCapture gathers
 * and take() drains. HoneycombStack lays out panel boxes along an orientation, and
 * hasGapFillMasters needs both global masters filled; the fixture restores those globals
 * afterwards.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "masterdata/dunnage_master.h"
#include "masterdata/gap_fill_masters.h"
#include "masterdata/honeycomb_master.h"
#include "masterdata/sheet_book.h"
#include "support/debug_log_capture.h"
#include "support/scoped_state.h"
#include "workbook/test_folder.h"

namespace {

using Lines = std::vector<std::string>;

class GapFillMastersTest : public testing::Test {
protected:
    // Each call writes a new file (g1.xlsx, g2.xlsx, …) holding one sheet named 蜂窝块, so no import
    // reads a workbook that an earlier call wrote.
    ExlRef sheet(const BookRows& rows, int32_t firstRow = 0) {
        const WStr path = u16((folder_ / ("g" + std::to_string(++n_) + ".xlsx")).string());
        writeBook(path, {{u"蜂窝块", rows, firstRow}});
        return ExlRef(path, 0);
    }

    TestFolder folder_;
    DebugLogCapture log_{folder_ / "debug.log"};
    int n_ = 0;

private:
    ScopedRestore<HoneycombPanelMaster> honeycomb_{theHoneycombMaster};
    ScopedRestore<DunnageMaster> dunnage_{theDunnageMaster};
};

TEST_F(GapFillMastersTest, HoneycombPanelsAndTheThinnest) {
    HoneycombPanelMaster m;
    // P2 is 1 cm thick, giving 10 mm, so minThickness is 10 at index 1.
    m.import(sheet({{u"ID", u"长(cm)", u"宽(cm)", u"厚(cm)"}, {u"P1", 120, 100, 2}, {u"P2", 120, 100, 1}}));
    EXPECT_EQ(m.panels, (std::vector<HoneycombPanel>{{u"P1", 1200, 1000, 20}, {u"P2", 1200, 1000, 10}}));
    EXPECT_EQ(m.minThickness, 10);
    EXPECT_EQ(m.thinnestIndex, 1);
    EXPECT_EQ(log_.take(), Lines{});
    // memoryBytes counts the stored panels only: here 2 × sizeof(HoneycombPanel).
    EXPECT_EQ(m.memoryBytes(), 2 * static_cast<int64_t>(sizeof(HoneycombPanel)));

    // B and C are both 1 cm thick; index 1 is kept because B comes first. The header 长度 is
    // accepted for length.
    m.import(sheet({{u"ID", u"长度", u"宽", u"厚"}, {u"A", 100, 80, 3}, {u"B", 90, 80, 1}, {u"C", 120, 80, 1}}));
    EXPECT_EQ(m.thinnestIndex, 1) << "the first of equal thinnest panels";
    EXPECT_EQ(m.panels[0].length, 1000) << "长度 holds 长";

    // Notes and a blank row sit above the headers, so the header row is found at index 3 and data
    // starts below it.
    m.import(sheet({{u"说明"}, {}, {u"x"}, {u"ID", u"长", u"宽", u"厚"}, {u"H", 120, 100, 5}}));
    ASSERT_EQ(m.panels.size(), 1u) << "headers in row 3, data from row 4";
    EXPECT_EQ(m.panels[0].id, u"H");
}

TEST_F(GapFillMastersTest, HoneycombRefusalsLeaveAnEmptyMasterAndOneLine) {
    struct Case {
        const char* name;
        BookRows rows;
        std::string line;
    };
    const std::vector<Case> cases = {
        {"no 厚", {{u"ID", u"长", u"宽", u"高"}, {u"H", 120, 100, 5}},
         "HoneycombPanelMaster::import missing required columns: ID, length, width, thickness."},
        {"no row", {{u"ID", u"长", u"宽", u"厚"}}, "HoneycombPanelMaster::import found no valid rows."},
    };
    for (const Case& c : cases) {
        HoneycombPanelMaster m;
        // Seeding an old panel shows that a refused import clears earlier content instead of
        // keeping it.
        m.panels = {{u"old", 1, 1, 1}};
        m.minThickness = 1;
        m.thinnestIndex = 0;
        m.import(sheet(c.rows));
        EXPECT_TRUE(m.panels.empty()) << c.name;
        EXPECT_EQ(m.minThickness, 0) << c.name;
        EXPECT_EQ(m.thinnestIndex, -1) << c.name;
        EXPECT_EQ(log_.take(), Lines{c.line}) << c.name;
    }
    HoneycombPanelMaster m;
    // A missing workbook may log more than one line; only the last is fixed.
    m.import(ExlRef(u16((folder_ / "none.xlsx").string()), 0));
    const Lines lines = log_.take();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "HoneycombPanelMaster::import Excel Invalid.");
}

TEST_F(GapFillMastersTest, SizesBeyondSixteenBitsSkipTheirRow) {
    HoneycombPanelMaster h;
    // Sizes become millimetres in sixteen bits, so 3276 cm (32760 mm) fits and 3277 cm does not.
    // The same limit applies to negatives, so -3277 skips its row. Row numbers count the header as
    // row 1, which makes big row 2 and neg row 4.
    h.import(sheet({{u"ID", u"长", u"宽", u"厚"}, {u"big", 3277, 100, 2}, {u"ok", 3276, 100, 2}, {u"neg", 120, -3277, 2}}));
    EXPECT_EQ(h.panels, (std::vector<HoneycombPanel>{{u"ok", 32760, 1000, 20}}));
    EXPECT_EQ(log_.take(), (Lines{"HoneycombPanelMaster::import row 2: a size above 3276 cm does not fit; the row is skipped.",
                                  "HoneycombPanelMaster::import row 4: a size above 3276 cm does not fit; the row is skipped."}));
    DunnageMaster d;
    d.import(sheet({{u"ID", u"长", u"宽"}, {u"AB", 120, 5000}, {u"AC", 120, 30}}));
    EXPECT_EQ(d.entries, (std::vector<DunnageEntry>{{u"AC", 1200, 300}}));
    EXPECT_EQ(log_.take(), Lines{"DunnageMaster::import row 2: a size above 3276 cm does not fit; the row is skipped."});
}

TEST_F(GapFillMastersTest, StackBoxesFollowTheOrientation) {
    theHoneycombMaster.clear();
    theHoneycombMaster.panels = {{u"HC-1", 1200, 1000, 10}};
    // The second value is the panel count (three boxes) and the third the orientation. Under
    // orientation 2 a panel's extent is 1200 × 10 × 1000, so each box is 10 mm deep along the
    // second axis: 500–510, 510–520, then 520–530.
    HoneycombStack s{0, 3, 2, Cuboid(0, 500, 0, 1200, 510, 1000)};
    EXPECT_EQ(s.panelBoxes(), (std::vector<Cuboid>{Cuboid(0, 500, 0, 1200, 510, 1000), Cuboid(0, 510, 0, 1200, 520, 1000),
                                                  Cuboid(0, 520, 0, 1200, 530, 1000)}));
    EXPECT_EQ(s.panelFootprints(),
              (std::vector<Rect4>{Rect4(0, 500, 1200, 510), Rect4(0, 510, 1200, 520), Rect4(0, 520, 1200, 530)}));
    // Orientation 3 puts the 10 mm thickness on the first axis, so two boxes run 100–110 and
    // 110–120.
    s = {0, 2, 3, Cuboid(100, 0, 0, 110, 1200, 1000)};
    EXPECT_EQ(s.panelBoxes(), (std::vector<Cuboid>{Cuboid(100, 0, 0, 110, 1200, 1000), Cuboid(110, 0, 0, 120, 1200, 1000)}));
    // A count of zero or below yields no boxes and no footprints.
    s.panelCount = 0;
    EXPECT_TRUE(s.panelBoxes().empty());
    s.panelCount = -2;
    EXPECT_TRUE(s.panelFootprints().empty());
    EXPECT_EQ(theHoneycombMaster.panels[0].extent(2), Xzy(1200, 10, 1000));
    EXPECT_EQ(theHoneycombMaster.panels[0].extent(3), Xzy(10, 1200, 1000));
    // Orientation 1 gives an empty extent.
    EXPECT_EQ(theHoneycombMaster.panels[0].extent(1), Xzy());
}

TEST_F(GapFillMastersTest, AtChecksTheIndex) {
    HoneycombPanelMaster h;
    h.panels = {{u"HC-1", 1200, 1000, 10}};
    EXPECT_EQ(h.at(0).id, u"HC-1");
    DunnageMaster d;
    d.entries = {{u"AB", 1200, 300}};
    EXPECT_EQ(d.at(0).id, u"AB");
    // Tests indexes just below the range, one past the end, and far beyond it; each throws
    // out_of_range from both masters.
    for (int32_t bad : {-1, 1, 1000}) {
        try {
            h.at(bad);
            ADD_FAILURE() << bad;
        } catch (const std::out_of_range& e) {
            EXPECT_STREQ(e.what(), "invalid vector subscript");
        }
        EXPECT_THROW(d.at(bad), std::out_of_range);
    }
}

TEST_F(GapFillMastersTest, DunnagePicks) {
    DunnageMaster d;
    // The header row is the one holding 长(cm), not the earlier row with ID alone, so the four W
    // rows are the data.
    d.import(sheet({{u"说明"}, {u"x", u"y"}, {u"ID"}, {u"备注", u"长(cm)", u"宽(cm)"}, {u"W30", 120, 30},
                    {u"W50", 120, 50}, {u"W50b", 150, 50}, {u"W80", 150, 80}}));
    ASSERT_EQ(d.entries.size(), 4u) << "data from the row below 长, wherever ID stands";
    EXPECT_EQ(d.entries[0], (DunnageEntry{u"W30", 1200, 300}));
    EXPECT_EQ(d.iNarrowest, 0);
    EXPECT_EQ(d.iWidest, 3);
    EXPECT_EQ(d.minWidth, 300);
    EXPECT_EQ(d.maxWidth, 800);
    struct Case {
        int32_t gap;
        DunnagePick forGap;
        DunnagePick narrowest;
    };
    // pickForGap chooses the widest entry not wider than the gap, taking the first of equal
    // widths. A gap of 600 picks index 1 (500, ahead of W50b), 799 picks 1, 800 picks 3 exactly,
    // and 200 finds nothing since 300 is the narrowest. pickNarrowest gives index 0 whenever 300
    // fits.
    for (const Case& c : {Case{600, {1, true}, {0, true}}, Case{900, {3, true}, {0, true}}, Case{800, {3, true}, {0, true}},
                          Case{300, {0, true}, {0, true}}, Case{200, {-1, false}, {-1, false}},
                          Case{799, {1, true}, {0, true}}}) {
        EXPECT_EQ(d.pickForGap(c.gap), c.forGap) << c.gap;
        EXPECT_EQ(d.pickNarrowest(c.gap), c.narrowest) << c.gap;
    }
    EXPECT_EQ(d.memoryBytes(), 4 * static_cast<int64_t>(sizeof(DunnageEntry)));

    // A header-only sheet resets the indexes to -1 and the widths to 0, so both picks report
    // nothing.
    d.import(sheet({{u"ID", u"长", u"宽"}}));
    EXPECT_EQ(log_.take(), Lines{"DunnageMaster::import found no valid rows."});
    EXPECT_TRUE(d.entries.empty());
    EXPECT_EQ(d.iNarrowest, -1);
    EXPECT_EQ(d.maxWidth, 0);
    EXPECT_EQ(d.pickForGap(500), (DunnagePick{-1, false})) << "an empty master finds nothing";
    EXPECT_EQ(d.pickNarrowest(500), (DunnagePick{-1, false}));
    EXPECT_EQ(d.memoryBytes(), 0);
    // Without a length column the import is refused, even though the one row has an ID and a
    // width.
    d.import(sheet({{u"ID", u"宽"}, {u"W30", 30}}));
    EXPECT_EQ(log_.take(), Lines{"DunnageMaster::import missing required columns: ID, length, width."});
}

TEST_F(GapFillMastersTest, GapFillNeedsBothMasters) {
    // Starts from two empty masters, then fills them one at a time to show that either one alone
    // is not enough.
    theDunnageMaster.clear();
    theHoneycombMaster.clear();
    EXPECT_FALSE(hasGapFillMasters());
    theDunnageMaster.entries = {{u"AB", 1200, 300}};
    EXPECT_FALSE(hasGapFillMasters());
    theHoneycombMaster.panels = {{u"HC", 1200, 1000, 10}};
    EXPECT_TRUE(hasGapFillMasters());
    theDunnageMaster.clear();
    EXPECT_FALSE(hasGapFillMasters());
}

}  // namespace
