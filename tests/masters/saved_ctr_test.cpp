/*
 * Exercises the round trip of a container row through a shipment workbook. writeCtrSheet saves one
 * row into a sheet, and readSavedCtrRows and ContainerCheck::fromFile read it back. The check
 * compares the saved row with the current container master in theCtrMaster, and bindSavedCtrRow
 * resolves the saved row to a master index. Each test saves first and then changes the master or
 * the account profile, so the file keeps the row as it was when it was saved.
 */
#include <gtest/gtest.h>

#include "masters/ctr_fixture.h"
#include "masters/saved_ctr.h"
#include "workbook/exl_fixture.h"

namespace {

class SavedCtrTest : public ExlTest {
protected:
    // Every test starts in the H7 edition with the English UI and a master of exactly one 40H row,
    // so index 0 is that row.
    void SetUp() override {
        theAccountProfile.isH7 = true;
        theAccountProfile.chineseUi = false;
        CtrRow row = masterRow(12032);
        setCtrRows({row});
    }
    // Rows built here differ only in lz, which is why the changed-master test expects a difference
    // text that names lz alone.
    static CtrRow masterRow(Len lz) {
        CtrRow row = ctrRow(u"40H", lz, 2352, 2698);
        row.readCells({u"ID", u"内长", u"内宽", u"内高", u"容积", u"角件长"});
        row.dzNose = 30;
        row.vol = 76300000;  // the sheet's volume, whatever the length
        return row;
    }
    // A shipment workbook whose saved container sheet holds the row.
    WStr shipment(const CtrRow& row, const std::vector<WStr>& sheets = {u"load plan"}) {
        const WStr path = newBook("shipment.xlsx", sheets);
        Exl book(ExlRef(path, 0));
        EXPECT_TRUE(writeCtrSheet(book, row));
        return path;
    }

