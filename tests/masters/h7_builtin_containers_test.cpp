// The H7 account's built-in master data read through the container master
// as the boot reads it: its four containers, field by field.
#include <gtest/gtest.h>

#include <vector>

#include "core/text.h"
#include "masters/ctr_fixture.h"
#include "support/scoped_state.h"
#include "workbook/builtin_workbooks.h"
#include "workbook/exl.h"
#include "workbook/test_folder.h"

namespace {

TEST(H7BuiltinContainers, TheContainerSheetReadsIntoFourSpecifications) {
    TestFolder dir;
    WorkingFolderScope cwd(dir.path());
    CtrMastersScope scope;
    const WStr path = materializeBuiltinWorkbook(u"data/h7/masterdata.xlsx");
    ASSERT_TRUE(theCtrMaster.import(ExlRef::fromSheetName(path, u"containers")));
    ASSERT_EQ(theCtrMaster.count, 4u);

    struct Want {
        const char16_t* id;
        std::vector<Len> sizes;  // lz lx ly dzNose dxNose dyNose dzDoor lxb lyb clearanceZ clearanceX clearanceY
        int32_t wv;              // grams
    };
    const Want want[] = {
        {u"40HC", {12000, 2340, 2690, 110, 110, 85, 150, 10000, 2580, 150, 20, 80}, 26000000},
        {u"45HC", {13500, 2340, 2690, 110, 110, 85, 150, 10000, 2580, 150, 20, 80}, 26000000},
        {u"40GP", {12000, 2340, 2330, 110, 110, 85, 150, 10000, 2270, 150, 20, 80}, 26000000},
        {u"20GP", {5810, 2340, 2330, 110, 110, 85, 150, 10000, 2270, 150, 20, 80}, 22000000},
    };
    for (uint32_t i = 0; i < 4; ++i) {
        const CtrRow& row = theCtrMaster.row(static_cast<int32_t>(i));
        EXPECT_EQ(row.id, want[i].id);
        EXPECT_EQ((std::vector<Len>{row.lz, row.lx, row.ly, row.dzNose, row.dxNose, row.dyNose, row.dzDoor, row.lxb,
                                    row.lyb, row.clearanceZ, row.clearanceX, row.clearanceY}),
                  want[i].sizes)
            << wstrToUtf8(row.id);
        EXPECT_EQ(row.wv, want[i].wv) << wstrToUtf8(row.id);
        EXPECT_TRUE(row.qValidGeometry(row.lz, row.lx, row.ly)) << wstrToUtf8(row.id);
    }
    // No door-width column: the opening is as wide as the container.
    EXPECT_EQ(theCtrMaster.row(0).cols[kCtrColDoorWidth], -1);

    ASSERT_EQ(theCtrSpecMaster.count, 4u);
    const CtrSpec& hc = theCtrSpecMaster.at(theCtrMaster.row(0).jCtrSpec);
    EXPECT_EQ((std::vector<Len>{hc.lz, hc.lx, hc.ly}), (std::vector<Len>{12000 - 150, 2340 - 20, 2690 - 80}));
}

}  // namespace
