// The workbook facade: opening and the choice of reader, sheets, structure,
// layout, pictures, saving, references and the debug-log lines of failures.
#include "workbook/exl.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "core/date.h"
#include "support/thread_cpu_time.h"
#include "workbook/biff_test_writer.h"
#include "workbook/exl_fixture.h"
#include "workbook/xlsx/xlsx_fixture.h"
#include "workbook/xlsx/xlsx_writer_fixture.h"

namespace {

using Lines = std::vector<std::string>;

// rfind with a start of 0 can only match at index 0, so this is true exactly when text begins with
// head; an empty head gives true.
bool startsWith(const std::string& text, const std::string& head) { return text.rfind(head, 0) == 0; }

// ---- Opening -------------------------------------------------------------------

TEST_F(ExlTest, OpensAnXlsxWorkbookAtItsSheet) {
    // newBook saves both sheets, so index 1 of the reference opens the second sheet, "Load Plan
    // 3D", without any selection call.
    const WStr path = newBook("book.xlsx", {u"Cover", u"Load Plan 3D"});
    Exl book(ExlRef(path, 1));
    EXPECT_TRUE(book.isOpen());
    // A .xlsx path opens through the native reader, and its patch writer comes up with the open,
    // so hasWriter is true from the start.
    EXPECT_TRUE(book.isNative());
    EXPECT_FALSE(book.isLegacy());
    EXPECT_TRUE(book.hasWriter());
    EXPECT_TRUE(book.hasSheet());
    EXPECT_EQ(book.path(), path);
    EXPECT_EQ(book.sheetIndex(), 1);
    EXPECT_EQ(book.sheetCount(), 2);
    EXPECT_EQ(book.sheetName(0), u"Cover");
    // Sheet numbers outside 0..sheetCount()-1, above or below, give an empty name rather than
    // failing or logging.
    EXPECT_EQ(book.sheetName(2), u"");
    EXPECT_EQ(book.sheetName(-1), u"");
    EXPECT_EQ(book.currentSheetName(), u"Load Plan 3D");
    EXPECT_EQ(book.writerError(), u"");
    // take() hands over the lines captured since the last take; newBook already drained its own,
    // so an empty result means the open logged nothing.
    EXPECT_EQ(log_.take(), Lines{});
}

// Only "xlsx"/"XLSX" and "xls"/"XLS" are workbook extensions.
TEST_F(ExlTest, ExtensionsAreComparedAsWritten) {
    // The all-capitals spelling is one of the two accepted forms, so the file is made and opens
    // silently.
    const WStr upper = w(dir_ / "book.XLSX");
    ASSERT_TRUE(Exl::createNew(upper, u"Sheet1"));
    EXPECT_TRUE(Exl(ExlRef(upper, 0)).isOpen());
    EXPECT_EQ(log_.take(), Lines{});

    // Each name is a byte copy of the good workbook, so only the name can cause the refusal: mixed
    // case, another extension, or none. Each name is new, so copy_file, which by default refuses
    // an existing target, succeeds.
    for (const std::string name : {"book.Xlsx", "book.txt", "book"}) {
        std::filesystem::copy_file(dir_ / "book.XLSX", dir_ / name);
        const WStr path = w(dir_ / name);
        Exl book(ExlRef(path, 0));
        EXPECT_FALSE(book.isOpen()) << name;
        EXPECT_FALSE(book.hasSheet()) << name;
        EXPECT_EQ(book.sheetCount(), 0) << name;
        // The refusal logs one line naming the path as given, and leaves no sheets behind.
        EXPECT_EQ(log_.take(), Lines{"ERROR: only .xlsx workbooks are supported: " + u8(path)}) << name;
    }
}

TEST_F(ExlTest, ADamagedWorkbookLogsTheReadersMessageThenTheFailure) {
    const std::filesystem::path file = dir_ / "bad.xlsx";
    // The file has a workbook extension but no zip archive inside, so the failure comes from the
    // reader rather than the name check.
    writeText(file, "this is no zip archive");
    Exl book(ExlRef(w(file), 0));
    EXPECT_FALSE(book.isOpen());
    EXPECT_FALSE(book.hasWriter());
    // Reads on a book that did not open answer with empty text instead of failing.
    EXPECT_EQ(book.getText(0, 0), u"");
    const Lines lines = log_.take();
    ASSERT_EQ(lines.size(), 2u);
    // The reader's own message varies, so only the fixed prefix is compared here.
    EXPECT_TRUE(startsWith(lines[0], "ERROR: native XLSX backend failed to load workbook: " + file.string() +
                                         " Message: "))
        << lines[0];
    // The first line must run past the prefix, so the reader's message cannot be empty.
    EXPECT_GT(lines[0].size(), ("ERROR: native XLSX backend failed to load workbook: " + file.string() +
                                " Message: ").size());
    // The second line is the facade's summary and carries no message.
    EXPECT_EQ(lines[1], "ERROR: native XLSX backend failed: " + file.string());
}

TEST_F(ExlTest, ASheetIndexBeyondTheLastLeavesTheWorkbookClosed) {
    const WStr path = newBook("book.xlsx", {u"A", u"B"});
    // With two sheets the valid indexes are 0 and 1, so 2 is one past the last.
    Exl book(ExlRef(path, 2));
    EXPECT_FALSE(book.isOpen());
    EXPECT_EQ(book.sheetCount(), 0);  // a failed attempt keeps nothing
    const Lines lines = log_.take();
    ASSERT_EQ(lines.size(), 2u);
    // A good file with a bad index logs "load sheet" rather than "load workbook", which sets it
    // apart from a damaged file.
    EXPECT_TRUE(startsWith(lines[0], "ERROR: native XLSX backend failed to load sheet: " + u8(path) + " Message: "))
        << lines[0];
    EXPECT_EQ(lines[1], "ERROR: native XLSX backend failed: " + u8(path));
}

// ---- Sheets ------------------------------------------------------------------------

TEST_F(ExlTest, SheetsAreFoundByPartOfTheirName) {
    Exl book(ExlRef(newBook("book.xlsx", {u"Cover", u"Load Plan 3D", u"Plan B"}), 0));
    // The match is on part of the name, and the first hit wins: "Plan" sits in "Load Plan 3D" at
    // index 1 before "Plan B" at 2, and the empty text matches the first sheet.
    EXPECT_EQ(book.sheetIndexOf(u"Plan"), 1);
    EXPECT_EQ(book.sheetIndexOf(u""), 0);
    EXPECT_EQ(book.sheetIndexOf(u"Plan B"), 2);
    // sheetsNamed gives every partial match in sheet order, not just the first.
    EXPECT_EQ(book.sheetsNamed(u"Plan"), (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(book.sheetsNamed(u"plan"), std::vector<int32_t>{});  // case counts
    EXPECT_EQ(book.sheetCount(), 3);
}

// The masterdata resolution relies on a missing sheet being appended.
TEST_F(ExlTest, AMissingSheetIsAppendedAndSelectedWithoutReadingTheFile) {
    const WStr path = newBook("book.xlsx", {u"A", u"B"});
    {
        Exl book(ExlRef(path, 0));
        book.setText(0, 0, u"on A");
        // No sheet holds "Plan", so the call appends one and answers with its index, the old count
        // of 2, while the current sheet stays where it was.
        EXPECT_EQ(book.sheetIndexOf(u"Plan"), 2);
        EXPECT_EQ(book.sheetCount(), 3);
        EXPECT_EQ(book.sheetIndex(), 0);  // not selected
        EXPECT_EQ(book.currentSheetName(), u"A");

        // Selecting the appended sheet gives a fresh empty sheet in memory; nothing is read from
        // the file for it.
        book.selectSheet(u"Plan");
        EXPECT_EQ(book.sheetIndex(), 2);
        EXPECT_EQ(book.currentSheetName(), u"Plan");
        EXPECT_EQ(book.getText(0, 0), u"");
        book.setText(0, 0, u"on Plan");
        EXPECT_EQ(book.getText(0, 0), u"on Plan");
        EXPECT_EQ(log_.take(), Lines{});  // the sheet is not in the file yet, and was never read
        // The save writes the appended sheet, which is what lets the reference with index 2 open
        // below.
        EXPECT_TRUE(book.save());
    }
    // A third sheet named Plan in the reopened file shows the append reached disk, and selecting
    // index 0 next checks that the edit on A was saved alongside it.
    Exl again(ExlRef(path, 2));
    EXPECT_EQ(again.currentSheetName(), u"Plan");
    EXPECT_EQ(again.getText(0, 0), u"on Plan");
    again.selectSheetIndex(0);
    EXPECT_EQ(again.getText(0, 0), u"on A");
}

TEST_F(ExlTest, ASheetIsReadOnceAndKeepsItsEditsAcrossSelections) {
    const WStr path = newBook("book.xlsx", {u"A", u"B"});
    Exl book(ExlRef(path, 0));
    // Sheet B is read from the file here, at its first selection; sheet A was read at the open.
    book.selectSheetIndex(1);
    book.setText(2, 2, u"edited");
    // With the file gone, any second read of A or B would fail and log a line, so an empty log
    // together with the kept edit shows each sheet is held in memory after its first load.
    std::filesystem::remove(std::filesystem::path(u8(path)));  // a second read would fail now
    book.selectSheetIndex(0);
    book.selectSheet(u"B");
    EXPECT_EQ(book.getText(2, 2), u"edited");
    EXPECT_EQ(log_.take(), Lines{});
}

// A refused sheet name fails that one request; the writer and every other
// edit stay, and no edit lands on the sheet selected before.
TEST_F(ExlTest, ARefusedSheetFailsAloneAndKeepsTheWriter) {
    const WStr path = newBook("book.xlsx", {u"A", u"B"});
    {
        Exl book(ExlRef(path, 0));
        book.setText(0, 0, u"before");
        // A name the writer will not take returns kExlUnset and logs one line, and nothing is
        // appended: the count stays at 2.
        EXPECT_EQ(book.sheetIndexOf(u"bad/name"), kExlUnset);
        Lines lines = log_.take();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_TRUE(startsWith(lines[0], "ERROR: XLSX patch write backend failed to add sheet: bad/name Message: "))
            << lines[0];
        EXPECT_TRUE(book.hasWriter());
        EXPECT_EQ(book.sheetCount(), 2);

        // Selecting the refused name tries the append again and then fails both the writer's
        // select and the reader's switch, so three lines are logged and no sheet is selected.
        book.selectSheet(u"bad/name");
        EXPECT_EQ(book.sheetIndex(), kExlUnset);
        EXPECT_EQ(book.currentSheetName(), u"");
        lines = log_.take();
        ASSERT_EQ(lines.size(), 3u);
        EXPECT_TRUE(startsWith(lines[0], "ERROR: XLSX patch write backend failed to add sheet: bad/name"));
        EXPECT_TRUE(startsWith(lines[1], "ERROR: XLSX patch write backend failed to select sheet: " + u8(path) +
                                             " Message: "))
            << lines[1];
        EXPECT_TRUE(startsWith(lines[2], "ERROR: native XLSX backend failed to switch sheet: " + u8(path) +
                                             " Message: "))
            << lines[2];

        // Nothing selected: edits go nowhere, sheet A keeps its cells.
        book.setText(0, 0, u"lost");
        book.setText(5, 5, u"lost");
        // Reads still answer from sheet A as it was, while both edits made with no selection are
        // dropped.
        EXPECT_EQ(book.getText(0, 0), u"before");
        EXPECT_EQ(book.getText(5, 5), u"");

        // Selecting a real sheet again brings back normal editing, and the save succeeds.
        book.selectSheet(u"B");
        book.setText(1, 1, u"after");
        EXPECT_TRUE(book.save());
    }
    // The reopened file shows that neither "lost" edit reached A and that the edit on B was saved.
    Exl again(ExlRef(path, 0));
    EXPECT_EQ(again.getText(0, 0), u"before");
    EXPECT_EQ(again.getText(5, 5), u"");
    again.selectSheetIndex(1);
    EXPECT_EQ(again.getText(1, 1), u"after");
}

TEST_F(ExlTest, ASheetThatCannotBeLoadedKeepsTheLoadedOneForReadingOnly) {
    const WStr path = newBook("book.xlsx", {u"A", u"B"});
    {
        Exl book(ExlRef(path, 0));
        book.setText(0, 0, u"kept");
        // Index 7 does not exist. Unlike a refused name, sheetIndex reports 7 and hasSheet stays
        // true, because sheet A remains loaded for reads.
        book.selectSheetIndex(7);
        EXPECT_EQ(book.sheetIndex(), 7);
        EXPECT_TRUE(book.hasSheet());
        EXPECT_EQ(book.getText(0, 0), u"kept");
        const Lines lines = log_.take();
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_TRUE(startsWith(lines[0], "ERROR: XLSX patch write backend failed to select sheet: "));
        EXPECT_TRUE(startsWith(lines[1], "ERROR: native XLSX backend failed to switch sheet: " + u8(path) +
                                             " Message: "));
        // Edits, row insertions and clearing made in this state all leave A as it was, in memory
        // and, after the save, in the file.
        book.setText(0, 0, u"not on A");
        book.insertRows(0, 3);
        book.clearSheet();
        EXPECT_EQ(book.getText(0, 0), u"kept");
        EXPECT_TRUE(book.save());
    }
    EXPECT_EQ(Exl(ExlRef(path, 0)).getText(0, 0), u"kept");
}

// A part nested past the depth limit is refused before anything could walk
// it: on open when it is the sheet, otherwise by the edit that needs it. The
// file is never touched by the refusal.
TEST_F(ExlTest, DeeplyNestedPartsAreRefusedOnOpenAndOnEdit) {
    // A sheet part nested past the parser's depth limit, put in the first sheet's place so that
    // the open itself must parse it.
    const std::string deepCell = deeplyNestedCellSheet();
    ZipPartMap parts = templateParts();
    parts["xl/worksheets/sheet1.xml"] = deepCell;
    const std::filesystem::path hostile = dir_ / "hostile.xlsx";
    writePackage(hostile, parts);
    // The bytes are kept to prove below that the refused file is never rewritten.
    const std::string hostileBytes = readText(hostile);
    {
        Exl book(ExlRef(w(hostile), 0));
        EXPECT_FALSE(book.isOpen());
        EXPECT_FALSE(book.hasSheet());
        EXPECT_EQ(log_.take(),
                  (Lines{"ERROR: native XLSX backend failed to load sheet: " + hostile.string() +
                             " Message: xlsx XML part nests deeper than 256 levels: xl/worksheets/sheet1.xml",
                         "ERROR: native XLSX backend failed: " + hostile.string()}));
        // With no writer, the edit and the clear log nothing; only the save reports, with one
        // line, and fails.
        book.setText(0, 0, u"edit");
        book.clearSheet();
        EXPECT_FALSE(book.save());
        EXPECT_EQ(log_.take(), Lines{"ERROR: no XLSX patch writer active for save: " + hostile.string()});
    }
    EXPECT_EQ(readText(hostile), hostileBytes);

    // The styles and the second sheet are parsed only by the edits that need
    // them.
    parts = templateParts();
    // Here sheet 1 parses, while sheet 2 and the styles part go past the limit, as the log lines
    // below show; neither is read at the open.
    parts["xl/worksheets/sheet2.xml"] = deepCell;
    parts["xl/styles.xml"] = "<styleSheet>" + nestedXml("x", kXlsxMaxXmlDepth, "") + "</styleSheet>";
    const std::filesystem::path path = dir_ / "deep_parts.xlsx";
    writePackage(path, parts);
    const std::string bytes = readText(path);
    {
        // The open succeeds because only the selected sheet is parsed.
        Exl book(ExlRef(w(path), 0));
        ASSERT_TRUE(book.isOpen());
        book.setText(0, 0, u"plain");
        // Applying a style is the first edit that needs the styles part, so the depth refusal
        // shows up here; the text set just before is kept, as the final read shows.
        book.applyStyle(0, 0, exlBorderStyle());
        EXPECT_EQ(log_.take(), (Lines{"ERROR: XLSX patch write backend failed to apply style: " + path.string() +
                                      " Message: xlsx XML part nests deeper than 256 levels: xl/styles.xml"}));
        // Selecting sheet 2 parses it for the first time, so both the writer and the reader report
        // the same depth refusal.
        book.selectSheetIndex(1);
        EXPECT_EQ(log_.take(),
                  (Lines{"ERROR: XLSX patch write backend failed to select sheet: " + path.string() +
                             " Message: xlsx XML part nests deeper than 256 levels: xl/worksheets/sheet2.xml",
                         "ERROR: native XLSX backend failed to switch sheet: " + path.string() +
                             " Message: xlsx XML part nests deeper than 256 levels: xl/worksheets/sheet2.xml"}));
        // With the selection failed, these edits go nowhere, and until the save the file keeps its
        // bytes.
        book.setText(0, 0, u"nowhere");
        book.deleteRow(0);
        EXPECT_EQ(readText(path), bytes);
        // Selecting sheet 0 again restores a working selection, so the save succeeds.
        book.selectSheetIndex(0);
        EXPECT_TRUE(book.save());
    }
    // The refused parts are carried over as they came.
    const PackageParts saved = readPackage(path);
    // The parts that were never parsed are copied into the saved package unchanged.
    EXPECT_EQ(saved.text("xl/worksheets/sheet2.xml"), parts["xl/worksheets/sheet2.xml"]);
    EXPECT_EQ(saved.text("xl/styles.xml"), parts["xl/styles.xml"]);
    EXPECT_EQ(Exl(ExlRef(w(path), 0)).getText(0, 0), u"plain");
}

// ---- Structure --------------------------------------------------------------------------

// Clearing a cell drops a merge that came with the file and holds it (the
// writer does so in the file); merges made since the open stay. The loaded
// sheet answers as the saved file will.
TEST_F(ExlTest, ClearingACellInATemplateMergeDropsItInMemoryAndInTheFile) {
    const WStr path = newBook("book.xlsx");
    {
        Exl book(ExlRef(path, 0));
        book.merge(0, 1, 0, 1);  // A1:B2
        book.merge(4, 5, 0, 0);  // A5:A6
        ASSERT_TRUE(book.save());
    }
    // Only whether some merge holds the cell matters here; the bounds are thrown away.
    auto merged = [](const Exl& book, int32_t row, int32_t col) {
        int32_t r1 = 0, r2 = 0, c1 = 0, c2 = 0;
        return book.mergedRangeAt(row, col, r1, r2, c1, c2);
    };
    {
        Exl book(ExlRef(path, 0));
        // This merge was made after the open, so clearing a cell inside it keeps it, while
        // clearing inside either merge from the file drops that merge.
        book.merge(8, 9, 2, 2);  // C9:C10, made now
        book.clearCell(1, 1);    // inside A1:B2
        book.clearRange(5, 5, 0, 0);  // inside A5:A6
        book.clearCell(9, 2);    // inside the new merge
        EXPECT_FALSE(merged(book, 0, 0));
        EXPECT_FALSE(merged(book, 4, 0));
        EXPECT_TRUE(merged(book, 8, 2));
        ASSERT_TRUE(book.save());
    }
    // A fresh open of the saved file gives the same three answers as the book that saved it.
    const Exl reread(ExlRef(path, 0));
    EXPECT_FALSE(merged(reread, 0, 0));
    EXPECT_FALSE(merged(reread, 4, 0));
    EXPECT_TRUE(merged(reread, 8, 2));
}

// Writing n merges, B:D of each row (each with a value, and each merged a
// second time, which adds nothing), saving, reading the file again and finding the merge of each
// first cell takes about one step per merge: a hundred times as many merges
// cost about a hundred times as much processor time (some 150 times, as the
// large book's tables outgrow the processor's caches), where a walk over the
// merges made so far for each new one costs ten thousand times as much. The
// bound of 1000 sits far from either, out of reach of a loaded
// machine. Each size is timed more than once and its best time taken.
TEST_F(ExlTest, ManyMergesAreWrittenAndReadInTheTimeOfTheirCells) {
    // Times, in this thread's CPU time, n rows each with a number in B and a B:D merge, a second
    // merge of each (which must add nothing), the save, a reopen, and a lookup from column C, the
    // middle of each merge.
    const auto writeAndRead = [&](int32_t n, const std::string& name) {
        const WStr path = newBook(name);
        size_t found = 0, saved = 0;
        bool wrote = false;
        const double seconds = vuzi_test::threadCpuSecondsOf([&] {
            {
                Exl book(ExlRef(path, 0));
                for (int32_t row = 0; row < n; ++row) {
                    book.setNumber(row, 1, row);
                    book.merge(row, row, 1, 3);
                }
                for (int32_t row = 0; row < n; ++row) book.merge(row, row, 1, 3);
                wrote = book.save();
            }
            const Exl book(ExlRef(path, 0));
            int32_t r1 = 0, r2 = 0, c1 = 0, c2 = 0;
            for (int32_t row = 0; row < n; ++row) {
                // A row counts as found only if the merge is exactly that row across B:D and the
                // number in B came back too.
                if (book.mergedRangeAt(row, 2, r1, r2, c1, c2) && r1 == row && r2 == row && c1 == 1 && c2 == 3 &&
                    book.getInt(row, 1) == row)
                    ++found;
            }
        });
        EXPECT_TRUE(wrote);
        EXPECT_EQ(found, static_cast<size_t>(n));
        // The count is taken from the saved XML itself. The space after the element name keeps
        // "<mergeCells" out, and restarting at at + 1 counts each element once, so n shows the
        // duplicates were not written.
        const std::string sheet = readPackage(dir_ / name).text("xl/worksheets/sheet1.xml");
        for (size_t at = sheet.find("<mergeCell "); at != std::string::npos; at = sheet.find("<mergeCell ", at + 1))
            ++saved;
        EXPECT_EQ(saved, static_cast<size_t>(n));
        return seconds;
    };
    double smallSeconds = writeAndRead(3000, "small0.xlsx");
    for (int k = 1; k < 3; ++k)
        smallSeconds = std::min(smallSeconds, writeAndRead(3000, "small" + std::to_string(k) + ".xlsx"));
    // Each size keeps its best time, so a run slowed by other load does not tip the comparison.
    const double largeSeconds = std::min(writeAndRead(300000, "large0.xlsx"), writeAndRead(300000, "large1.xlsx"));
    EXPECT_LT(largeSeconds, 1000 * smallSeconds) << "3,000 merges: " << smallSeconds << " s, 300,000: " << largeSeconds
                                               << " s";
}

// An insertion that would push a cell past the worksheet's last row is
// refused whole: nothing moves in the loaded sheet or in the file.
TEST_F(ExlTest, RowsThatWouldLeaveTheSheetAreNotInserted) {
    const WStr path = newBook("book.xlsx");
    {
        Exl book(ExlRef(path, 0));
        book.setText(0, 0, u"top");
        // Zero-based row 1048570 is sheet row 1048571 of 1048576. insertRows(0, 9) inserts rows 0
        // to 9 inclusive, ten rows, which would push this cell to 1048580, past the last index of
        // 1048575.
        book.setText(1048570, 0, u"bottom");
        book.insertRows(0, 9);
        const Lines lines = log_.take();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0], "ERROR: XLSX patch write backend failed to insert rows: " + u8(path) +
                                " Message: inserting rows would push rows past the last row of the sheet");
        EXPECT_EQ(book.getText(0, 0), u"top");
        EXPECT_EQ(book.getText(1048570, 0), u"bottom");
        // Both bounds are inclusive, so this inserts one row; the cell moves to 1048571, and up to
        // five rows would still fit.
        book.insertRows(0, 0);  // one row still fits
        EXPECT_EQ(book.getText(1048571, 0), u"bottom");
        EXPECT_TRUE(book.save());
    }
    const Exl reread(ExlRef(path, 0));
    EXPECT_EQ(reread.getText(1, 0), u"top");
    EXPECT_EQ(reread.getText(1048571, 0), u"bottom");
}

// The loaded sheet and the saved file agree after every structural edit.
TEST_F(ExlTest, StructureEditsReachTheLoadedSheetAndTheFileAlike) {
    const WStr path = newBook("book.xlsx");
    auto expectContent = [](const Exl& book, const char* when) {
        SCOPED_TRACE(when);
        EXPECT_EQ(book.getText(0, 0), u"title");
        EXPECT_EQ(book.getText(1, 0), u"");       // cleared
        EXPECT_EQ(book.getText(1, 1), u"keep");
        EXPECT_EQ(book.getText(2, 0), u"");       // inserted rows
        EXPECT_EQ(book.getText(3, 0), u"");
        EXPECT_EQ(book.getText(4, 3), u"moved");  // row 3 + 2 inserted - 1 deleted
        EXPECT_EQ(book.getText(5, 0), u"");       // clearRange
        EXPECT_EQ(book.getText(5, 2), u"");
        EXPECT_EQ(book.getText(5, 3), u"outside");
        EXPECT_EQ(book.getText(6, 400), u"");     // clearRow
        int32_t r1 = 0, r2 = 0, c1 = 0, c2 = 0;
        // Rows 0..3 merged; deleting row 2 shortens it to rows 0..2, and the
        // two rows inserted at row 2 stretch it to rows 0..4.
        ASSERT_TRUE(book.mergedRangeAt(2, 1, r1, r2, c1, c2));
        EXPECT_EQ((std::vector<int32_t>{r1, r2, c1, c2}), (std::vector<int32_t>{0, 4, 1, 1}));
        EXPECT_FALSE(book.mergedRangeAt(6, 6, r1, r2, c1, c2));
    };
    {
        Exl book(ExlRef(path, 0));
        book.setText(0, 0, u"title");
        book.setText(1, 0, u"gone");
        book.setText(1, 1, u"keep");
        book.setText(2, 0, u"deleted row");
        book.setText(3, 3, u"moved");
        // Arguments are first row, last row, first column, last column, so this merges B1:B4.
        book.merge(0, 3, 1, 1);
        book.clearCell(1, 0);
        book.deleteRow(2);              // "moved" to row 2, merge rows 0..2
        book.insertRows(2, 3);          // "moved" to row 4, merge rows 0..4
        for (int32_t col = 0; col < 4; ++col) book.setText(5, col, col == 3 ? u"outside" : u"x");
        // Uses the same order as merge: row 5 (sheet row 6), columns A to C, which leaves D6
        // untouched.
        book.clearRange(5, 5, 0, 2);
        book.setText(6, 400, u"far");
        // Column 400 is within the columns clearRow reaches, so "far" is cleared.
        book.clearRow(6);
        expectContent(book, "loaded");
        EXPECT_TRUE(book.save());
    }
    // The reopened file must match the in-memory answers checked before the save.
    expectContent(Exl(ExlRef(path, 0)), "saved");

    Exl book(ExlRef(path, 0));
    // clearSheet drops cells and merges alike, and after the save the moved text is gone from the
    // file too.
    book.clearSheet();
    EXPECT_EQ(book.getText(0, 0), u"");
    int32_t r1 = 0, r2 = 0, c1 = 0, c2 = 0;
    EXPECT_FALSE(book.mergedRangeAt(0, 1, r1, r2, c1, c2));
    EXPECT_TRUE(book.save());
    EXPECT_EQ(Exl(ExlRef(path, 0)).getText(4, 3), u"");
}

// A row is cleared in columns A to SG (0..500), in memory and in the file.
TEST_F(ExlTest, ClearRowReachesColumn500AndNoFurther) {
    const WStr path = newBook("book.xlsx");
    {
        Exl book(ExlRef(path, 0));
        // Columns 499 and 500 sit inside the cleared span, 501 and 700 outside it.
        for (const int32_t col : {0, 499, 500, 501, 700}) book.setText(3, col, u"x");
        book.setText(4, 0, u"next row");
        book.clearRow(3);
        EXPECT_EQ(book.getText(3, 500), u"");
        EXPECT_EQ(book.getText(3, 501), u"x");
        EXPECT_TRUE(book.save());
    }
    Exl book(ExlRef(path, 0));
    // Rows to the side are checked too, so the clear touches only row 3.
    for (const int32_t col : {0, 499, 500}) EXPECT_TRUE(book.isEmpty(3, col)) << col;
    EXPECT_EQ(book.getText(3, 501), u"x");
    EXPECT_EQ(book.getText(3, 700), u"x");
    EXPECT_EQ(book.getText(4, 0), u"next row");
}

TEST_F(ExlTest, DeletingTheRowOfASingleRowMergeRemovesIt) {
    const WStr path = newBook("book.xlsx");
    {
        Exl book(ExlRef(path, 0));
        // A single-row merge on row 1; deleting that row leaves it nothing to hold, so it is
        // removed rather than shrunk.
        book.merge(1, 1, 0, 2);
        // Rows 3 to 5 lie below the deleted row, so the merge moves up one, to rows 2 to 4,
        // written A3:A5.
        book.merge(3, 5, 0, 0);
        book.deleteRow(1);
        int32_t r1 = 0, r2 = 0, c1 = 0, c2 = 0;
        EXPECT_FALSE(book.mergedRangeAt(1, 0, r1, r2, c1, c2));
        ASSERT_TRUE(book.mergedRangeAt(2, 0, r1, r2, c1, c2));
        EXPECT_EQ((std::vector<int32_t>{r1, r2, c1, c2}), (std::vector<int32_t>{2, 4, 0, 0}));
        EXPECT_TRUE(book.save());
    }
    const pugi::xml_document sheet = readPackage(u8(path)).xml("xl/worksheets/sheet1.xml");
    // Only one mergeCell element is left in the saved sheet.
    EXPECT_EQ(count(sheet, "//*[local-name()='mergeCell']"), 1u);
    EXPECT_EQ(valueAt(sheet, "//*[local-name()='mergeCell']/@ref"), "A3:A5");
}

// A range given back to front, or reaching past the grid, reads the same
// before and after a save.
TEST_F(ExlTest, MergesReadTheSameInMemoryAndFromTheFile) {
    const WStr path = newBook("book.xlsx");
    auto expectMerges = [](const Exl& book, const char* when) {
        SCOPED_TRACE(when);
        int32_t r1 = 0, r2 = 0, c1 = 0, c2 = 0;
        ASSERT_TRUE(book.mergedRangeAt(3, 2, r1, r2, c1, c2));
        EXPECT_EQ((std::vector<int32_t>{r1, r2, c1, c2}), (std::vector<int32_t>{2, 4, 1, 3}));
        // getIntMerged reads the merge's top-left cell, (2, 1), which holds 9, from any cell
        // inside it.
        EXPECT_EQ(book.getIntMerged(4, 3), 9);
        EXPECT_FALSE(book.mergedRangeAt(8, 0, r1, r2, c1, c2));
        EXPECT_FALSE(book.mergedRangeAt(9, 16384, r1, r2, c1, c2));
    };
    {
        Exl book(ExlRef(path, 0));
        book.setInt(2, 1, 9);
        // Bounds given back to front are put in order, rows 2 to 4 and columns 1 to 3, i.e. B3:D5.
        book.merge(4, 2, 3, 1);
        // Column 16384 is one past the last column index, 16383; the checks show no cell of this
        // range answers as merged, before or after the save.
        book.merge(8, 9, 0, 16384);
        expectMerges(book, "loaded");
        EXPECT_TRUE(book.save());
    }
    expectMerges(Exl(ExlRef(path, 0)), "saved");
}

TEST_F(ExlTest, PageLayoutGoesToTheFile) {
    const WStr path = newBook("book.xlsx");
    {
        Exl book(ExlRef(path, 0));
        book.setText(3, 0, u"row");
        // The file uses one-based rows, so the row height for row 3 and the hidden row 4 appear as
        // r='4' and r='5'.
        book.setColumnWidth(1, 22);
        book.setRowHeight(3, 31.5);
        book.hideRow(4, true);
        // Gives fitToPage on pageSetUpPr and a fitToWidth of 1.
        book.fitToPage(1, 0);
        // The break id is written as given, not shifted to a one-based number.
        book.addRowBreak(12);
        book.setLandscape(true);
        // The check below reads the left margin, which is the first value.
        book.setPageMargins(0.25, 0.3, 0.5, 0.75);
        // Centering gives A4 a style index, so its s attribute is present.
        EXPECT_TRUE(book.centerCell(3, 0));
        EXPECT_TRUE(book.save());
    }
    const pugi::xml_document sheet = readPackage(u8(path)).xml("xl/worksheets/sheet1.xml");
    EXPECT_EQ(valueAt(sheet, "//*[local-name()='col']/@width"), "22");
    EXPECT_EQ(valueAt(sheet, "//*[local-name()='row'][@r='4']/@ht"), "31.5");
    EXPECT_EQ(valueAt(sheet, "//*[local-name()='row'][@r='5']/@hidden"), "1");
    EXPECT_EQ(valueAt(sheet, "//*[local-name()='pageSetUpPr']/@fitToPage"), "1");
    EXPECT_EQ(valueAt(sheet, "//*[local-name()='pageSetup']/@fitToWidth"), "1");
    EXPECT_EQ(valueAt(sheet, "//*[local-name()='brk']/@id"), "12");
    EXPECT_EQ(valueAt(sheet, "//*[local-name()='pageSetup']/@orientation"), "landscape");
    EXPECT_EQ(valueAt(sheet, "//*[local-name()='pageMargins']/@left"), "0.25");
    EXPECT_NE(valueAt(sheet, "//*[local-name()='c'][@r='A4']/@s"), "");
    EXPECT_EQ(log_.take(), Lines{});
}

// ---- Pictures -------------------------------------------------------------------------------

TEST_F(ExlTest, PicturesAreInsertedScaledAndAtExactSize) {
    const WStr path = newBook("book.xlsx");
    const std::filesystem::path png = dir_ / "qr.png";
    writeBinary(png, tinyPng());
    {
        Exl book(ExlRef(path, 0));
        // The scaled insert and the one sized in millimetres both go into the same drawing part,
        // which ends up with two pic elements.
        EXPECT_TRUE(book.insertPicture(1, 1, w(png), 0.37f, 1.0));
        EXPECT_TRUE(book.insertPictureMm(10, 1, w(png), 30, 30));
        EXPECT_TRUE(book.save());
    }
    const PackageParts parts = readPackage(u8(path));
    EXPECT_EQ(count(parts.xml("xl/drawings/drawing1.xml"), "//*[local-name()='pic']"), 2u);
    EXPECT_EQ(log_.take(), Lines{});
}

// One failed picture fails alone: the edits before and after it are saved.
TEST_F(ExlTest, AFailedPictureKeepsTheWriterAndEveryOtherEdit) {
    const WStr path = newBook("book.xlsx");
    const WStr missing = w(dir_ / "missing.png");
    {
        Exl book(ExlRef(path, 0));
        book.setText(0, 0, u"before");
        // Each failed picture logs one line naming the picture's path, and the two calls use
        // different wording.
        EXPECT_FALSE(book.insertPicture(1, 1, missing, 0.35f, 1.0));
        EXPECT_FALSE(book.insertPictureMm(1, 1, missing, 20, 20));
        const Lines lines = log_.take();
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_TRUE(startsWith(lines[0], "ERROR: XLSX patch write backend failed to insert picture: " + u8(missing) +
                                             " Message: "))
            << lines[0];
        EXPECT_TRUE(startsWith(lines[1], "ERROR: XLSX patch write backend failed to insert exact-size picture: " +
                                             u8(missing) + " Message: "))
            << lines[1];
        // A failed picture leaves the writer up, so the later edit and the save still work.
        EXPECT_TRUE(book.hasWriter());
        EXPECT_TRUE(book.isOpen());
        book.setText(2, 0, u"after");
        EXPECT_EQ(book.getText(0, 0), u"before");
        EXPECT_EQ(book.getText(2, 0), u"after");
        EXPECT_TRUE(book.save());
        EXPECT_EQ(log_.take(), Lines{});
    }
    Exl again(ExlRef(path, 0));
    EXPECT_EQ(again.getText(0, 0), u"before");
    EXPECT_EQ(again.getText(2, 0), u"after");
}

// ---- Without a writer -------------------------------------------------------------------------

TEST_F(ExlTest, WithoutAWriterEditsStayInMemoryAndNothingIsSaved) {
    const WStr path = newBook("book.xlsx");
    const WStr png = w(dir_ / "p.png");
    writeBinary(u8(png), tinyPng());
    Exl book(ExlRef(path, 0));
    // Without a writer, isOpen turns false while isNative stays true, and cell edits stay readable
    // in memory only.
    book.dropWriter();
    EXPECT_FALSE(book.hasWriter());
    EXPECT_FALSE(book.isOpen());
    EXPECT_TRUE(book.isNative());
    EXPECT_EQ(book.currentSheetName(), u"");
    EXPECT_EQ(book.writerError(), u"");
    book.setText(0, 0, u"memory only");
    EXPECT_EQ(book.getText(0, 0), u"memory only");
    // The column width and centering calls log nothing; only the picture inserts and saves log
    // below.
    book.setColumnWidth(0, 30);
    EXPECT_FALSE(book.centerCell(0, 0));
    EXPECT_FALSE(book.insertPicture(0, 0, png, 0.35f, 1.0));
    EXPECT_FALSE(book.insertPictureMm(0, 0, png, 20, 20));
    EXPECT_FALSE(book.save());
    // This logged path has no extension added, unlike the writer's save failures, which name
    // copy.xlsx.
    EXPECT_FALSE(book.saveAs(w(dir_ / "copy")));
    EXPECT_EQ(log_.take(), (Lines{"ERROR: no XLSX patch writer active for picture insert: " + u8(png),
                                  "ERROR: no XLSX patch writer active for exact-size picture insert: " + u8(png),
                                  "ERROR: no XLSX patch writer active for save: " + u8(path),
                                  "ERROR: no XLSX patch writer active for save: " + (dir_ / "copy").string()}));
    // No copy file is made, and the workbook on disk keeps its empty first cell.
    EXPECT_FALSE(std::filesystem::exists(dir_ / "copy.xlsx"));
    EXPECT_EQ(Exl(ExlRef(path, 0)).getText(0, 0), u"");
}

// ---- Saving and creating -------------------------------------------------------------------------

TEST_F(ExlTest, SaveAsWritesACopyAndSaveStillWritesTheOwnPath) {
    std::filesystem::create_directories(dir_ / "in");
    std::filesystem::create_directories(dir_ / "out");
    const WStr path = newBook("in/book.xlsx");
    {
        Exl book(ExlRef(path, 0));
        book.setText(0, 0, u"first");
        // A target given without extension is saved as copy.xlsx, and the book's own path stays
        // the source.
        EXPECT_TRUE(book.saveAs(w(dir_ / "out" / "copy")));
        EXPECT_EQ(book.path(), path);
        // Only this later save reaches the own path, so the copy holds just the first edit.
        book.setText(1, 0, u"second");
        EXPECT_TRUE(book.save());
    }
    Exl copy(ExlRef(w(dir_ / "out" / "copy.xlsx"), 0));
    EXPECT_EQ(copy.getText(0, 0), u"first");
    EXPECT_EQ(copy.getText(1, 0), u"");
    Exl own(ExlRef(path, 0));
    EXPECT_EQ(own.getText(0, 0), u"first");
    EXPECT_EQ(own.getText(1, 0), u"second");
    EXPECT_EQ(log_.take(), Lines{});
}

TEST_F(ExlTest, AFailedSaveIsLoggedAndTheWriterStays) {
    const WStr path = newBook("book.xlsx");
    Exl book(ExlRef(path, 0));
    book.setText(0, 0, u"value");
    // A folder in the workbook's place, and a file where the copy's folder
    // should be: neither save can write.
    std::filesystem::remove(dir_ / "book.xlsx");
    // writeText here makes a folder named book.xlsx with a file inside it, so the save cannot
    // replace the workbook.
    writeText(dir_ / "book.xlsx" / "inside", "x");
    writeText(dir_ / "plain", "a file where a folder should be");
    EXPECT_FALSE(book.save());
    EXPECT_FALSE(book.saveAs(w(dir_ / "plain" / "copy")));
    const Lines lines = log_.take();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_TRUE(startsWith(lines[0], "ERROR: XLSX patch write backend failed to save file: " + u8(path) +
                                         " Message: "))
        << lines[0];
    // The failed copy is logged under its full name, with .xlsx added.
    EXPECT_TRUE(startsWith(lines[1], "ERROR: XLSX patch write backend failed to save file: " +
                                         (dir_ / "plain" / "copy.xlsx").string() + " Message: "))
        << lines[1];
    EXPECT_TRUE(book.hasWriter());
    // After failed saves the writer keeps its edits and records an error text.
    EXPECT_NE(book.writerError(), u"");
    // Once the folder is removed, the same writer saves and the edit made before the failures
    // reaches the file.
    std::filesystem::remove_all(dir_ / "book.xlsx");
    EXPECT_TRUE(book.save());
    EXPECT_EQ(Exl(ExlRef(path, 0)).getText(0, 0), u"value");
}

TEST_F(ExlTest, CreateNewMakesXlsxFilesOnly) {
    const WStr xls = w(dir_ / "new.xls");
    // An .xls target is refused before any file is made, and the line carries no ERROR prefix.
    EXPECT_FALSE(Exl::createNew(xls, u"Sheet1"));
    EXPECT_FALSE(std::filesystem::exists(dir_ / "new.xls"));
    EXPECT_EQ(log_.take(), Lines{".xls CreateNew is retired; use .xlsx instead: " + u8(xls)});

    const WStr xlsx = w(dir_ / "new.XLSX");
    // Upper-case .XLSX is accepted, and the first sheet takes the non-ASCII name as given.
    EXPECT_TRUE(Exl::createNew(xlsx, u"订单"));
    Exl book(ExlRef(xlsx, 0));
    EXPECT_TRUE(book.isOpen());
    EXPECT_EQ(book.currentSheetName(), u"订单");

    writeText(dir_ / "plain", "a file where a folder should be");
    const WStr blocked = w(dir_ / "plain" / "new.xlsx");
    // A regular file stands where the parent folder should be, so creation fails with one line
    // whose prefix is checked.
    EXPECT_FALSE(Exl::createNew(blocked, u"Sheet1"));
    const Lines lines = log_.take();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(startsWith(lines[0], "Failed to create xlsx file: " + u8(blocked) + " Message: ")) << lines[0];
}

// ---- References and positions ------------------------------------------------------------------

TEST_F(ExlTest, ReferencesResolveSheetNames) {
    const WStr path = newBook("book.xlsx", {u"Cover", u"Articles"});
    // Resolution matches part of the name, as sheetIndexOf does, so "Art" finds sheet 1.
    EXPECT_EQ(ExlRef::fromSheetName(path, u"Art"), ExlRef(path, 1));
    // A name no sheet holds gives the index a new sheet would get; the file
    // keeps its two sheets, so opening that reference fails.
    const ExlRef missing = ExlRef::fromSheetName(path, u"Receivers");
    EXPECT_EQ(missing.sheet, 2);
    EXPECT_EQ(log_.take(), Lines{});
    // The reference to index 2 then fails like any index past the last, with a load-sheet line.
    EXPECT_FALSE(Exl(missing).isOpen());
    const Lines lines = log_.take();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_TRUE(startsWith(lines[0], "ERROR: native XLSX backend failed to load sheet: " + u8(path)));

    // A workbook that does not exist resolves to kExlUnset.
    EXPECT_EQ(ExlRef::fromSheetName(w(dir_ / "none.xlsx"), u"Cover").sheet, kExlUnset);
    // A name the writer refuses as a sheet name resolves to no sheet.
    EXPECT_EQ(ExlRef::fromSheetName(path, u"bad/name").sheet, kExlUnset);
}

// A first sheet that cannot be loaded (its part missing, or cut short in its
// XML) does not hide the sheets found by name: each keeps its own index, so a
// reader of that sheet reads it, and the damaged sheet is the one that fails.
// A workbook that does not open at all still resolves no sheet.
TEST_F(ExlTest, ADamagedFirstSheetLeavesTheOthersFoundByName) {
    const std::string good = worksheetXml("<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>Rcv</t></is></c></row>");
    // Two ways to damage the first sheet: an empty marker, removed below so that the part is
    // missing, and the first half of valid XML.
    const std::string damaged[] = {"", good.substr(0, good.size() / 2)};
    for (const std::string& first : damaged) {
        const std::filesystem::path file = dir_ / "masterdata.xlsx";
        ZipPartMap parts = xlsxParts({{"产品表", first}, {"集装箱", good}, {"收货方", good}});
        if (first.empty()) parts.erase("xl/worksheets/sheet1.xml");
        WStr error;
        ASSERT_TRUE(zipWriteParts(file, parts, error)) << wstrToUtf8(error);
        const WStr path = w(file);
        // The workbook cannot open at sheet 0, but resolving by name still reads the sheet list.
        ASSERT_FALSE(Exl(ExlRef(path, 0)).isOpen()) << first.size();
        // The third sheet resolves to its own index, 2, and reading through that reference opens
        // and reads it.
        const ExlRef receivers = ExlRef::fromSheetName(path, u"收货方");
        EXPECT_EQ(receivers, ExlRef(path, 2)) << first.size();
        EXPECT_EQ(Exl(receivers).getText(0, 0), u"Rcv");
        // A name that no sheet holds is not resolved in a workbook that did not open.
        EXPECT_EQ(ExlRef::fromSheetName(path, u"充气袋").sheet, kExlUnset);
    }
    // A file cut short resolves no sheet, even for a name that is present in the other workbooks.
    writeText(dir_ / "cut.xlsx", "PK\x03\x04 a package cut short");
    EXPECT_EQ(ExlRef::fromSheetName(w(dir_ / "cut.xlsx"), u"收货方").sheet, kExlUnset);
}

TEST(ExlRef, DescribeNamesThePathAndTheSheetNumber) {
    // describe gives the path, a comma, then 表 and the one-based sheet number: index 11 prints as
    // 12.
    EXPECT_EQ(ExlRef(u"data/orders.xlsx", 0).describe(), u"data/orders.xlsx, 表1");
    EXPECT_EQ(ExlRef(u"a.xlsx", 11).describe(), u"a.xlsx, 表12");
    // -1 plus one is zero, which prints as nothing after 表.
    EXPECT_EQ(ExlRef(u"a.xlsx", -1).describe(), u"a.xlsx, 表");  // zero prints as nothing
    // A sheet that was never resolved names no sheet, only its workbook.
    EXPECT_EQ(ExlRef(u"data/forp/masterdata.xlsx", kExlUnset).describe(), u"data/forp/masterdata.xlsx");
}

TEST(ExlPos, PositionsMoveMemberWise) {
    // exlPosAdd adds row to row and column to column: (3+1, 4-2) gives (4, 2).
    EXPECT_EQ(exlPosAdd(ExlPos(3, 4), ExlPos(1, -2)), ExlPos(4, 2));
    EXPECT_EQ(exlPosRightOf(ExlPos(3, 4)), ExlPos(3, 5));
    // exlPosRightOf adds one to the column, and an unset row or column makes the whole result
    // unset.
    EXPECT_EQ(exlPosRightOf(ExlPos(kExlUnset, 2)), ExlPos());
    EXPECT_EQ(exlPosRightOf(ExlPos(2, kExlUnset)), ExlPos(kExlUnset, kExlUnset));
    EXPECT_TRUE(ExlPos().isUnset());
}

// ---- Legacy workbooks -------------------------------------------------------------------------

using namespace biff_test;

// Builds legacy .xls workbooks in memory with the biff_test writer and saves them into the test's
// folder.
class ExlLegacyTest : public ExlTest {
protected:
    // Two sheets: "Orders" with a header, numbers, a date serial, a boolean
    // and a merged title; "Stops" with one text.
    WStr legacyBook(const std::string& name = "orders.xls") {
        Book book(8);
        const size_t orders = book.sheet(u"Orders");
        const size_t stops = book.sheet(u"Stops");
        book.add(orders, label(0, 0, 15, str8(u"Code", false)));
        book.add(orders, label(0, 1, 15, str8(u"Qty", false)));
        book.add(orders, label(0, 2, 15, str8(u"Ship Date", false)));
        book.add(orders, label(0, 3, 15, str8(u"收货人", true)));
        book.add(orders, number(1, 0, 15, 40617312));
        book.add(orders, number(1, 1, 15, 12.5));
        book.add(orders, number(1, 2, 15, 45658));  // 2025-01-01
        book.add(orders, boolErr(1, 3, 15, 1, false));
        book.add(orders, label(2, 0, 15, str8(u"END", false)));
        // Merges rows 4 to 5 across columns 0 to 2, with 7 in its top-left cell (4, 0).
        book.add(orders, mergedCells({{4, 5, 0, 2}}));
        book.add(orders, number(4, 0, 15, 7));
        book.add(stops, label(0, 0, 15, str8(u"Stop 1", false)));
        const std::filesystem::path file = dir_ / name;
        writeBinary(file, oleFile(book));
        return w(file);
    }
};

TEST_F(ExlLegacyTest, ReadsAnXlsWorkbookThroughTheSameGetters) {
    const WStr path = legacyBook();
    Exl book(ExlRef(path, 0));
    EXPECT_TRUE(book.isOpen());
    EXPECT_TRUE(book.isLegacy());
    EXPECT_FALSE(book.isNative());
    EXPECT_FALSE(book.hasWriter());
    EXPECT_EQ(book.sheetCount(), 2);
    EXPECT_EQ(book.currentSheetName(), u"Orders");
    // headerCount counts the four filled cells of row 0, and findColumn finds the non-ASCII header
    // at column 3.
    EXPECT_EQ(book.headerCount(), 4);
    EXPECT_EQ(book.findColumn(u"收货人"), 3);
    EXPECT_EQ(book.getText(1, 0), u"40617312");
    EXPECT_EQ(book.getIntText(1, 0), u"40617312");
    EXPECT_EQ(book.getText(1, 1), u"12");
    // getText gives 12 for 12.5, while the raw text keeps two decimals and getNumber keeps the
    // value.
    EXPECT_EQ(book.getRawText(1, 1), u"12.50");  // legacy number texts carry two decimals
    EXPECT_DOUBLE_EQ(book.getNumber(1, 1), 12.5);
    EXPECT_EQ(book.getDate(1, 2), ymdDayOf(2025, 1, 1));
    EXPECT_TRUE(book.getBool(1, 3));
    EXPECT_TRUE(book.isEnd(2, 0));
    // (5, 2) lies inside the merge, so getIntMerged reads 7 from its top-left cell.
    EXPECT_EQ(book.getIntMerged(5, 2), 7);

    // Switching sheets in a legacy book works by name and by index, and logs nothing.
    book.selectSheet(u"Stops");
    EXPECT_EQ(book.getText(0, 0), u"Stop 1");
    book.selectSheetIndex(0);
    EXPECT_EQ(book.getText(0, 1), u"Qty");
    EXPECT_EQ(log_.take(), Lines{});

    const WStr upper = legacyBook("orders.XLS");
    // The all-capitals .XLS spelling opens as legacy too, here at its second sheet.
    EXPECT_TRUE(Exl(ExlRef(upper, 1)).isLegacy());
}

TEST_F(ExlLegacyTest, SettersLeaveALegacySheetAloneButStructureEditsChangeIt) {
    Exl book(ExlRef(legacyBook(), 0));
    // Cell setters, clearing and merging leave the legacy sheet as it was.
    book.setText(0, 0, u"changed");
    book.setNumber(1, 1, 99);
    book.clearCell(1, 0);
    book.merge(8, 9, 0, 0);
    EXPECT_EQ(book.getText(0, 0), u"Code");
    EXPECT_EQ(book.getText(1, 1), u"12");
    EXPECT_EQ(book.getText(1, 0), u"40617312");
    int32_t r1 = 0, r2 = 0, c1 = 0, c2 = 0;
    EXPECT_FALSE(book.mergedRangeAt(8, 0, r1, r2, c1, c2));

    // Rows 0 and 1 are inserted, so "Code" moves down two; deleting row 0 then lifts it to row 1.
    book.insertRows(0, 1);
    EXPECT_EQ(book.getText(2, 0), u"Code");
    book.deleteRow(0);
    EXPECT_EQ(book.getText(1, 0), u"Code");
    // Clearing empties the sheet, so row 0 has no header cells left.
    book.clearSheet();
    EXPECT_EQ(book.getText(1, 0), u"");
    EXPECT_EQ(book.headerCount(), 0);

    // A legacy book has no writer, so the save fails with the same line as a book whose writer was
    // dropped.
    EXPECT_FALSE(book.save());
    EXPECT_EQ(log_.take(), Lines{"ERROR: no XLSX patch writer active for save: " + u8(book.path())});
}

TEST_F(ExlLegacyTest, LegacyFailuresAreLoggedWithTheirOwnWords) {
    const WStr path = legacyBook();
    // The legacy reader logs in its own words, and its message gives the bad index.
    EXPECT_FALSE(Exl(ExlRef(path, 3)).isOpen());
    Lines lines = log_.take();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "ERROR: legacy XLS backend failed to load sheet: " + u8(path) +
                            " Message: xls sheet index out of range: 3");
    EXPECT_EQ(lines[1], "ERROR: legacy XLS backend failed: " + u8(path));

