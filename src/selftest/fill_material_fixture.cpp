/*
 * Builds the workbook by creating it, reopening sheet 0 and writing rows downward with one running
 * row index, then writes the name on the sheet "data" and saves; each failed step throws through
 * unitTestCheck.
 */
#include "selftest/fill_material_fixture.h"

#include <utility>
#include <vector>

#include "selftest/unit_test_check.h"
#include "workbook/exl.h"

void writeFillMaterialShipmentFixture(const WStr& path, const WStr& name, const FillMaterialFixtureCounts& counts) {
    unitTestCheck(Exl::createNew(path, u"充气袋和蜂窝块"), "QUAV fill-material fixture workbook should be created");
    Exl book(ExlRef(path, 0));
    unitTestCheck(book.isOpen(), "QUAV fill-material fixture workbook should reopen");
    book.setText(0, 0, u"充气袋蜂窝块图" + name);
    book.setText(2, 0, u"充气袋");
    // Items start below the title (row 0) and the airbag heading (row 2); with counts {4, 3, 10,
    // 7, 0, 2} the airbags take rows 3 and 4, row 5 stays empty, the honeycomb heading is row 6
    // and its 1, 2 and 5-layer rows are 7 to 9.
    int32_t r = 3;
    const auto writeRows = [&](const std::vector<std::pair<const char16_t*, int32_t>>& rows) {
        for (const auto& [item, n] : rows) {
            if (n <= 0) continue;
            book.setText(r, 0, item);
            book.setInt(r, 2, n);
            ++r;
        }
    };
    writeRows({{u"120x80", counts.airbag120x80}, {u"100x200", counts.airbag100x200}});
    ++r;  // one empty row
    book.setText(r++, 0, u"蜂窝块");
    writeRows({{u"1层", counts.honeycomb1},
               {u"2层", counts.honeycomb2},
               {u"3层", counts.honeycomb3},
               {u"5层", counts.honeycomb5}});
    book.selectSheet(u"data");
    book.setText(0, 0, name);
    unitTestCheck(book.save(), "QUAV fill-material fixture workbook should save");
}
