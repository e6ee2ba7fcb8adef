/*
 * Tests the mapping between spreadsheet cells and a TKey of length, width and height in
 * millimetres, weight in grams and two flags, with TKeyCols naming the column of each field.
 * Lengths are read from text or numbers in the given unit and rounded up to whole millimetres, and
 * weight is read in kilograms. Setting the weight column to kExlUnset keeps that cell out of both
 * reading and writing.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "masters/tkey_cells.h"
#include "workbook/exl_fixture.h"

namespace {

class TKeyCellsTest : public ExlTest {
protected:
    // Columns: length, width, height, weight (kg), upright-only.
    const TKeyCols cols_{0, 1, 2, 3, 4};
};

TEST(TKeyOfSixValues, KeepsTheWeightFlagAsGiven) {
    const TKey k = makeTKey(600, 400, 300, 0, true, true);
    EXPECT_EQ(k, (TKey{600, 400, 300, 0, 1, 1}));
    EXPECT_EQ(makeTKey(600, 400, 300, 12500, false, false), (TKey{600, 400, 300, 12500, 0, 0}));
}

TEST_F(TKeyCellsTest, ReadsAndWritesTheFiveCells) {
    const WStr path = newBook("articles.xlsx");
    Exl book(ExlRef(path, 0));
    book.setText(1, 0, u"600.2");
    book.setNumber(1, 1, 400);
    book.setNumber(1, 2, 300);
    book.setNumber(1, 3, 12.5);
    book.setText(1, 4, u"YES");
    book.setNumber(2, 0, 500);
    book.setNumber(2, 1, 500);
    book.setNumber(2, 2, 200);
    book.setText(2, 4, u"NO");

    const TKey a = readTKeyCells(book, 1, cols_, kUnitMm);
    // 600.2 mm rounds up to 601, 12.5 kg becomes 12500 g and YES sets both flags.
    EXPECT_EQ(a, (TKey{601, 400, 300, 12500, 1, 1}));  // lengths rounded up
    const TKey b = readTKeyCells(book, 2, cols_, kUnitMm);
    EXPECT_EQ(b, (TKey{500, 500, 200, 0, 0, 0}));  // an empty weight cell: no weight

    writeTKeyCells(book, 3, cols_, a, kUnitMm, false);
    writeTKeyCells(book, 1, cols_, b, kUnitMm, false);  // clears the weight instead of writing 0
    EXPECT_TRUE(book.isEmpty(1, 3));
    EXPECT_EQ(book.getText(1, 4), u"NO");
    // Weight is written back in kilograms, so 12500 g gives 12.5.
    EXPECT_EQ(book.getNumber(3, 3), 12.5);
    EXPECT_EQ(readTKeyCells(book, 3, cols_, kUnitMm), a);
    EXPECT_EQ(readTKeyCells(book, 1, cols_, kUnitMm), b);
}

TEST_F(TKeyCellsTest, WithoutAWeightColumnTheWeightIsNeitherReadNorWritten) {
    const WStr path = newBook("articles.xlsx");
    Exl book(ExlRef(path, 0));
    const TKeyCols noWeight{0, 1, 2, kExlUnset, 4};
    book.setNumber(1, 0, 600);
    book.setNumber(1, 1, 400);
    book.setNumber(1, 2, 300);
    book.setNumber(1, 3, 99);  // not a weight column here
    EXPECT_EQ(readTKeyCells(book, 1, noWeight, kUnitMm), (TKey{600, 400, 300, 0, 0, 0}));
    writeTKeyCells(book, 1, noWeight, TKey{600, 400, 300, 5000, 1, 1}, kUnitMm, true);
    // Column 3 is not mapped, so the 99 in it is ignored when reading and kept when writing, while
    // the flag column still gets YES.
    EXPECT_EQ(book.getNumber(1, 3), 99);
    EXPECT_EQ(book.getText(1, 4), u"YES");
}

TEST_F(TKeyCellsTest, LengthsKeepTheirTextAndRefuseBadCells) {
    const WStr path = newBook("articles.xlsx");
    Exl book(ExlRef(path, 0));
    book.setText(1, 0, u"23.62");
    book.setText(1, 1, u"15.75");
    book.setText(1, 2, u"wide");
    EXPECT_THROW(readTKeyCells(book, 1, cols_, kUnitInch), std::runtime_error);
    book.setText(1, 2, u"11.81");
    const TKey k = readTKeyCells(book, 1, cols_, kUnitInch);
    // In inches, 23.62 × 25.4 = 599.95 and 11.81 × 25.4 = 299.97 round up to 600 and 300, and
    // 15.75 × 25.4 = 400.05 rounds up to 401.
    EXPECT_EQ((std::vector<int16_t>{k.l, k.w, k.h}), (std::vector<int16_t>{600, 401, 300}));
    writeTKeyCells(book, 1, cols_, k, kUnitInch, true);
    // The inch texts survive a write of the same key instead of being replaced by values converted
    // back from millimetres.
    EXPECT_EQ(book.getRawText(1, 0), u"23.62");
    EXPECT_EQ(book.getRawText(1, 1), u"15.75");
}

}  // namespace