    const std::filesystem::path text = dir_ / "text.xls";
    // A file with an .xls name but no compound file inside fails at the workbook load.
    writeText(text, "plain text, no compound file");
    EXPECT_FALSE(Exl(ExlRef(w(text), 0)).isOpen());
    lines = log_.take();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_TRUE(startsWith(lines[0], "ERROR: legacy XLS backend failed to load workbook: " + text.string() +
                                         " Message: failed to open xls workbook: "))
        << lines[0];
    EXPECT_EQ(lines[1], "ERROR: legacy XLS backend failed: " + text.string());

    Exl book(ExlRef(path, 0));
    // A bad switch in an open legacy book logs one line, and reads still come from the sheet that
    // was loaded.
    book.selectSheetIndex(5);
    lines = log_.take();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "ERROR: native XLSX backend failed to switch sheet: " + u8(path) +
                            " Message: xls sheet index out of range: 5");
    EXPECT_EQ(book.getText(0, 0), u"Code");
}

// Error values and blank formatted cells of a legacy sheet, through the
// facade's getters.
TEST_F(ExlLegacyTest, ErrorCellsEndDataAndBlankCellsAreNotStored) {
    Book legacy(8);
    const size_t s = legacy.sheet(u"S");
    // Rows, columns and style numbers are given first; the style numbers differ for each cell so
    // that the checks below can tell which cells kept one.
    legacy.add(s, boolErr(0, 0, 20, 0x07, true));          // #DIV/0! typed in
    legacy.add(s, formulaSpecial(0, 1, 21, 2, 0x07));       // a formula giving #DIV/0!
    legacy.add(s, blank(0, 2, 22));                         // formatted, no value
    legacy.add(s, formulaSpecial(0, 3, 23, 1, 0));          // a formula giving FALSE
    legacy.add(s, number(0, 4, 24, 12.5));
    const std::filesystem::path file = dir_ / "errors.xls";
    writeBinary(file, oleFile(legacy));
    Exl book(ExlRef(w(file), 0));
    ASSERT_TRUE(book.isLegacy());

    // The typed-in error is stored as a text cell without text, so it is not empty, it counts as
    // an end, and it keeps its style.
    EXPECT_FALSE(book.isEmpty(0, 0));  // a text cell without text
    EXPECT_EQ(book.getText(0, 0), u"");
    EXPECT_TRUE(book.isEnd(0, 0));
    EXPECT_EQ(book.cellStyle(0, 0).styleIndex, 20);

    // The formula giving an error is not stored at all, so it reads as empty and its style comes
    // back as 0.
    EXPECT_TRUE(book.isEmpty(0, 1));  // not stored at all
    EXPECT_TRUE(book.isEnd(0, 1));
    EXPECT_EQ(book.cellStyle(0, 1).styleIndex, 0);

    // A blank formatted cell is not stored either, so it keeps no style.
    EXPECT_TRUE(book.isEmpty(0, 2));
    EXPECT_EQ(book.cellStyle(0, 2).styleIndex, 0);

    // The formula giving FALSE reads as false through getBool.
    EXPECT_FALSE(book.getBool(0, 3));
    EXPECT_TRUE(book.isEnd(0, 3));
    EXPECT_TRUE(book.rowIsEnd(0, 4));
    EXPECT_FALSE(book.rowIsEnd(0, 5));
    // The number cell keeps its style, 24.
    EXPECT_EQ(book.cellStyle(0, 4).styleIndex, 24);
    EXPECT_EQ(log_.take(), Lines{});
}

// A legacy workbook appends a missing sheet in memory only.
TEST_F(ExlLegacyTest, AMissingSheetIsAppendedInMemory) {
    Exl book(ExlRef(legacyBook(), 0));
    // Two sheets exist, so the appended one gets index 2; it lives in memory only, since a legacy
    // book has no writer.
    EXPECT_EQ(book.sheetIndexOf(u"Plan"), 2);
    book.selectSheet(u"Plan");
    EXPECT_EQ(book.currentSheetName(), u"Plan");
    // The new sheet is empty, so its first cell counts as an end.
    EXPECT_TRUE(book.isEnd(0, 0));
    EXPECT_EQ(log_.take(), Lines{});
}

}  // namespace
