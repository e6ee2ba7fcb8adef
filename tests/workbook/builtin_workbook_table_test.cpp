/*
 * Checks the generated table of built-in workbooks against the expectation kept in this file. It
 * covers the order and path keys of its 38 entries and each tag as the 64-character lowercase hex
 * SHA-256 of the entry's base64-decoded payload. It also checks the sheet names each payload opens
 * with, the manifest sheets and header rows of chosen master-data workbooks, and one fixed
 * modification time on every zip part. Payloads are decoded by payloadBytes and written into a
 * TestFolder, so the xlsx probes read them from disk. A last test runs the generator binary twice,
 * the second time under another TZ, and compares both outputs with the generated source built into
 * the program.
 */
#include <gtest/gtest.h>
#include <stdlib.h>
#include <zip.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "core/sha256.h"
#include "core/text.h"
#include "support/scoped_state.h"
#include "test_folder.h"
#include "workbook/builtin_workbook_table.h"
#include "workbook/builtin_workbooks.h"
#include "workbook/xlsx/xlsx_reader.h"
#include "workbook/zip/zip_archive.h"
#include "support/source_dir.h"

namespace fs = std::filesystem;

namespace {

using Sheets = std::vector<WStr>;
using KeyValue = std::pair<WStr, WStr>;

// The last sheet, "_mrwd_meta", holds the manifest that manifestOf reads; the unit-load loop in
// MasterdataManifestsDescribeTheirWorkbooks finds it as the last index, 5 here.
const Sheets kUnitLoadMasterdata = {u"产品表", u"集装箱", u"收货方", u"充气袋", u"蜂窝块", u"_mrwd_meta"};
// The customer accounts whose master data predates the manifest.
const Sheets kLegacyUnitLoadMasterdata = {u"产品表", u"集装箱", u"收货方", u"充气袋", u"蜂窝块"};
// The extra sheet at index 3 moves the manifest to index 6, but the list still starts with the
// articles sheet and ends with "_mrwd_meta", so the unit-load manifest loop still checks these
// entries.
const Sheets kQuavMasterdata = {u"产品表", u"集装箱", u"收货方", u"Milkrun", u"充气袋", u"蜂窝块", u"_mrwd_meta"};
// No manifest sheet and a different first sheet, so this entry is skipped by the unit-load
// manifest loop.
const Sheets kGortMasterdata = {u"说明", u"集装箱", u"收货方", u"充气袋", u"蜂窝块"};
const Sheets kShipmentTemplate = {u"装箱图", u"data", u"artnos", u"orders"};
const Sheets kH7ShipmentTemplate = {u"装箱图", u"数据"};
const Sheets kPlanTemplate = {u"发货计划"};

// One row of expectedTable: key must equal the entry's pathKey exactly, and sheets must equal the
// probed sheet names in order.
struct Expected {
    const char16_t* key;
    Sheets sheets;
};

// The table in its order, each entry with the sheets of its workbook.
const std::vector<Expected>& expectedTable() {
    // Built once on first call; position i here must match position i of kBuiltinWorkbooks,
    // because every test indexes both with the same i. A new entry has to be inserted at the same
    // position, and the counts 38 and 35 below updated.
    static const std::vector<Expected> table = {
        {u"data/forp/masterdata.xlsx", kLegacyUnitLoadMasterdata},
        {u"data/forp/cn.qp.xlsx", kShipmentTemplate},
        {u"data/forp/DispatchPlan.xlsx", kPlanTemplate},
        {u"data/gort/masterdata.xlsx", kGortMasterdata},
        {u"data/gort/pmsGORT.xlsx", {u"产品表"}},
        {u"data/gort/cn.qp.xlsx", kShipmentTemplate},
        {u"data/gort/DispatchPlan.xlsx", kPlanTemplate},
        {u"data/vost/masterdata.xlsx", kUnitLoadMasterdata},
        {u"data/vost/cn.qp.xlsx", kShipmentTemplate},
        {u"data/rupa/masterdata.xlsx", kUnitLoadMasterdata},
        {u"data/rupa/cn.qp.xlsx", kShipmentTemplate},
        {u"data/vamo0/masterdata.xlsx", kUnitLoadMasterdata},
        {u"data/vamo0/cn.qp.xlsx", kShipmentTemplate},
        {u"data/vamo0/DispatchPlan.xlsx", kPlanTemplate},
        {u"data/quav/masterdata.xlsx", kQuavMasterdata},
        {u"data/quav/DispatchPlan.xlsx", kPlanTemplate},
        {u"data/quav/LoadPlan.xlsx", kShipmentTemplate},
        {u"data/quav/装箱图.xlsx", kShipmentTemplate},
        {u"data/wadu/masterdata.xlsx", kLegacyUnitLoadMasterdata},
        {u"data/wadu/cn.qp.xlsx", kShipmentTemplate},
        {u"data/wadu/tplan.xlsx", kPlanTemplate},
        {u"data/nirk/masterdata.xlsx", kUnitLoadMasterdata},
        {u"data/nirk/cn.qp.xlsx", kShipmentTemplate},
        {u"data/nirk/DispatchPlan.xlsx", kPlanTemplate},
        {u"data/benk/masterdata.xlsx", kLegacyUnitLoadMasterdata},
        {u"data/benk/cn.qp.xlsx", kShipmentTemplate},
        {u"data/benk/DispatchPlan.xlsx", kPlanTemplate},
        {u"data/pelv/masterdata.xlsx", kUnitLoadMasterdata},
        {u"data/pelv/cn.qp.xlsx", kShipmentTemplate},
        {u"data/pelv/DispatchPlan.xlsx", kPlanTemplate},
        {u"data/gwem/masterdata.xlsx", kUnitLoadMasterdata},
        {u"data/gwem/cn.qp.xlsx", kShipmentTemplate},
        {u"data/g7/masterdata.xlsx", {u"货物Cargo", u"集装箱Container", u"_mrwd_meta"}},
        {u"data/h7/masterdata.xlsx", {u"cargos", u"containers", u"_mrwd_meta"}},
        {u"data/h7/template.mrwd.xlsx", kH7ShipmentTemplate},
        {u"data/j7/cargos.xlsx", {u"Skus"}},
        {u"data/j7/pallets.xlsx", {u"pallets"}},
        {u"data/j7/template.j7.xlsx", kH7ShipmentTemplate},
    };
    return table;
}

// Turns the entry's base64 text into the raw xlsx bytes that the tests hash, probe or open as a
// zip.
std::vector<uint8_t> payloadBytes(const BuiltinWorkbookEntry& entry) { return base64Decode(entry.payload); }

// The bytes go through a std::string built from the byte range, so zero bytes survive. Writing
// twice under the same name replaces the earlier file, and the manifest and header tests depend on
// that when they reuse "m.xlsx", "u.xlsx" and "h.xlsx".
fs::path writePayload(const TestFolder& folder, const BuiltinWorkbookEntry& entry, const std::string& name) {
    const std::vector<uint8_t> bytes = payloadBytes(entry);
    const fs::path path = folder / name;
    writeText(path, std::string(bytes.begin(), bytes.end()));
    return path;
}

// The key/value pairs of a workbook's manifest sheet, from row 2 on.
std::vector<KeyValue> manifestOf(const fs::path& path, int32_t sheet) {
    // The first cell of the sheet must be the manifest title; the key/value rows follow from row
    // 1.
    const XlsxProbeSheet probe = probeXlsxSheet(path, sheet);
    EXPECT_TRUE(probe.ok) << wstrToUtf8(probe.error);
    EXPECT_EQ(probe.cell(0, 0).text, u"Mrwd File Manifest");
    std::vector<KeyValue> pairs;
    // Reading stops at the first row whose column-0 cell is empty; a manifest of 12 keys gives 12
    // pairs, whatever lies further down.
    for (int32_t row = 1; !probe.cell(row, 0).empty; ++row) pairs.emplace_back(probe.cell(row, 0).text, probe.cell(row, 1).text);
    return pairs;
}

TEST(BuiltinWorkbookTable, HoldsTheWorkbooksInTableOrder) {
    uint64_t count = 0;
    const BuiltinWorkbookEntry* table = builtinWorkbookTable(count);
    // builtinWorkbookTable sets count through its reference argument and must hand back
    // kBuiltinWorkbooks itself, not a copy.
    ASSERT_EQ(count, 38u);
    ASSERT_EQ(table, kBuiltinWorkbooks);
    ASSERT_EQ(expectedTable().size(), count);
    std::set<std::string> tags;
    for (uint64_t i = 0; i < count; ++i) {
        // Failures are labelled with the 1-based entry number, the numbering the comments in these
        // tests use.
        EXPECT_EQ(WStr(table[i].pathKey), WStr(expectedTable()[i].key)) << "entry " << i + 1;
        const std::string tag = table[i].tag;
        // A SHA-256 hex digest has 64 characters, and only lowercase hex passes the next check, so
        // an uppercase digest fails.
        EXPECT_EQ(tag.size(), 64u);
        EXPECT_EQ(tag.find_first_not_of("0123456789abcdef"), std::string::npos) << tag;
        tags.insert(tag);
    }
    // Entries 29, 30 and 38 carry the payloads of entries 23, 24 and 35; all
    // others are workbooks of their own.
    for (const auto& [shared, owner] : {std::pair{29, 23}, std::pair{30, 24}, std::pair{38, 35}}) {
        // shared and owner are 1-based, hence the minus one: entry 29 is table[28] and its owner
        // 23 is table[22].
        EXPECT_EQ(table[shared - 1].payload, table[owner - 1].payload) << "entry " << shared;
        EXPECT_STREQ(table[shared - 1].tag, table[owner - 1].tag) << "entry " << shared;
    }
    // 38 entries minus the 3 that repeat another entry's payload leave 35 distinct tags in the
    // set.
    EXPECT_EQ(tags.size(), 35u);
}

TEST(BuiltinWorkbookTable, EveryPayloadHasItsDigestAndOpensWithItsSheets) {
    TestFolder folder;
    for (size_t i = 0; i < kBuiltinWorkbookCount; ++i) {
        const BuiltinWorkbookEntry& entry = kBuiltinWorkbooks[i];
        // Every failure within this iteration is labelled with the entry number and its path key.
        SCOPED_TRACE("entry " + std::to_string(i + 1) + " " + wstrToUtf8(entry.pathKey));
        const std::vector<uint8_t> bytes = payloadBytes(entry);
        // The tag must be the digest of the decoded bytes, not of the base64 text.
        EXPECT_EQ(sha256Hex(bytes.data(), bytes.size()), entry.tag);
        // Each entry gets its own file name, so no probe reads another entry's bytes.
        const XlsxProbeBook book = probeXlsxBook(writePayload(folder, entry, "entry" + std::to_string(i + 1) + ".xlsx"));
        // ASSERT ends the whole test at the first payload that does not open, so later entries go
        // unchecked until it is repaired.
        ASSERT_TRUE(book.ok) << wstrToUtf8(book.error);
        // Sheet names are compared in order, by table position; this relies on the order the first
        // test checks.
        EXPECT_EQ(book.sheetNames, expectedTable()[i].sheets);
    }
}

TEST(BuiltinWorkbookTable, MasterdataManifestsDescribeTheirWorkbooks) {
    TestFolder folder;
    // H7 and G7: their kinds and sheets; G7 declares canonical millimetre
    // lengths, the H7 account's workbook declares no length contract.
    struct Case {
        // 1-based table number: 34 is kBuiltinWorkbooks[33], data/h7/masterdata.xlsx, and 33 is
        // data/g7/masterdata.xlsx.
        size_t entry;
        const char16_t* cargoKind;
        const char16_t* cargosSheet;
        const char16_t* containersSheet;
        bool lengthContract;
    };
    // In both workbooks the manifest is the third sheet, index 2, which is what manifestOf is
    // given below.
    for (const Case& c : {Case{34, u"H7", u"cargos", u"containers", false},
                          Case{33, u"G7", u"货物Cargo", u"集装箱Container", true}}) {
        const auto pairs = manifestOf(writePayload(folder, kBuiltinWorkbooks[c.entry - 1], "m.xlsx"), 2);
        // Returns the value of the first pair with the key, or an empty WStr; a missing key and an
        // empty value therefore look the same, and the no-contract case relies on that.
        const auto value = [&pairs](const WStr& key) {
            for (const auto& [k, v] : pairs) {
                if (k == key) return v;
            }
            return WStr();
        };
        EXPECT_EQ(value(u"FileKind"), u"Masterdata");
        EXPECT_EQ(value(u"CargoKind"), c.cargoKind);
        EXPECT_EQ(value(u"CargosSheet"), c.cargosSheet);
        EXPECT_EQ(value(u"ContainersSheet"), c.containersSheet);
        if (!c.lengthContract) {
            EXPECT_EQ(value(u"LengthUnit"), u"");
            EXPECT_EQ(value(u"LengthQuantization"), u"");
            continue;
        }
        // With a length contract, the two length keys must be the last two manifest rows, in this
        // order, not merely present.
        ASSERT_GE(pairs.size(), 2u);
        EXPECT_EQ(pairs[pairs.size() - 2], KeyValue(u"LengthUnit", u"mm"));
        EXPECT_EQ(pairs.back(), KeyValue(u"LengthQuantization", u"CanonicalMmV1"));
    }
    // Unit-load master data names its own account and its three sheets.
    for (size_t i = 0; i < kBuiltinWorkbookCount; ++i) {
        const WStr key = kBuiltinWorkbooks[i].pathKey;
        const Sheets& sheets = expectedTable()[i].sheets;
        // Keeps only lists that start with the articles sheet and end with "_mrwd_meta": the
        // kUnitLoadMasterdata and kQuavMasterdata entries. Legacy, gort-style, G7 and H7 master
        // data are passed over.
        if (sheets.empty() || sheets.front() != u"产品表" || sheets.back() != u"_mrwd_meta") continue;
        // The account is the text between "data/" (5 characters) and the next slash. For
        // "data/vost/masterdata.xlsx", find gives 9 and substr(5, 4) gives "vost".
        const WStr account = key.substr(5, key.find(u'/', 5) - 5);
        // The manifest is the last sheet: index 5 for kUnitLoadMasterdata and 6 for
        // kQuavMasterdata.
        const auto pairs = manifestOf(writePayload(folder, kBuiltinWorkbooks[i], "u.xlsx"),
                                      static_cast<int32_t>(sheets.size() - 1));
        // Exactly 12 rows are required, and the checks below read fixed positions 2, 5, 6 and 8,
        // so reordering the manifest breaks them. CargoKind is expected to be VAMO for every
        // unit-load account.
        ASSERT_EQ(pairs.size(), 12u) << wstrToUtf8(key);
        EXPECT_EQ(pairs[2], KeyValue(u"CargoKind", u"VAMO"));
        EXPECT_EQ(pairs[5], KeyValue(u"SourceAccount", account));
        EXPECT_EQ(pairs[6], KeyValue(u"ArticlesSheet", u"产品表"));
        EXPECT_EQ(pairs[8], KeyValue(u"ReceiversSheet", u"收货方"));
    }
}

TEST(BuiltinWorkbookTable, MasterdataSheetsStartWithTheirHeaders) {
    TestFolder folder;
    struct Case {
        size_t entry;
        int32_t sheet;
        std::vector<WStr> header;  // the first cells of row 0
    };
    // Entries are 1-based: 34 is the H7 master data, 33 the G7 one, 12 data/vamo0/masterdata.xlsx,
    // 15 data/quav/masterdata.xlsx (sheet 3 is its extra fourth sheet) and 36 data/j7/cargos.xlsx.
    const Case cases[] = {
        {34, 0, {u"货名", u"长/mm", u"宽/mm", u"高/mm", u"质量/kg", u"承重/kg"}},
        {34, 1, {u"型号", u"内长/mm", u"内宽/mm", u"内高/mm", u"角件长/mm", u"角件宽/mm", u"角件高/mm", u"门框前后长/mm",
                 u"门框限高/mm", u"长向裕度/mm", u"宽向裕度/mm", u"高向裕度/mm", u"限重/kg"}},
        {33, 0, {u"Name", u"Length/mm", u"Width/mm", u"Height/mm", u"Weight/kg", u"Upright"}},
        {12, 0, {u"货号", u"中文简称", u"中文全称", u"英文全称", u"标托件数", u"标托长", u"标托宽", u"标托高"}},
        {12, 1, {u"型号", u"中文名称", u"英文名称", u"内长", u"内宽", u"内高"}},
        {12, 2, {u"Rcv", u"收货方名称", u"R_Cty"}},
        {15, 3, {u"箱段 I（柜头）", u"箱段 II", u"箱段 III"}},
        {36, 0, {u"序号", u"产品名称", u"中文简称", u"Length/mm"}},
    };
    for (const Case& c : cases) {
        // Every case overwrites the same "h.xlsx" before probing it.
        const XlsxProbeSheet sheet = probeXlsxSheet(writePayload(folder, kBuiltinWorkbooks[c.entry - 1], "h.xlsx"), c.sheet);
        ASSERT_TRUE(sheet.ok) << wstrToUtf8(sheet.error);
        // Only the listed leading columns are compared; cells to their right are not checked.
        for (size_t col = 0; col < c.header.size(); ++col) {
            EXPECT_EQ(sheet.cell(0, static_cast<int32_t>(col)).text, c.header[col])
                << "entry " << c.entry << " sheet " << c.sheet << " column " << col;
        }
        // Every sheet holds data rows below its header.
        EXPECT_FALSE(sheet.cell(1, 0).empty) << "entry " << c.entry << " sheet " << c.sheet;
    }
}

// Every entry of every package carries the generator's fixed time,
// 2024-01-01 00:00:00 (read back in UTC, as it was written).
TEST(BuiltinWorkbookTable, EntriesCarryTheFixedEntryTime) {
    // Zip time stamps carry no time zone, so the value read back depends on TZ. ScopedEnv fixes it
    // at UTC for this test and restores the former value afterwards.
    const ScopedEnv tz("TZ", "UTC0");
    for (size_t i = 0; i < kBuiltinWorkbookCount; ++i) {
        ZipArchive archive;
        archive.bytes = payloadBytes(kBuiltinWorkbooks[i]);
        // The archive is opened from the decoded bytes in memory; no file is written.
        ASSERT_TRUE(zipOpenBytes(archive)) << "entry " << i + 1;
        const uint64_t entries = zipEntryCount(archive);
        // Every package must hold at least six parts.
        EXPECT_GE(entries, 6u);
        for (uint64_t e = 0; e < entries; ++e) {
            zip_stat_t st;
            ASSERT_EQ(zip_stat_index(archive.reader, e, 0, &st), 0);
            // Every part, not only the first one, must carry this exact number of seconds since
            // the epoch.
            EXPECT_EQ(st.mtime, 1704067200) << "entry " << i + 1 << " part " << st.name;
        }
    }
}

// The generator gives the same bytes on every run, in any time zone, and
// the same as the table built into this program.
TEST(BuiltinWorkbookGenerator, IsDeterministic) {
    TestFolder folder;
    // The generator takes the output path as its only argument; VUZI_BINARY_DIR gives the build
    // folder it was built into.
    const std::string generator = std::string(VUZI_BINARY_DIR) + "/vuzi_builtin_workbooks";
    const fs::path first = folder / "first.cpp";
    const fs::path second = folder / "second.cpp";
    // Both paths are single-quoted for the shell so spaces survive, and the run must exit with
    // status 0.
    ASSERT_EQ(std::system(("'" + generator + "' '" + first.string() + "'").c_str()), 0);
    // The second run differs only in TZ, so any time-zone dependence in the output shows up as a
    // difference.
    ASSERT_EQ(std::system(("TZ=America/New_York '" + generator + "' '" + second.string() + "'").c_str()), 0);
    const std::string text = readText(first);
    // A lower bound on the size catches an empty or cut-short output, which would otherwise
    // compare equal twice.
    EXPECT_GT(text.size(), 50000u);
    EXPECT_EQ(text, readText(second));
    // Both runs must also match the generated source compiled into this test binary, so a stale
    // generated file fails here.
    EXPECT_EQ(text, readText(fs::path(VUZI_BINARY_DIR) / "generated/builtin_workbook_table.cpp"));
    // The scratch folder is gone.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator()), 2);
}

}  // namespace
