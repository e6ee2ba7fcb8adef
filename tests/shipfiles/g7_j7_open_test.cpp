/*
 * Tests how saved shipment and pallet workbooks are recognised and opened. It checks which data
 * sheet and file tag mark a file as G7 or pallet, that bad heads and payloads are refused with a
 * message in openError while the shipment is left as it was, and that a sound G7 file restores its
 * name, lists, requests and container. Workbooks are either built cell by cell through book() or
 * saved for real by savedOneCartonG7 and then copied and edited. The tests share
 * theAccountProfile, theSettings, theCtrMaster and theArtMaster, so each one sets the account and
 * UI language before it opens anything.
 */
#include "shipfiles/g7_j7_open.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "config/account_profile.h"
#include "config/settings.h"
#include "masters/art_master.h"
#include "masters/ctr_master.h"
#include "support/scoped_state.h"
#include "core/text.h"
#include "drawing/load_figures.h"
#include "masters/ctr_fixture.h"
#include "orders/orders_fixture.h"
#include "shipfiles/file_data_tags.h"
#include "shipfiles/shipment_open.h"
#include "shipfiles/shipment_save.h"
#include "solver/recipes/box_type.h"
#include "shipment/shipment.h"
#include "workbook/exl.h"

namespace {

using Sheet = std::pair<WStr, OrderTable>;

// Fixture on top of OrdersTest: book() writes hand-made workbooks, and savedOneCartonG7 writes a
// genuine G7 file through the save path, so the open functions see both forms.
class G7J7OpenTest : public OrdersTest {
protected:
    // Each test starts with one 40H container row 12032 x 2352 x 2698; tests that save a file
    // replace it with the row their file should carry.
    void SetUp() override { setCtrRows({ctrRow(u"40H", 12032, 2352, 2698)}); }

    // Writes table r, c of each sheet to zero-based cell (r, c) through putOrderCell; the first
    // sheet is created by createNew under its own name, each later one is selected by the index
    // sheetIndexOf finds for its name. Callers pass at least one sheet, since front() is read. The
    // path comes back even when creating or saving failed, which shows only as a failed
    // expectation.
    WStr book(const std::string& name, const std::vector<Sheet>& sheets) const {
        const WStr p = path(name);
        EXPECT_TRUE(Exl::createNew(p, sheets.front().first));
        Exl b(ExlRef(p, 0));
        for (size_t s = 0; s < sheets.size(); ++s) {
            if (s > 0) b.selectSheetIndex(b.sheetIndexOf(sheets[s].first));
            const OrderTable& t = sheets[s].second;
            for (size_t r = 0; r < t.size(); ++r)
                for (size_t c = 0; c < t[r].size(); ++c)
                    putOrderCell(b, static_cast<int32_t>(r), static_cast<int32_t>(c), t[r][c]);
        }
        // Saving is what puts the cells on disk, where the open functions read them by path.
        EXPECT_TRUE(b.save());
        return p;
    }

    // In the g7 account (English texts, no 3-D drawing, one 40H container
    // row 12,000 long), saves a shipment of one carton of a new 600 x 400 x
    // 300 article under the name; returns its file (and the article, when
    // asked).
    WStr savedOneCartonG7(const WStr& name, int32_t* article = nullptr) {
        useAccount(u"g7");
        theAccountProfile.chineseUi = false;
        theAccountProfile.outputDir = utf8ToWStr(folder_.string()) + u"/";
        theAccountProfile.tmpDir = theAccountProfile.outputDir;
        theSettings.zxtEmf.qEmf3d.value = false;
        // The file carries this 12000-long row; tests that replace the master row afterwards make
        // the saved container new to the master.
        setCtrRows({ctrRow(u"40H", 12000, 2350, 2600)});
        const int32_t ja = theArtMaster.addWhatIfArt(u"CARTON", 600, 400, 300, 5000, false, true);
        if (article != nullptr) *article = ja;
        Shipment saved(Ctr(0, 26000000, 0));
        saved.setName(name);
        FlatItem item(makeTBox(Cuboid(0, 0, 0, 600, 400, 300),
                               makeTPlacement(static_cast<uint32_t>(theArtMaster.at(ja).jt), 0, Xzy(1, 1, 1))));
        // One unit of the article on the item, so the saved requests come back as {ja: 1}.
        item.counts[static_cast<uint32_t>(ja)] = 1;
        saved.load.flatLists = {{item}};
        saved.load.refreshArticleScope(0);
        // Marks the shipment as loaded; the open test checks that the flag comes back true.
        saved.qHasCtrLoad = true;
        // Callers assert that the returned path is not empty before opening it.
        return saveFile(saved);
    }

