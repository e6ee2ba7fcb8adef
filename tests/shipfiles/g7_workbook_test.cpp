// The load-plan sheet of a G7 shipment workbook: title, the summary line
// (container code, fill rate, volume, weight), the header and one row per
// loaded article ordered by name. A G7 account with one 40' high cube
// (2350 x 12000 x 2600 mm, 73.32 m3).
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "config/account_profile.h"
#include "config/settings.h"
#include "core/text.h"
#include "drawing/summary_texts.h"
#include "load/ctr.h"
#include "masters/art_master.h"
#include "masters/masters_fixture.h"
#include "selftest/test_worlds.h"
#include "shipfiles/g7_workbook.h"
#include "shipfiles/shipment_save.h"
#include "shipment/shipment.h"
#include "solver/recipes/box_type.h"
#include "workbook/exl.h"
#include "workbook/test_folder.h"

namespace {

// Runs each test in a fresh 40H world with English labels and three what-if articles; "Chair" and
// "Chair A" share box size and weight, so only their names set their row order.
class G7WorkbookTest : public MastersTest {
protected:
    void SetUp() override {
        MastersTest::SetUp();
        // The guard lives in an optional so it can be built after the masters are set up and
        // destroyed explicitly in TearDown.
        world_.emplace();
        theSettings.t.setComputeMode(0);
        // English by default, so sheetOf names the sheet "Load Plan"; a test that needs Chinese
        // sets the flag again before writing.
        theAccountProfile.chineseUi = false;
        desk = theArtMaster.addWhatIfArt(u"Desk B", 1000, 500, 400, 8000, true, true);
        chair = theArtMaster.addWhatIfArt(u"Chair A", 500, 400, 300, 5000, true, true);
        chairs = theArtMaster.addWhatIfArt(u"Chair", 500, 400, 300, 5000, true, true);
    }
    void TearDown() override { world_.reset(); }

    // n cartons of the article in a row along x from (0, z0, 0).
    FlatItem item(int32_t ja, int n, int z0) const {
        const uint32_t jt = static_cast<uint32_t>(theArtMaster.at(ja).jt);
        const T& t = theTMaster.at(jt);
        // The box spans n lengths along x starting at z0; for item(chair, 2, 500) that is x 0 to
        // 1000, z 500 to 900 and height 0 to 300.
        FlatItem it(makeTBox(Cuboid(0, z0, 0, n * t.l, z0 + t.w, t.h), TPlacement{jt, 0, static_cast<int16_t>(n), 1, 1}));
        // The per-article count is what the Qty column shows, so two chairs give "2".
        it.counts[static_cast<uint32_t>(ja)] = n;
        return it;
    }
    // The load-plan sheet of the shipment, saved and opened again.
    WStr sheetOf(const Shipment& s) {
        // The counter gives each call its own file (plan1.xlsx, plan2.xlsx and so on), so the
        // language loop never reopens an earlier workbook.
        const WStr path = utf8ToWStr((dir_ / ("plan" + std::to_string(++n_) + ".xlsx")).string());
        // The new sheet's name follows the UI language, and it is the same word the title row is
        // expected to start with.
        EXPECT_TRUE(Exl::createNew(path, theAccountProfile.chineseUi ? u"货物清单" : u"Load Plan"));
        Exl book(ExlRef(path, 0));
        writeG7LoadPlanSheet(book, s);
        // Saving before returning the path means the tests read what reached the file, not the
        // book in memory.
        EXPECT_TRUE(book.save());
        return path;
    }
    // Reads n cells of one row as text, starting at column 0, blanks included.
    static std::vector<WStr> cells(const Exl& book, int32_t row, int32_t n) {
        std::vector<WStr> out;
        for (int32_t c = 0; c < n; ++c) out.push_back(book.getText(row, c));
        return out;
    }

