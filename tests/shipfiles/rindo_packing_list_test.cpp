// The rindo packing list: units and conversions, merged SKU rows, skipped
// incomplete rows, and the Chinese message of every refusal.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "core/text.h"
#include "shipfiles/rindo_packing_list.h"
#include "workbook/exl.h"
#include "workbook/test_folder.h"

namespace {

using Row = std::vector<WStr>;  // columns A.., "" leaves a cell unwritten

// Columns A..I of the header row. The reader compares each cell exactly: SheetRefusals shows a
// trailing space in "名称" and the text "重量kg" refused, with the message naming row 3 and the
// 1-based column.
const Row kHeader = {u"名称", u"数量", u"长度", u"宽度", u"高度", u"重量", u"类型", u"承重级别", u"备注"};

// Every workbook of a test lands in the fixture's one TestFolder. Because n_ is raised before use,
// each call to list writes a new file (list1.xlsx, list2.xlsx, ...) and no test rereads an earlier
// one.
class RindoTest : public testing::Test {
protected:
    // A packing list on sheet "装箱单": I1 the unit, row 3 the header, rows
    // from sheet row 5 on. Cells are texts; `numbers` writes B..G of the
    // data rows as number cells instead.
    WStr list(const WStr& unit, const std::vector<Row>& rows, const Row& header = kHeader, bool numbers = false) {
        const WStr path = utf8ToWStr((folder_ / ("list" + std::to_string(++n_) + ".xlsx")).string());
        EXPECT_TRUE(Exl::createNew(path, u"装箱单"));
        Exl b(ExlRef(path, 0));
        // 0-based (0,7) is H1, which holds the label, and (0,8) is I1, which holds the unit. An
        // empty unit leaves I1 unwritten, and the reader refuses that with the same I1 message as
        // "inch" or " cm".
        b.setText(0, 7, u"长度单位");
        if (!unit.empty()) b.setText(0, 8, unit);
        b.setRowTexts(2, header);
        for (size_t i = 0; i < rows.size(); ++i) {
            // Data row i goes to 0-based row i+4, which is sheet row 5 onward. That is why the
            // first row's refusals say 第5行 and Carton-A has firstRow 5.
            const int32_t r = static_cast<int32_t>(i) + 4;
            for (size_t c = 0; c < rows[i].size(); ++c) {
                // An empty string writes nothing at all. The `{}` row therefore leaves all nine
                // cells blank, and the reader takes that as the end of the data.
                if (rows[i][c].empty()) continue;
                const std::string text = wstrToUtf8(rows[i][c]);
                char* end = nullptr;
                // strtod skips leading white space and leaves end at the start when it finds no
                // number. " 3.0000001 " parses, while "  " and "" do not.
                const double x = std::strtod(text.c_str(), &end);
                // Only a cell that holds a number becomes a number cell.
                const bool number = numbers && c >= 1 && c <= 6 && end != text.c_str();
                if (number)
                    b.setNumber(r, static_cast<int32_t>(c), x);
                else
                    b.setText(r, static_cast<int32_t>(c), rows[i][c]);
            }
        }
        EXPECT_TRUE(b.save());
        return path;
    }
    // Gives the runtime_error text, or "read" when no refusal happens, so a missing refusal fails
    // the comparison instead of passing silently. Exceptions of other types propagate.
    static std::string failure(const WStr& path) {
        try {
            readRindoPackingList(ExlRef(path, 0));
        } catch (const std::runtime_error& e) {
            return e.what();
        }
        return "read";
    }

private:
    TestFolder folder_;
    int n_ = 0;
};

Row line(const WStr& name, const WStr& qty, const WStr& l, const WStr& w, const WStr& h, const WStr& kg,
         const WStr& type) {
    return {name, qty, l, w, h, kg, type};
}

// Carton-A appears on rows 5 and 7. Once its white space and line breaks are trimmed, the two rows
// merge into quantity 2+3=5, and firstRow stays 5. 12.5 cm becomes 125 mm and 1.5 kg becomes 1500.
TEST_F(RindoTest, ConvertsUnitsMergesRowsAndListsIncompleteOnes) {
    const std::vector<Row> rows = {
        line(u"Carton-A", u"2", u"12.5", u"4.5", u"6.7", u"1.5", u"0"),
        line(u"Incomplete", u"9", u"", u"", u"", u"", u""),
        line(u"\r\n Carton-A \n", u" 3.0000001 ", u"12.5", u"4.5", u"6.7", u"1.5", u"0"),
        {u"", u"", u"", u"", u"", u"", u"", u"only H"},          // not the end: skipped
        line(u"Almost", u"1", u"1", u"1", u"1", u"1", u""),       // G empty
        line(u"Blank", u"1", u"1", u"  ", u"1", u"1", u"0"),      // white space only
        line(u"Tiny", u"1", u"0.05", u"0.05", u"0.05", u"0.0004", u"1"),  // 0.4 g rounds to 0
        {},                                                       // nine empty cells end the data
        line(u"After", u"1", u"1", u"1", u"1", u"1", u"0"),
    };
    // Text cells and number cells must read to the same result.
    for (const bool numbers : {false, true}) {
        const WStr path = list(u"Cm", rows, kHeader, numbers);
        const RindoPackingList l = readRindoPackingList(ExlRef(path, 0));
        EXPECT_EQ(l.path, path);
        EXPECT_EQ(l.sheetIndex, 0);
        EXPECT_EQ(l.sheetName, u"装箱单");
        EXPECT_EQ(l.sheetCount, 1);
        ASSERT_EQ(l.specs.size(), 2u);
        const RindoSkuSpec& a = l.specs[0];
        EXPECT_EQ(a.name, u"Carton-A");
        EXPECT_EQ(a.qty, 5);
        EXPECT_EQ(a.length, 125);
        EXPECT_EQ(a.width, 45);
        EXPECT_EQ(a.height, 67);
        EXPECT_EQ(a.weight, 1500);
        EXPECT_EQ(a.type, 0);
        EXPECT_EQ(a.firstRow, 5);
        const RindoSkuSpec& t = l.specs[1];
        EXPECT_EQ(t.name, u"Tiny");
        EXPECT_EQ(t.length, 1);  // 0.5 mm rounds half away from zero
        // 0.0004 kg is accepted although it rounds to 0, while a stated weight of 0 is refused in
        // RowRefusalsNameTheSheetRowAndTheColumn.
        EXPECT_EQ(t.weight, 0);
        EXPECT_EQ(t.type, 1);
        EXPECT_EQ(t.firstRow, 11);
        // Rows 6, 8, 9 and 10 are incomplete and are listed as skipped. Row 12 is blank in all
        // nine cells and ends the data, so "After" on row 13 is neither read nor skipped. totalQty
        // is 5+1.
        EXPECT_EQ(l.skippedRows, (std::vector<int32_t>{6, 8, 9, 10}));
        EXPECT_EQ(l.totalQty(), 6);
    }
}

TEST_F(RindoTest, UnitCellSpellings) {
    struct Case {
        WStr unit;
        // In mm, 12.5 rounds to 13.
        int16_t length;  // of 12.5; 0: refused
    };
    // Only all-lower, all-upper and first-letter-capital spellings are accepted. "cM", other
    // units, an empty cell and a leading space are all refused.
    const Case cases[] = {{u"cm", 125}, {u"CM", 125}, {u"Cm", 125}, {u"mm", 13}, {u"MM", 13}, {u"Mm", 13},
                          {u"cM", 0},   {u"inch", 0}, {u"", 0},     {u" cm", 0}};
    for (const Case& c : cases) {
        const WStr path = list(c.unit, {line(u"A", u"1", u"12.5", u"10", u"10", u"1", u"0")});
        if (c.length == 0) {
            EXPECT_EQ(failure(path), "RINDO 装箱单 单元格I1必须是cm或mm") << wstrToUtf8(c.unit);
            continue;
        }
        EXPECT_EQ(readRindoPackingList(ExlRef(path, 0)).specs.at(0).length, c.length) << wstrToUtf8(c.unit);
    }
}

// A text must parse as a number before any range check. A quantity of 1073741824 is refused.
// Lengths that overflow after conversion, such as 3276.8 cm = 32768 mm, report "长度必须大于0". A width
// of 0.4 mm rounds to 0 and fails the converted check. 2147484 kg is refused as a weight.
TEST_F(RindoTest, RowRefusalsNameTheSheetRowAndTheColumn) {
    struct Case {
        WStr unit;
        Row row;
        std::string message;
    };
    const std::string p = "RINDO 装箱单 第5行：";
    const Case cases[] = {
        {u"mm", line(u"A", u"abc", u"1", u"1", u"1", u"1", u"0"), p + "数量不是有效数字"},
        {u"mm", line(u"A", u"1", u"12cm", u"1", u"1", u"1", u"0"), p + "长度不是有效数字"},
        {u"mm", line(u"A", u"1", u"1", u"inf", u"1", u"1", u"0"), p + "宽度不是有效数字"},
        {u"mm", line(u"A", u"1", u"1", u"1", u"nan", u"1", u"0"), p + "高度不是有效数字"},
        {u"mm", line(u"A", u"1", u"1", u"1", u"1", u"1e999", u"0"), p + "重量不是有效数字"},
        {u"mm", line(u"A", u"1", u"1", u"1", u"1", u"1", u"yes"), p + "类型不是有效数字"},
        {u"mm", line(u"A", u"2.5", u"1", u"1", u"1", u"1", u"0"), p + "数量必须是正整数"},
        {u"mm", line(u"A", u"0", u"1", u"1", u"1", u"1", u"0"), p + "数量必须是正整数"},
        {u"mm", line(u"A", u"-3", u"1", u"1", u"1", u"1", u"0"), p + "数量必须是正整数"},
        {u"mm", line(u"A", u"1073741824", u"1", u"1", u"1", u"1", u"0"), p + "数量必须是正整数"},
        {u"mm", line(u"A", u"1", u"1", u"1", u"0", u"1", u"0"), p + "高度必须大于0"},
        {u"mm", line(u"A", u"1", u"-5", u"1", u"1", u"1", u"0"), p + "长度必须大于0"},
        {u"cm", line(u"A", u"1", u"3276.8", u"1", u"1", u"1", u"0"), p + "长度必须大于0"},
        {u"mm", line(u"A", u"1", u"1", u"0.4", u"1", u"1", u"0"), p + "宽度换算为mm后必须大于0"},
        {u"mm", line(u"A", u"1", u"1", u"1", u"1", u"0", u"0"), p + "重量必须是有效的正kg数"},
        {u"mm", line(u"A", u"1", u"1", u"1", u"1", u"2147484", u"0"), p + "重量必须是有效的正kg数"},
        {u"mm", line(u"A", u"1", u"1", u"1", u"1", u"1", u"2"), p + "类型只能是0或1"},
        {u"mm", line(u"A", u"1", u"1", u"1", u"1", u"1", u"0.5"), p + "类型只能是0或1"},
    };
    for (const Case& c : cases) EXPECT_EQ(failure(list(c.unit, {c.row})), c.message);
    // The largest size that fits: 3276.7 cm.
    const WStr edge = list(u"cm", {line(u"A", u"1", u"3276.7", u"1", u"1", u"1", u"0")});
    // 3276.7 cm is 32767 mm, the largest value an int16_t holds.
    EXPECT_EQ(readRindoPackingList(ExlRef(edge, 0)).specs.at(0).length, 32767);
}

TEST_F(RindoTest, ARepeatedSkuMustKeepItsSpecification) {
    const Row first = line(u"Pallet-B", u"1", u"100", u"80", u"120", u"500", u"1");
    const Row cases[] = {
        line(u"Pallet-B", u"1", u"101", u"80", u"120", u"500", u"1"),
        line(u"Pallet-B", u"1", u"100", u"80", u"121", u"500", u"1"),
        line(u"Pallet-B", u"1", u"100", u"80", u"120", u"500.5", u"1"),
        line(u"Pallet-B", u"1", u"100", u"80", u"120", u"500", u"0"),
    };
    // Another SKU sits on row 6, so the repeat lands on row 7. A different length, height, weight
    // (500.5) or type refuses it, and the message names both rows. The merge test shows that a
    // different quantity is allowed.
    for (const Row& second : cases) {
        EXPECT_EQ(failure(list(u"mm", {first, line(u"C", u"1", u"1", u"1", u"1", u"1", u"0"), second})),
                  "RINDO 装箱单 第7行：SKU“Pallet-B”与第5行规格不一致");
    }
}

TEST_F(RindoTest, SheetRefusals) {
    Row spaced = kHeader;
    spaced[0] = u"名称 ";
    Row wrongWeight = kHeader;
    wrongWeight[5] = u"重量kg";
    const Row sku = line(u"A", u"1", u"1", u"1", u"1", u"1", u"0");
    EXPECT_EQ(failure(list(u"mm", {sku}, spaced)), "RINDO 装箱单 第3行第1列应为“名称”，实际为“名称 ”");
    EXPECT_EQ(failure(list(u"mm", {sku}, wrongWeight)), "RINDO 装箱单 第3行第6列应为“重量”，实际为“重量kg”");
    // No rows at all, or a single incomplete row that is skipped, leave no spec, and both give the
    // same refusal.
    EXPECT_EQ(failure(list(u"mm", {})), "RINDO 装箱单 没有可用的SKU和数量");
    EXPECT_EQ(failure(list(u"mm", {line(u"A", u"1", u"", u"1", u"1", u"1", u"0")})),
              "RINDO 装箱单 没有可用的SKU和数量");
    const WStr missing = utf8ToWStr((std::filesystem::temp_directory_path() / "no_such_rindo_list.xlsx").string());
    // A file that cannot be opened gets its own message, with no space after RINDO and the path in
    // UTF-8.
    EXPECT_EQ(failure(missing), "RINDO装箱单无法读取：" + wstrToUtf8(missing));
}

}  // namespace
