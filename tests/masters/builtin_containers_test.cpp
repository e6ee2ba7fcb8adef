// The common containers of the built-in master data, read through the
// container master as the boot reads them.
#include <gtest/gtest.h>

#include "core/text.h"
#include "masters/ctr_fixture.h"
#include "support/scoped_state.h"
#include "workbook/builtin_workbooks.h"
#include "workbook/exl.h"
#include "workbook/test_folder.h"

namespace {

class BuiltinContainersTest : public testing::Test {
protected:
    // dir_ is declared before cwd_, so the folder exists when cwd_ is built from its path and
    // outlives it on destruction.
    BuiltinContainersTest() : cwd_(dir_.path()) {}

    TestFolder dir_;
    WorkingFolderScope cwd_;
    // Empties the container masters for the test and puts them and the account profile back
    // afterwards.
    CtrMastersScope scope_;
};

TEST_F(BuiltinContainersTest, TheG7SheetHoldsEveryRoleAndTheCommonContainers) {
    const WStr path = materializeBuiltinWorkbook(u"data/g7/masterdata.xlsx");
    const ExlRef ref = ExlRef::fromSheetName(path, u"集装箱Container");
    ASSERT_TRUE(theCtrMaster.import(ref));
    ASSERT_EQ(theCtrMaster.count, 4u);
    // Every role column before kCtrColRcvs is found in the header; the receiver column is absent
    // and stays -1.
    for (int32_t role = 0; role < kCtrColRcvs; ++role) EXPECT_GE(theCtrMaster.row(0).cols[role], 0) << role;
    EXPECT_EQ(theCtrMaster.row(0).cols[kCtrColRcvs], -1);

    const CtrRow& hc = theCtrMaster.row(0);
    EXPECT_EQ(hc.id, u"40HQ");
    EXPECT_EQ(hc.shortName, u"40尺高柜");
    EXPECT_EQ(hc.fullName, u"40ft high cube");
    // Lengths in mm: inner length, width and height, then the two door values.
    EXPECT_EQ((std::vector<Len>{hc.lz, hc.lx, hc.ly, hc.lxb, hc.lyb}), (std::vector<Len>{12032, 2352, 2698, 2340, 2585}));
    EXPECT_EQ(hc.vol, 76300000000) << "76.3 m3 in mm3";
    EXPECT_EQ(hc.wv, 26500000);
    EXPECT_EQ(hc.qSwitch, 1);

    const CtrRow& trailer = theCtrMaster.row(1);
    EXPECT_EQ(trailer.id, u"TRL136");
    EXPECT_EQ((std::vector<Len>{trailer.lz, trailer.lx, trailer.ly}), (std::vector<Len>{13600, 2480, 2700}));
    // Each imported row must pass its geometry check with its own inner sizes.
    for (uint32_t i = 0; i < theCtrMaster.count; ++i) {
        const CtrRow& row = theCtrMaster.rows[i];
        EXPECT_TRUE(row.qValidGeometry(row.lz, row.lx, row.ly)) << wstrToUtf8(row.id);
    }

    // Here the spec master holds as many specs as there are rows.
    ASSERT_EQ(theCtrSpecMaster.count, 4u);
    const CtrSpec& s = theCtrSpecMaster.at(hc.jCtrSpec);
    // The spec's inner sizes are smaller than the row's: 12012 against 12032 in length.
    EXPECT_EQ((std::vector<Len>{s.lz, s.lx, s.ly}), (std::vector<Len>{12012, 2342, 2668}));
    EXPECT_EQ(s.lxDoor, 2340);
    EXPECT_EQ(s.dxDoor, 1);
    EXPECT_EQ(s.lyNose, 2598);
    EXPECT_EQ(s.lyDoor, 2585);
    EXPECT_EQ(s.dzDoor, 60);
    const CtrSpec& t = theCtrSpecMaster.at(trailer.jCtrSpec);
    EXPECT_EQ(t.dxDoor, 0);  // the portal is the full inside width
    EXPECT_EQ(t.dzCorner, 0);
    EXPECT_EQ(t.lyDoor, 2650);
    // The longest spec length, 20 less than the trailer row's 13600.
    EXPECT_EQ(theCtrSpecMaster.maxLz, 13580);
}

TEST_F(BuiltinContainersTest, UnitLoadSheetsCarryTheCommonContainersToo) {
    const WStr benk = materializeBuiltinWorkbook(u"data/benk/masterdata.xlsx");
    // The account flag is set before the import; the scope restores the profile when the test
    // ends.
    theAccountProfile.isBenk = true;
    ASSERT_TRUE(theCtrMaster.import(ExlRef::fromSheetName(benk, u"集装箱")));
    ASSERT_EQ(theCtrMaster.count, 5u);
    EXPECT_EQ(theCtrMaster.row(3).id, u"TRL136");
    // Row 4 lists two receivers, and each receiver maps to that row's spec.
    EXPECT_EQ(theCtrMaster.row(4).rcvs, (std::vector<WStr>{u"258-DT", u"319-DT"}));
    EXPECT_EQ(theCtrMaster.specForReceiver(u"319-DT"), theCtrMaster.row(4).jCtrSpec);

    // The quav store deliveries go in the three ISO boxes; every store is
    // served in the 40' high cube (no row has the code "40H", so a store
    // listed nowhere would get the first row, the 20' box).
    const WStr quav = materializeBuiltinWorkbook(u"data/quav/masterdata.xlsx");
    // The flags are switched before the quav sheet is imported, so it is read as a quav account.
    theAccountProfile.isBenk = false;
    theAccountProfile.isQuav = true;
    ASSERT_TRUE(theCtrMaster.import(ExlRef::fromSheetName(quav, u"集装箱")));
    ASSERT_EQ(theCtrMaster.count, 3u);
    EXPECT_EQ(theCtrMaster.row(0).id, u"20GP");
    EXPECT_EQ(theCtrMaster.row(2).id, u"40HQ");
    for (const WStr store : {u"236-STO", u"603-STO", u"610-STO", u"638-STO", u"639-STO", u"675-STO", u"689-STO"})
        EXPECT_EQ(theCtrMaster.specForReceiver(store), theCtrMaster.row(2).jCtrSpec) << wstrToUtf8(store);
    EXPECT_EQ(theCtrMaster.specForReceiver(u"258-DT"), theCtrMaster.row(0).jCtrSpec) << "not a quav store";
}

}  // namespace