    int32_t desk = -1, chair = -1, chairs = -1;
    TestFolder dir_;

private:
    std::optional<Ctr40HWorldGuard> world_;
    int n_ = 0;
};

TEST_F(G7WorkbookTest, ArticlesAreListedByNameWithTheirBoxSizesAndUnits) {
    Shipment s(Ctr(0, 26000000, 0));
    s.setName(u"ut_g7");
    // 0.2 + 2 x 0.06 + 0.06 = 0.38 m3 of 73.32 m3: 0.52 %.
    s.load.flatLists = {{item(desk, 1, 0), item(chair, 2, 500)}, {item(chairs, 1, 2000)}};
    const Exl book(ExlRef(sheetOf(s), 0));
    EXPECT_EQ(book.sheetCount(), 1);
    EXPECT_EQ(book.getText(0, 0), u"Load Plan ut_g7");
    // The summary row holds label and value pairs in columns 0/1, 3/4, 6/7 and 9/10, with one
    // blank column between pairs.
    const std::vector<WStr> summary = cells(book, 1, 11);
    EXPECT_EQ(summary[0], u"Container");
    EXPECT_EQ(summary[1], u"40H");
    EXPECT_EQ(summary[3], u"Fill Rate");
    // 0.52 % is below one percent, so the rate is shown as "< 1%" rather than rounded to 1 %.
    EXPECT_EQ(summary[4], u"< 1%");
    EXPECT_EQ(summary[6], u"Volume");
    EXPECT_EQ(summary[7], u"0.38 m3");
    EXPECT_EQ(summary[9], u"Weight");
    EXPECT_EQ(summary[10], weightRow(s.load, 0).value) << "the weight row's own text";
    EXPECT_EQ(cells(book, 3, 6), (std::vector<WStr>{u"No.", u"Cargo", u"Len/mm", u"W/mm", u"H/mm", u"Qty"}));
    // "Chair" is a proper prefix of "Chair A"; "Desk B" comes last.
    EXPECT_EQ(cells(book, 4, 6), (std::vector<WStr>{u"1", u"Chair", u"500", u"400", u"300", u"1"}));
    // The single item of two chairs gives quantity 2, read from that item's counts.
    EXPECT_EQ(cells(book, 5, 6), (std::vector<WStr>{u"2", u"Chair A", u"500", u"400", u"300", u"2"}));
    EXPECT_EQ(cells(book, 6, 6), (std::vector<WStr>{u"3", u"Desk B", u"1000", u"500", u"400", u"1"}));
    // Articles from both flat lists end up in one table of three rows, so row 7 is empty.
    EXPECT_FALSE(book.hasData(7, 0));
}

TEST_F(G7WorkbookTest, AnEmptyLoadWritesTheTitleSummaryAndHeaderOnlyInEitherLanguage) {
    struct Case {
        bool zh;
        WStr title, container, fill, header0, header5;
    };
    for (const Case& c : std::vector<Case>{{true, u"货物清单 ut", u"柜型", u"体积率", u"序号", u"数量"},
                                           {false, u"Load Plan ut", u"Container", u"Fill Rate", u"No.", u"Qty"}}) {
        // Set before sheetOf so that the sheet name, the title and the labels all follow the
        // case's language.
        theAccountProfile.chineseUi = c.zh;
        Shipment s(Ctr(0, 26000000, 0));
        s.setName(u"ut");
        const Exl book(ExlRef(sheetOf(s), 0));
        EXPECT_EQ(book.getText(0, 0), c.title);
        EXPECT_EQ(book.getText(1, 0), c.container);
        EXPECT_EQ(book.getText(1, 3), c.fill);
        // With no cargo the fill-rate value is a bare "0", not "< 1%".
        EXPECT_EQ(book.getText(1, 4), u"0");
        EXPECT_EQ(book.getText(3, 0), c.header0);
        EXPECT_EQ(book.getText(3, 5), c.header5);
        EXPECT_FALSE(book.hasData(4, 0));
    }
}

TEST_F(G7WorkbookTest, ASavedG7WorkbookHasItsFiveSheetsInOrder) {
    theAccountProfile.chineseUi = true;
    theAccountProfile.code = u"g7";
    theAccountProfile.tmpDir = utf8ToWStr(dir_.path().string()) + u"/";
    theAccountProfile.outputDir = theAccountProfile.tmpDir;
    // The 3-D switch is off, yet the expected sheet names still include 装箱图3D.
    theSettings.zxtEmf.qEmf3d.value = false;
    Shipment s(Ctr(0, 26000000, 0));
    s.setName(u"ut_g7");
    s.qHasCtrLoad = true;
    s.load.flatLists = {{item(desk, 1, 0), item(chair, 2, 500)}};
    const WStr path = utf8ToWStr((dir_ / "five.mrwd.xlsx").string());
    // saveFileTo returns the written path, or an empty string when nothing was saved.
    ASSERT_FALSE(saveFileTo(s, path).empty());
    const Exl book(ExlRef(path, 0));
    std::vector<WStr> names;
    for (int32_t i = 0; i < book.sheetCount(); ++i) names.push_back(book.sheetName(i));
    EXPECT_EQ(names, (std::vector<WStr>{u"货物清单", u"数据", u"货物规格", u"装箱图3D", u"_mrwd_meta"}));
}

TEST_F(G7WorkbookTest, AG7WorkbookIsSavedInOneStepOrNotAtAll) {
    theAccountProfile.chineseUi = false;
    theAccountProfile.code = u"g7";
    theAccountProfile.tmpDir = utf8ToWStr(dir_.path().string()) + u"/";
    theAccountProfile.outputDir = theAccountProfile.tmpDir;
    Shipment s(Ctr(0, 26000000, 0));
    s.setName(u"ut_g7");
    s.qHasCtrLoad = true;
    s.load.flatLists = {{item(desk, 1, 0), item(chair, 2, 500)}};
    const auto at = [&](const char* name) { return utf8ToWStr((dir_ / name).string()); };
    // A folder and a named pipe both carry workbook names, so only the kind of target can make the
    // save refuse them.
    std::filesystem::create_directory(dir_ / "folder.xlsx");
    // mkfifo returns 0 on success; mode 0600 gives read and write to the owner only.
    ASSERT_EQ(::mkfifo((dir_ / "pipe.xlsx").c_str(), 0600), 0);
    // No workbook name, a folder, a pipe, a device: nothing is written and
    // what stands there stays.
    for (const WStr& path : {at("plan.mrwd"), at("folder.xlsx"), at("pipe.xlsx"), WStr(u"/dev/null")})
        EXPECT_EQ(saveFileTo(s, path), u"") << wstrToUtf8(path);
    // The refused targets are left as they were: the folder is still empty, the pipe is still a
    // pipe and the device is still a character device.
    EXPECT_TRUE(std::filesystem::is_empty(dir_ / "folder.xlsx"));
    EXPECT_TRUE(std::filesystem::is_fifo(dir_ / "pipe.xlsx"));
    EXPECT_TRUE(std::filesystem::is_character_file("/dev/null"));
    // A former file is replaced whole, and nothing is left beside it.
    writeText(dir_ / "keep.mrwd.xlsx", "old");
    // On success the same path comes back.
    ASSERT_EQ(saveFileTo(s, at("keep.mrwd.xlsx")), at("keep.mrwd.xlsx"));
    // The sheet name proves that the old text file was replaced by a real workbook.
    EXPECT_EQ(Exl(ExlRef(at("keep.mrwd.xlsx"), 0)).sheetName(0), u"Load Plan");
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir_.path()))
        names.push_back(entry.path().filename().string());
    // directory_iterator yields entries in no fixed order, so the names are sorted before the
    // compare; the expected list shows that no temporary file remains.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"folder.xlsx", "keep.mrwd.xlsx", "pipe.xlsx"}));
}

}  // namespace