    CtrMastersScope scope_;
};

TEST_F(SavedCtrTest, AnEqualRowGivesNoWarningAndBindsToTheMasterRow) {
    const WStr path = shipment(theCtrMaster.row(0));
    const ContainerCheck check = ContainerCheck::fromFile(path);
    EXPECT_EQ(check.found, 1);
    EXPECT_EQ(check.savedId, u"40H");
    EXPECT_FALSE(check.qDiffers());
    EXPECT_EQ(check.warningText(), u"");
    EXPECT_EQ(check.reportText(), u"");
    std::vector<CtrRow> saved;
    ASSERT_TRUE(readSavedCtrRows(path, saved));
    // The saved row equals master row 0, so binding returns 0 and adds no row, as the count of 1
    // below confirms.
    EXPECT_EQ(bindSavedCtrRow(saved.front()), 0);
    EXPECT_EQ(theCtrMaster.count, 1u);
}

TEST_F(SavedCtrTest, AChangedMasterRowIsReportedAndTheSavedGeometryKept) {
    CtrRow savedRow = masterRow(12032);
    savedRow.qRuntimeOnly = 1;  // saved like any other row
    const WStr path = shipment(savedRow);
    // The master changes only after the file is written, so the file keeps lz 12032 and the check
    // reports it in the form saved->current.
    setCtrRows({masterRow(12100)});
    const ContainerCheck check = ContainerCheck::fromFile(path);
    ASSERT_TRUE(check.qDiffers());
    EXPECT_EQ(check.difference, u"lz:12032->12100");
    EXPECT_EQ(check.reportText(),
              u"Saved shipment container differs from current masterdata: 40H (" + check.difference + u")");
    EXPECT_EQ(check.warningText(), u"Open shipment warning: saved container spec differs from current masterdata "
                                   u"for 40H (" + check.difference + u"); this shipment uses the saved spec.");
    // warningText reads the UI flag when it is called, so the same check object yields the Chinese
    // text after the switch.
    theAccountProfile.chineseUi = true;
    EXPECT_EQ(check.warningText(), u"打开装箱文件警告：保存文件中的集装箱规格与当前 masterdata 不同：40H（" +
                                       check.difference + u"），本装箱使用保存文件中的规格。");

    std::vector<CtrRow> saved;
    ASSERT_TRUE(readSavedCtrRows(path, saved));
    // No current row matches the saved one, so binding appends it as row 1 with its qRuntimeOnly
    // flag intact.
    const int32_t j = bindSavedCtrRow(saved.front());
    EXPECT_EQ(theCtrMaster.count, 2u);
    EXPECT_EQ(theCtrMaster.row(1).qRuntimeOnly, 1);
    EXPECT_EQ(j, 1);
    EXPECT_EQ(theCtrSpecMaster.at(j).lz, 12032);
    EXPECT_EQ(theCtrMaster.specByCode(u"40H"), 0);  // the master's own row is unchanged
}

TEST_F(SavedCtrTest, ARowOnlyADeletedMasterRowCarriesIsMissing) {
    const WStr path = shipment(theCtrMaster.row(0));
    theCtrMaster.row(0).qDeleted = 1;
    EXPECT_EQ(ContainerCheck::fromFile(path).difference, u"missing current masterdata");
}

TEST_F(SavedCtrTest, OtherEditionsNeitherWriteNorRead) {
    const WStr path = shipment(theCtrMaster.row(0));
    // Leaving H7 turns off both directions. The read below fails and empties the list it is given,
    // which was filled beforehand to show that.
    theAccountProfile.isH7 = false;
    theAccountProfile.isG7 = true;
    std::vector<CtrRow> saved{ctrRow(u"x", 1, 1, 1)};
    EXPECT_FALSE(readSavedCtrRows(path, saved));
    EXPECT_TRUE(saved.empty());
    EXPECT_EQ(ContainerCheck::fromFile(path).found, 0);
    const WStr other = newBook("other.xlsx");
    Exl book(ExlRef(other, 0));
    EXPECT_FALSE(writeCtrSheet(book, theCtrMaster.row(0)));
    EXPECT_EQ(book.sheetCount(), 1);
}

TEST_F(SavedCtrTest, TheFirstSheetWhoseNameContainsTheNameIsRead) {
    const WStr path = shipment(theCtrMaster.row(0), {u"old containers", u"load plan"});
    {
        Exl book(ExlRef(path, 0));
        EXPECT_EQ(book.sheetName(0), u"old containers");  // the saved row went there
    }
    EXPECT_EQ(ContainerCheck::fromFile(path).savedId, u"40H");
    // Chinese UI: the Chinese name comes first.
    theAccountProfile.chineseUi = true;
    const WStr zh = newBook("zh.xlsx", {u"containers", u"装箱"});
    {
        Exl book(ExlRef(zh, 0));
        CtrRow other = theCtrMaster.row(0);
        other.id = u"20GP";
        ASSERT_TRUE(writeCtrSheet(book, other));
        // Under the Chinese UI the row lands on a sheet named 集装箱规格, not on either sheet the book
        // was created with.
        EXPECT_EQ(book.currentSheetName(), u"集装箱规格");
    }
    EXPECT_EQ(ContainerCheck::fromFile(zh).savedId, u"20GP");
}

TEST_F(SavedCtrTest, ASecondSaveReplacesTheSavedRow) {
    const WStr path = shipment(theCtrMaster.row(0));
    {
        Exl book(ExlRef(path, 0));
        CtrRow other = masterRow(5898);
        other.headers = {u"ID", u"内长", u"内宽", u"内高"};
        other.readCells(other.headers);
        other.id = u"20GP";
        ASSERT_TRUE(writeCtrSheet(book, other));
    }
    std::vector<CtrRow> saved;
    ASSERT_TRUE(readSavedCtrRows(path, saved));
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved[0].id, u"20GP");
    EXPECT_EQ(saved[0].dzNose, 0);  // the old corner fitting column is cleared with its header
    Exl book(ExlRef(path, 0));
    // getText reads the current sheet, so the container sheet is selected first; its column 5 held
    // the corner fitting value of the first save.
    selectCtrSheet(book);
    EXPECT_EQ(book.getText(0, 5), u"");
}

}  // namespace
