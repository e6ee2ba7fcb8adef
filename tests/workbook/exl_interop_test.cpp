// Writes a workbook through the facade for exl_openpyxl_check.py, which
// reads it with openpyxl: values of every kind, a dated cell, merges moved by
// deleted and inserted rows, an appended sheet, the edits around a failed
// picture, texts written with carriage returns, and a copy saved under
// another name.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "core/date.h"
#include "core/text.h"
#include "workbook/exl.h"
#include "workbook/exl_fixture.h"

namespace {

TEST(ExlInterop, WritesWorkbooksForOpenpyxl) {
    const char* dir = std::getenv("VUZI_EXL_CHECK_DIR");
    if (dir == nullptr || *dir == '\0') GTEST_SKIP() << "run by exl_openpyxl_check.py";
    const std::filesystem::path folder(dir);
    const WStr path = w(folder / "facade.xlsx");
    ASSERT_TRUE(Exl::createNew(path, u"Orders"));

    Exl book(ExlRef(path, 0));
    book.setRowTexts(0, {u"Code", u"Qty", u"Ship Date", u"Weight", u"Fragile", u"收货人"});
    book.setText(1, 0, u"40617312");
    book.setInt(1, 1, 12);
    book.setDateSerial(1, 2, ymdDayOf(2025, 1, 1));
    book.applyStyle(1, 2, exlDateStyle());
    book.setNumberText(1, 3, u"26000001.5");
    book.setYesNo(1, 4, true);
    book.setText(1, 5, u"上海仓");
    book.setText(2, 0, u"removed row");
    book.merge(3, 6, 0, 1);  // A4:B7, A3:B6 once row 3 is deleted
    book.merge(2, 2, 2, 3);  // on the deleted row: gone
    book.deleteRow(2);
    book.insertRows(0, 1);   // two rows on top: the header on row 3, the merge A5:B8
    EXPECT_FALSE(book.insertPicture(0, 0, w(folder / "missing.png"), 0.35f, 1.0));
    book.setText(10, 0, u"after the failed picture");
    book.setMmAsM(10, 1, 2385);
    book.writeLen(10, 2, 1201, kUnitInch, kRoleOccupiedExtent, false);

    book.selectSheet(u"Summary");
    book.setText(0, 0, u"Total");
    book.setNumber(0, 1, 1234.5);
    // Carriage returns read back as the line feeds every reader gives.
    book.setText(2, 0, u"a\rb");
    book.setText(3, 0, u"c\r\nd");
    EXPECT_EQ(book.getText(2, 0), u"a\nb");
    EXPECT_EQ(book.getText(3, 0), u"c\nd");
    EXPECT_TRUE(book.saveAs(w(folder / "copy")));
    book.setText(1, 0, u"only in facade.xlsx");
    EXPECT_TRUE(book.save());

    for (const char* name : {"facade.xlsx", "copy.xlsx"}) {
        const Exl reopened(ExlRef(w(folder / name), 1));
        EXPECT_EQ(reopened.getText(2, 0), u"a\nb") << name;
        EXPECT_EQ(reopened.getText(3, 0), u"c\nd") << name;
    }
}

}  // namespace
