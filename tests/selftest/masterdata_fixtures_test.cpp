#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/path_text.h"
#include "selftest/masterdata_fixtures.h"
#include "workbook/exl.h"
#include "workbook/test_folder.h"

namespace {

std::vector<WStr> sheetNames(const WStr& path) {
    Exl book(ExlRef(path, 0));
    std::vector<WStr> names;
    for (int32_t i = 0; i < book.sheetCount(); ++i) names.push_back(book.sheetName(i));
    return names;
}

}  // namespace

TEST(WriteH7ValidationWorkbook, DefaultFixtureGivesTheTwoSheetsOfTheTest) {
    TestFolder folder;
    const WStr path = pathText(folder / "0.xlsx");
    writeText(folder / "0.xlsx", "not a workbook");  // replaced, not refused
    writeH7ValidationWorkbook(path, H7ValidationFixture(), u"cargos", u"containers");
    EXPECT_EQ(sheetNames(path), (std::vector<WStr>{u"cargos", u"containers"}));
    Exl cargos(ExlRef(path, 0));
    EXPECT_EQ(cargos.getTexts(0, 0)[5], u"Capacity");
    EXPECT_EQ(cargos.getText(1, 0), u"CargoA");
    EXPECT_EQ(cargos.getNumber(1, 1), 1000);
    EXPECT_EQ(cargos.getNumber(1, 4), 10);
    EXPECT_EQ(cargos.getNumber(1, 5), 100);
    EXPECT_EQ(cargos.getText(2, 0), u"CargoB");
    EXPECT_EQ(cargos.getNumber(2, 3), 500);
    EXPECT_EQ(cargos.getNumber(2, 5), 120);
    Exl containers(ExlRef(path, 1));
    EXPECT_EQ(containers.getTexts(0, 0)[4], u"MaxCargoWeight");
    EXPECT_EQ(containers.getText(1, 0), u"40HC");
    EXPECT_EQ(containers.getNumber(1, 1), 12000);
    EXPECT_EQ(containers.getNumber(1, 4), 26000);
    EXPECT_EQ(containers.getText(2, 0), u"45HC");
    EXPECT_EQ(containers.getNumber(2, 1), 13500);
    EXPECT_EQ(containers.getNumber(2, 4), 28000);
}

TEST(WriteH7ValidationWorkbook, ChangedFieldsReachTheirCells) {
    TestFolder folder;
    const WStr path = pathText(folder / "5.xlsx");
    H7ValidationFixture f;
    f.cargoCapacity = -2000;
    f.secondContainerId = f.firstContainerId;
    writeH7ValidationWorkbook(path, f, u"products", u"containers");
    EXPECT_EQ(sheetNames(path)[0], u"products");
    Exl cargos(ExlRef(path, 0));
    EXPECT_EQ(cargos.getNumber(1, 5), -2);
    Exl containers(ExlRef(path, 1));
    EXPECT_EQ(containers.getText(2, 0), u"40HC");
}

TEST(WriteManifestRouteWorkbook, SheetsInOrderAndTheManifestNamesThem) {
    TestFolder folder;
    const WStr path = pathText(folder / "masterdata.xlsx");
    writeManifestRouteWorkbook(path);
    EXPECT_EQ(sheetNames(path), (std::vector<WStr>{u"IgnoredFirst", u"ProductsByManifest", u"ContainersByManifest",
                                                  u"ReceiversByManifest", u"_mrwd_meta"}));
    EXPECT_EQ(readWorkbookMetaValue(path, u"ArticlesSheet"), u"ProductsByManifest");
    EXPECT_EQ(readWorkbookMetaValue(path, u"ReceiversSheet"), u"ReceiversByManifest");
    EXPECT_EQ(readWorkbookMetaValue(path, u"CargoKind"), u"VAMO");
    EXPECT_EQ(readWorkbookMetaValue(path, u"ContainerIdentity"), u"Ctr.id");
    EXPECT_EQ(readWorkbookMetaValue(path, u"cargoKind"), u"");  // keys keep their case
    Exl products(ExlRef(path, 1));
    EXPECT_EQ(products.getRawText(1, 0), u"58294035");
    EXPECT_EQ(products.getNumber(1, 6), 0.592);
    EXPECT_EQ(products.getNumber(1, 9), 0.02);
    EXPECT_EQ(products.getText(1, 10), u"1");
    Exl receivers(ExlRef(path, 3));
    EXPECT_EQ(receivers.getText(1, 0), u"001-DT");
    EXPECT_EQ(receivers.getNumber(1, 1), 26000);
    Exl meta(ExlRef(path, 4));
    EXPECT_EQ(meta.getText(0, 0), u"Mrwd File Manifest");
    EXPECT_EQ(meta.getText(1, 0), u"SchemaVersion");
    EXPECT_EQ(meta.getText(11, 0), u"ContainerIdentity");
}

TEST(ReadWorkbookMetaValue, NoWorkbookOrNoManifestGivesEmptyText) {
    TestFolder folder;
    writeText(folder / "plain.txt", "hello");
    EXPECT_EQ(readWorkbookMetaValue(pathText(folder / "plain.txt"), u"FileKind"), u"");
    const WStr path = pathText(folder / "v.xlsx");
    writeH7ValidationWorkbook(path, H7ValidationFixture(), u"cargos", u"containers");
    EXPECT_EQ(readWorkbookMetaValue(path, u"FileKind"), u"");
}