    // Lives as long as the fixture, so whatever it holds spans SetUp and the whole test body.
    CtrMastersScope ctrs_;
};

// The tags as WStr, for use as cell values; they are matched exactly, so kG7 + u" " is not a tag.
const WStr kG7(kG7ShipmentTag);
const WStr kG7Alt(kG7ShipmentTagAlt);
const WStr kJ7(kJ7PltLoadPlanTag);

// With the Chinese UI both readers try 数据 before data; with the English UI they try only data.
TEST_F(G7J7OpenTest, DataSheetCandidatesFollowTheUiLanguage) {
    theAccountProfile.chineseUi = true;
    EXPECT_EQ(g7DataSheetNames(), (std::vector<WStr>{u"数据", u"data"}));
    EXPECT_EQ(palletDataSheetNames(), (std::vector<WStr>{u"数据", u"data"}));
    theAccountProfile.chineseUi = false;
    EXPECT_EQ(g7DataSheetNames(), (std::vector<WStr>{u"data"}));
    EXPECT_EQ(palletDataSheetNames(), (std::vector<WStr>{u"data"}));
}

// Each workbook is checked under both UI languages. A tag on the first candidate sheet found
// decides, and a sheet matches when its name contains a candidate, as "my data" shows. In the
// 数据-before-data case the Chinese UI stops at 数据, which holds "notes", and says false, while the
// English UI goes on to data and finds the G7 tag. A tag on a sheet with neither name, such as
// Sheet1, is never looked at.
TEST_F(G7J7OpenTest, TheFileTagOfTheFirstMatchingDataSheetDecides) {
    struct Case {
        const char* what;
        std::vector<Sheet> sheets;
        // Expected results in order: G7 with the Chinese UI, G7 with the English UI, pallet with
        // the Chinese UI, pallet with the English UI.
        bool zhG7, enG7, zhPallet, enPallet;
    };
    const std::vector<Case> cases = {
        {"G7 tag on 数据", {{u"货物清单", {}}, {u"数据", {{kG7}}}}, true, false, false, false},
        {"old G7 tag on data", {{u"Load Plan", {}}, {u"data", {{kG7Alt}}}}, true, true, false, false},
        {"G7 tag on a sheet whose name contains data", {{u"x", {}}, {u"my data", {{kG7}}}}, true, true, false, false},
        {"G7 tag with a trailing blank", {{u"data", {{kG7 + u" "}}}}, false, false, false, false},
        {"J7 tag on data", {{u"Pallet Load 1", {}}, {u"data", {{kJ7}}}}, false, false, true, true},
        {"J7 tag on 数据", {{u"打托图1", {}}, {u"数据", {{kJ7}}}}, false, false, true, false},
        {"数据 is sought before data", {{u"数据", {{u"notes"}}}, {u"data", {{kG7}}}}, false, true, false, false},
        {"no data sheet", {{u"Sheet1", {{kG7}}}}, false, false, false, false},
    };
    int n = 0;
    for (const Case& c : cases) {
        // A numbered name gives each case its own workbook, so no case reads another's cells.
        const WStr p = book("tag" + std::to_string(++n) + ".xlsx", c.sheets);
        theAccountProfile.chineseUi = true;
        EXPECT_EQ(isG7File(p), c.zhG7) << c.what;
        EXPECT_EQ(isPalletFile(p), c.zhPallet) << c.what;
        theAccountProfile.chineseUi = false;
        EXPECT_EQ(isG7File(p), c.enG7) << c.what;
        EXPECT_EQ(isPalletFile(p), c.enPallet) << c.what;
    }
    // A path that was never written gives false, not an error.
    EXPECT_FALSE(isG7File(path("missing.xlsx")));
    EXPECT_FALSE(isPalletFile(path("missing.xlsx")));
}

// Each head row holds tag, version and name in A1 to C1. Both a G7 tag and versions 2 and empty
// are refused. A head with version 1 that passes, as in the last case, still leaves the name "new
// name" unapplied when no load plan follows. After every refusal the name, pltPlan.spec.x and
// qHasCtrLoad are checked unchanged.
TEST_F(G7J7OpenTest, APalletFileWithABadHeadIsRefusedAndChangesNothing) {
    useAccount(u"j7");
    theAccountProfile.chineseUi = false;
    struct Case {
        const char* what;
        std::vector<Sheet> sheets;
        WStr error;
    };
    const std::vector<Case> cases = {
        {"no data sheet", {{u"Pallet Load 1", {}}}, u"Open pallet file failed: missing J7 data sheet."},
        {"another edition's tag", {{u"data", {{kG7, 1, u"p"}}}},
         u"Open pallet file failed: data sheet is not J7 pallet format."},
        {"data version 2", {{u"data", {{kJ7, 2, u"p"}}}}, u"Open pallet file failed: unsupported J7 data version."},
        {"no data version", {{u"data", {{kJ7, OrderCell(), u"p"}}}},
         u"Open pallet file failed: unsupported J7 data version."},
        {"no pallet load", {{u"data", {{kJ7, 1, u"new name"}, {u"plan"}, {u"Record"}}}},
         u"Open pallet file failed: no pallet load plan was saved."},
    };
    int n = 0;
    for (const Case& c : cases) {
        Shipment s;
        s.setName(u"keep");
        // A spec set beforehand, so any write by a refused open would show in spec.x.
        s.pltPlan.spec = PltSpec(1200, 1000, 1500, 0);
        EXPECT_FALSE(openPalletFile(s, book("plt" + std::to_string(++n) + ".xlsx", c.sheets))) << c.what;
        EXPECT_EQ(s.openError, c.error) << c.what;
        EXPECT_EQ(s.name(), u"keep") << c.what;
        EXPECT_EQ(s.pltPlan.spec.x, 1200) << c.what;
        EXPECT_FALSE(s.qHasCtrLoad) << c.what;
    }
}

// A j7 account given a workbook whose first row is Art_No, Qty, RCV refuses it and points the user
// to Load by Order File.
TEST_F(G7J7OpenTest, AJ7AccountOpensOtherFilesByTheUnitLoadPath) {
    useAccount(u"j7");
    theAccountProfile.chineseUi = false;
    Shipment s;
    EXPECT_FALSE(
        openShipment(s, book("orders.xlsx", {{u"Sheet1", {{u"Art_No", u"Qty", u"RCV"}, {u"1001", 4, u"R1"}}}})));
    EXPECT_EQ(s.openError, u"Open shipment failed: this is an order file. Use Load by Order File.");
}

// The data sheet's head is sound, but the cargo sheet is missing; the message follows the UI
// language and the name is kept.
TEST_F(G7J7OpenTest, AG7FileWithoutItsCargoSheetIsRefused) {
    useAccount(u"g7");
    for (const bool zh : {false, true}) {
        theAccountProfile.chineseUi = zh;
        Shipment s;
        s.setName(u"keep");
        EXPECT_FALSE(
            openShipment(s, book(zh ? "g7zh.xlsx" : "g7en.xlsx", {{u"Load Plan", {}}, {u"data", {{kG7, 2, u"n"}}}})));
        EXPECT_EQ(s.openError, zh ? WStr(u"打开装箱文件失败：缺少 G7 产品资料表。")
                                  : WStr(u"Open shipment failed: missing saved G7 cargo sheet."));
        EXPECT_EQ(s.name(), u"keep");
    }
}

// The master row is changed to 11900 long after saving, so the file's 12000-long 40H no longer
// matches it. Opening twice leaves two master rows both times, which shows that the file's row is
// added on the first open only. Row 1 is flagged qRuntimeOnly, and the load keeps the file's lz of
// 12000.
TEST_F(G7J7OpenTest, ASavedContainerNewToTheMasterIsAddedOnceAndUsed) {
    // Restores theSettings at the end, since savedOneCartonG7 turns qEmf3d off.
    ScopedRestore<Settings> settings(theSettings);
    int32_t ja = 0;
    const WStr p = savedOneCartonG7(u"g7-ctr", &ja);
    ASSERT_FALSE(p.empty());

    setCtrRows({ctrRow(u"40H", 11900, 2350, 2600)});
    for (int round = 1; round <= 2; ++round) {
        Shipment opened;
        // On failure the open error is printed, so a refusal is told apart from a wrong result.
        ASSERT_TRUE(openShipment(opened, p)) << wstrToUtf8(opened.openError);
        EXPECT_EQ(theCtrMaster.count, 2u) << "round " << round;
        EXPECT_NE(theCtrMaster.row(1).qRuntimeOnly, 0) << "round " << round;
        EXPECT_EQ(opened.load.ctrSpec().lz, 12000) << "round " << round;
        EXPECT_EQ(opened.name(), u"g7-ctr");
        ASSERT_EQ(opened.load.flatLists.size(), 1u);
        EXPECT_EQ(opened.load.flatLists[0][0].box.box, Cuboid(0, 0, 0, 600, 400, 300));
        EXPECT_EQ(opened.load.ctrLit.sections.at(0).requests, (JnMap{{static_cast<uint32_t>(ja), 1}}));
        EXPECT_TRUE(opened.qHasCtrLoad);
    }
}

// Three lists are saved in the order far, empty, near. They come back as near then far: the empty
// one is dropped and the rest are ordered by their lowest z.
TEST_F(G7J7OpenTest, G7ListsComeBackByLowZWithoutEmptyLists) {
    ScopedRestore<Settings> settings(theSettings);
    useAccount(u"g7");
    theAccountProfile.chineseUi = true;
    theAccountProfile.outputDir = utf8ToWStr(folder_.string()) + u"/";
    theAccountProfile.tmpDir = theAccountProfile.outputDir;
    theSettings.zxtEmf.qEmf3d.value = false;
    setCtrRows({ctrRow(u"40H", 12000, 2350, 2600)});
    const int32_t a = theArtMaster.addWhatIfArt(u"A", 600, 400, 300, 5000, false, true);
    const int32_t b = theArtMaster.addWhatIfArt(u"B", 500, 500, 500, 0, true, false);
    // Builds a row of nx cartons along x, starting at (x, z); for A, 600 x 400 x 300, itemOf(a, 0,
    // 2000, 2) spans x 0 to 1200 and z 2000 to 2400, and counts 2.
    const auto itemOf = [](int32_t ja, int16_t x, int16_t z, int16_t nx) {
        const Art& art = theArtMaster.at(ja);
        const T& t = theTMaster.at(static_cast<uint32_t>(art.jt));
        FlatItem item(makeTBox(Cuboid(x, z, 0, static_cast<int16_t>(x + nx * t.l), static_cast<int16_t>(z + t.w),
                                      static_cast<int16_t>(t.h)),
                               makeTPlacement(static_cast<uint32_t>(art.jt), 0, Xzy(nx, 1, 1))));
        item.counts[static_cast<uint32_t>(ja)] = nx;
        return item;
    };
    Shipment saved(Ctr(0, 26000000, 0));
    saved.setName(u"g7-order");
    // far lies at z 2000 and near at z 0, so reordering by low z must swap them.
    const FlatItems far{itemOf(a, 0, 2000, 2), itemOf(b, 1200, 2000, 1)};
    const FlatItems near{itemOf(b, 0, 0, 3)};
    // The empty middle list checks that empty lists are dropped on open.
    saved.load.flatLists = {far, {}, near};
    saved.load.refreshArticleScope(0);
    saved.qHasCtrLoad = true;
    const WStr p = saveFile(saved);
    ASSERT_FALSE(p.empty());

    Shipment opened;
    ASSERT_TRUE(openShipment(opened, p)) << wstrToUtf8(opened.openError);
    ASSERT_EQ(opened.load.flatLists.size(), 2u);
    const FlatLists want{near, far};
    for (size_t i = 0; i < want.size(); ++i) {
        ASSERT_EQ(opened.load.flatLists[i].size(), want[i].size()) << "list " << i;
        for (size_t j = 0; j < want[i].size(); ++j) {
            const FlatItem& got = opened.load.flatLists[i][j];
            EXPECT_EQ(got.box.box, want[i][j].box.box) << i << "/" << j;
            EXPECT_EQ(got.box.placement, want[i][j].box.placement) << i << "/" << j;
            EXPECT_EQ(got.counts, want[i][j].counts) << i << "/" << j;
        }
    }
    // The requests add the lists up: a has 2 from far; b has 1 from far plus 3 from near, 4 in
    // all.
    EXPECT_EQ(ncpByJa(opened.load), (JnMap{{static_cast<uint32_t>(a), 2}, {static_cast<uint32_t>(b), 4}}));
    // With no warning, what was saved is read as the current cargo.
    EXPECT_EQ(opened.openWarning, u"") << "the saved cargo is the current cargo";
    EXPECT_EQ(opened.tabId, 0);
}

// A saved G7 shipment whose payload names a box type the account lacks or
// holds a number its field cannot hold is refused at open, with the cell
// named, before anything is changed: the shipment keeps its name and load,
// and the container the file carries is not added to the master.
TEST_F(G7J7OpenTest, AG7PayloadThatCannotBeRightIsRefusedAndChangesNothing) {
    using nlohmann::json;
    // Restores theSettings changed by savedOneCartonG7.
    ScopedRestore<Settings> settings(theSettings);
    // Saved once; each case below opens an edited copy of this file.
    const WStr good = savedOneCartonG7(u"g7-bad");
    ASSERT_FALSE(good.empty());
    // The file's container is new to the master from here on: a sound open
    // would add it.
    setCtrRows({ctrRow(u"40H", 11900, 2350, 2600)});

    // A copy of the file with its first list (A4) or its container (U2) as
    // JSON edited.
    int n = 0;
    // Copies the good file and rewrites one JSON cell of its data sheet; zero-based (3, 0) is A4,
    // the first list, and (1, 20) is U2, the container. The counter n names each copy, since
    // copy_file throws by default when the target already exists.
    const auto edited = [&](int32_t row, int32_t col, const std::function<void(json&)>& edit) {
        const WStr p = path("bad" + std::to_string(++n) + ".xlsx");
        std::filesystem::copy_file(wstrToUtf8(good), wstrToUtf8(p));
        Exl b(ExlRef(p, 0));
        b.selectSheet(u"data");
        // The good file's cells hold JSON, so parse succeeds before the edit is applied.
        json j = json::parse(wstrToUtf8(b.getText(row, col)));
        edit(j);
        b.setText(row, col, utf8ToWStr(j.dump()));
        EXPECT_TRUE(b.save());
        return p;
    };
    const auto firstList = [&](const std::function<void(json&)>& edit) { return edited(3, 0, edit); };
    // Turns the first placement into version 1 form: "t" is dropped and the box type is given as
    // "jt" by number instead.
    const auto version1 = [](json jt) {
        return [jt](json& list) {
            list["v"] = 1;
            list["sa8s"][0].erase("t");
            list["sa8s"][0]["jt"] = jt;
        };
    };
    // The highest box-type index, size() - 1, which the box-type message names as its upper end.
    const std::string last = std::to_string(theTMaster.size() - 1);
    struct Case {
        const char* what;
        WStr file;
        std::string detail;
    };
    // The expected detail names the cell and the member. The library prints 1e10 as 10000000000.0
    // and 1e300 as 1e+300. Two counts of 2147483647 add up to 4294967294.
    const std::vector<Case> cases = {
        {"box type 999999", firstList(version1(999999)),
         "cell A4: \"jt\" is 999999, not one of the account's box types 0 to " + last},
        {"box type -1", firstList(version1(-1)), "cell A4: \"jt\" is -1, not one of the account's box types 0 to " + last},
        {"a container length of 1e10", edited(1, 20, [](json& c) { c["lz"] = 1e10; }),
         "cell U2: \"lz\" is 10000000000.0, not a whole number from -32768 to 32767"},
        {"a corner fitting of 1e300", edited(1, 20, [](json& c) { c["dyNose"] = 1e300; }),
         "cell U2: \"dyNose\" is 1e+300, not a whole number from -32768 to 32767"},
        {"version 1e30", firstList([](json& list) { list["v"] = 1e30; }),
         "cell A4: \"v\" is 1e+30, not a whole number from -9223372036854775808 to 9223372036854775807"},
        {"two counts of 2147483647", firstList([](json& list) {
             list["sa8s"][0]["mancp"] = json::array({json{{"id", "CARTON"}, {"ncp", 2147483647}},
                                                     json{{"id", "CARTON"}, {"ncp", 2147483647}}});
         }),
         "cell A4: the counts of article \"CARTON\" add up to 4294967294, more than 2147483647"},
    };
    // Taken after the master row was replaced, so a refused open that added the file's new
    // container would raise it.
    const uint32_t ctrRows = theCtrMaster.count;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each refusal is checked under both languages; only the wrapper around the detail is
        // translated.
        for (const bool zh : {false, true}) {
            theAccountProfile.chineseUi = zh;
            Shipment s;
            s.setName(u"keep");
            EXPECT_FALSE(openShipment(s, c.file));
            EXPECT_EQ(wstrToUtf8(s.openError),
                      zh ? "打开装箱文件失败：G7 数据表中的装箱方案无效（" + c.detail + "）。"
                         : "Open shipment failed: the saved G7 loading plan is invalid (" + c.detail + ").");
            EXPECT_EQ(s.name(), u"keep");
            // A default shipment has no lists; they must still be empty after the refusal.
            EXPECT_TRUE(s.load.flatLists.empty());
            EXPECT_FALSE(s.qHasCtrLoad);
            EXPECT_EQ(theCtrMaster.count, ctrRows);
        }
    }

    // The file as saved still opens, and adds its container.
    theAccountProfile.chineseUi = false;
    // The unedited file opens and adds its container, which proves the refusals above left the
    // count as it was for a reason.
    Shipment opened;
    ASSERT_TRUE(openShipment(opened, good)) << wstrToUtf8(opened.openError);
    EXPECT_EQ(opened.name(), u"g7-bad");
    EXPECT_EQ(theCtrMaster.count, ctrRows + 1);
}

}  // namespace
