// The contents of the built-in workbooks against the rules of the readers
// that will open them: every column a reader looks for by its header texts
// (the leftmost header containing one of them wins), the sheets it selects by
// name, the manifest pairs it routes by, the labels the load-plan sheet writes
// next to and the cells the shipment plan takes its styles from. A change of a
// description that a reader would no longer understand fails here.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/text.h"
#include "test_folder.h"
#include "workbook/builtin_workbook_table.h"
#include "workbook/builtin_workbooks.h"
#include "workbook/exl.h"

namespace {

using Texts = std::vector<WStr>;

// ---- Header texts the readers accept, in their order -------------------------

// Article master, unit-load family (boot groups and unit columns).
const Texts kArtNoHeaders = {u"货号", u"artno", u"Art_No"};
// Both the article master and the J7 sheet are read with this list. The J7 test expects it to land
// on "产品名称" although that sheet also has a "中文简称" column, so there the full-name column must stand
// left of the short-name column.
const Texts kArtNameHeaders = {u"中文简称", u"Name", u"VAMO_Desc", u"货名", u"产品名称"};
// The texts are matched by containment, so "件数" also matches "标托件数", "整托件数" and gort's "拆托1件数".
// The quantity column therefore has to be the leftmost header holding any of these.
const Texts kQtyHeaders = {u"整托件数", u"标托件数", u"件数",     u"qty",
                           u"Qty",      u"Quantity", u"quantity", u"个/箱",
                           u"Unit load Quantity",    u"Unit Load Quantity"};
// "长" matches any header with that character, such as "标托长" or H7's "长/mm". The unit-length list
// below leaves it out, so the two lists can pick different columns on the same sheet.
const Texts kUlLengthHeaders = {u"标托长", u"长", u"UL Length", u"Unit Load Length", u"Gross Length", u"Length",
                                u"length"};
// The expected column is "标托宽" on the unit-load sheets, "宽/mm" on H7 and "Width/mm" on J7, so the
// first header holding any of these texts decides.
const Texts kUlWidthHeaders = {u"标托宽", u"宽", u"UL Width", u"Unit Load Width", u"Gross Width", u"Width", u"width"};
// H7 expects "高/mm". On the unit-load sheets, "托盘高" contains "高" as well, so the "标托高" column must
// stand left of the pallet-height column.
const Texts kUlHeightHeaders = {u"标托高",       u"高",     u"UL Height", u"Unit Load Height", u"Gross Height",
                                u"Height",       u"height", u"Heigth",    u"heigth"};
// Because "重" is in the list, gort's expectation of no match means no gort header may contain "重"
// at all, including "托盘重". On the other sheets "标托重" must come before "托盘重".
const Texts kUlWeightHeaders = {u"标托重",       u"质量",   u"重",     u"UL Weight", u"Unit Load Weight",
                                u"Gross Weight", u"Weight", u"weight", u"Wt",        u"wt"};
// H7 expects "承重/kg", which contains "承重". For gort no header may contain any of these texts.
const Texts kUlCapacityHeaders = {u"承重",     u"UL Capacity",       u"Unit Load Capacity",       u"Capacity",
                                  u"capacity", u"Stacking Capacity", u"Capacity During Transport"};
// Only "托盘高" is expected. The pallet's own height must stay below the unit height on every data
// row.
const Texts kPalletHeightHeaders = {u"托盘高", u"Pallet Height", u"pallet height", u"Handling Material Height"};
// gort expects no match here. The other accounts expect "托盘重", whose value must stay below the
// unit weight.
const Texts kPalletWeightHeaders = {u"托盘重", u"Pallet Weight", u"pallet weight", u"Handling Material Weight"};
// Every unit-load sheet expects "拆托". On gort, "是否拆托" and the two "拆托N…" columns also contain it,
// so the plain "拆托" column must come first.
const Texts kSplitRuleHeaders = {u"拆分层数", u"层数", u"托拆分", u"拆托", u"Split", u"split", u"Split Rule"};
// The unit columns' own lists drop the one-character texts.
const Texts kUnitLengthHeaders = {u"标托长", u"UL Length", u"Unit Load Length", u"Gross Length", u"Length", u"length"};
// This list has no "宽", so a header such as "门宽" would not be picked here, while the longer list
// above would pick it.
const Texts kUnitWidthHeaders = {u"标托宽", u"UL Width", u"Unit Load Width", u"Gross Width", u"Width", u"width"};
// This list has no "高", so it depends only on multi-character texts such as "标托高" or "Height".
const Texts kUnitHeightHeaders = {u"标托高", u"UL Height", u"Unit Load Height", u"Gross Height",
                                  u"Height", u"height",    u"Heigth",           u"heigth"};
// "重" is dropped but "质量" stays, so on a sheet with a "质量" header this list and the longer one
// above can still agree.
const Texts kUnitWeightHeaders = {u"标托重",       u"质量",   u"UL Weight", u"Unit Load Weight",
                                  u"Gross Weight", u"Weight", u"weight",    u"Wt",
                                  u"wt"};
// Only forp expects this column. On every other account no header may contain any of the three
// texts.
const Texts kAllowThreeRowHeaders = {u"允许三排竖装", u"Allow 3 Row Upright", u"Allow Three Row Upright"};
// Article sheet slots of the readers and the saved article sheet.
const Texts kFullNameCnHeaders = {u"中文全称", u"VAMO_Desc"};
// This list shares "VAMO_Desc" with the Chinese full-name list. Both expect their own Chinese
// header, so that header must stand left of any "VAMO_Desc" column.
const Texts kFullNameEnHeaders = {u"英文全称", u"VAMO_Desc"};
// The same texts as the split-rule list in another order. Both expect "拆托", so with leftmost-wins
// the order inside a list does not change the result.
const Texts kSlotSplitHeaders = {u"托拆分", u"拆分层数", u"层数", u"拆托", u"Split"};
// "VAMO货号" contains "货号", so it never selects a column the first entry would miss.
const Texts kCopySaveKeyHeaders = {u"货号", u"artno", u"Art_No", u"VAMO货号"};

// G7 cargo sheet.
const Texts kG7NameHeaders = {u"货名", u"名", u"Name", u"name"};
// "名" alone matches any header containing that character. The H7 test requires the result to be
// column 0.
const Texts kG7LengthHeaders = {u"长", u"Length", u"length", u"Len", u"len"};
// G7 expects "Width/mm", found through "Width" by containment.
const Texts kG7WidthHeaders = {u"宽", u"Width", u"width", u"货物Cargo"};
// G7 expects "Height/mm".
const Texts kG7HeightHeaders = {u"高", u"Height", u"height", u"Heigth", u"heigth"};
// "上" matches any header holding that character. G7 and J7 both expect their "Upright" column, so
// no earlier header may contain "上" or the other texts.
const Texts kUprightHeaders = {u"只平放", u"保持朝上",     u"朝上",    u"上",
                               u"UprightOnly", u"Upright Only", u"Upright", u"upright"};
// G7 reads this list by exact header text through findColumnAny, so each unit-suffixed form has to
// be listed on its own. The test expects "Weight/kg".
const Texts kG7WeightHeaders = {u"重量",   u"重量/kg",   u"重",     u"重/kg",     u"质量", u"质量/kg", u"Weight",
                                u"Weight/kg", u"weight", u"weight/kg", u"Wt",  u"Wt/kg", u"wt",   u"wt/kg"};
// Also found by exact text on G7. Its column's cells must read "YES" or "NO".
const Texts kHeavyFirstHeaders = {u"重货铺底", u"Heavy First", u"heavy first"};

// J7 "Skus" sheet.
const Texts kSkuSeqHeaders = {u"序号", u"Seq", u"No"};
// J7 expects "产品名称". The rows are walked by this column, and each full name must be unique.
const Texts kSkuFullHeaders = {u"产品名称", u"id9cn", u"FullName", u"Full Name"};
// J7 expects "中文简称". Each short name must be unique across rows.
const Texts kSkuShortHeaders = {u"中文简称", u"id5cn", u"ShortName", u"Short Name"};
// J7 expects "Length/mm", a positive whole number on every row.
const Texts kSkuLengthHeaders = {u"长mm", u"长/mm", u"Length mm", u"Length/mm"};
// J7 expects "Width/mm".
const Texts kSkuWidthHeaders = {u"宽mm", u"宽/mm", u"Width mm", u"Width/mm"};
// J7 expects "Height/mm".
const Texts kSkuHeightHeaders = {u"高mm", u"高/mm", u"Height mm", u"Height/mm"};
// Weights here are in grams, so the texts carry "g" rather than "kg". J7 expects "Weight/g".
const Texts kSkuWeightHeaders = {u"每箱重量g", u"重量g", u"重量/g", u"Weight g", u"Weight/g", u"Wt g", u"Wt/g"};

// Container sheet roles, in the order of the container row's columns.
struct Role {
    // Printed after "role" in failure messages.
    const char* name;
    // The texts passed to findColContaining for this role.
    Texts headers;
};
// The tests address roles by position: 3 to 5 are the inner length, width and height, 7 to 9 the
// corner fittings, 10 to 12 the door, 13 to 15 the margins, 16 the capacity and 18 the receivers.
// Every Case::want list must have exactly these 19 entries. The static local builds the list once,
// on first use.
const std::vector<Role>& containerRoles() {
    // The single-letter texts "L", "W" and "H" match any header containing those capitals, so a
    // role column must stand left of such headers.
    static const std::vector<Role> roles = {
        {"ID", {u"型号", u"代码", u"ID", u"Container"}},
        {"short name", {u"中文名称", u"ShortName"}},
        {"full name", {u"英文名称", u"FullName"}},
        {"length", {u"内长", u"Length", u"length", u"L", u"限长"}},
        {"width", {u"内宽", u"Width", u"width", u"W", u"限宽"}},
        {"height", {u"内高", u"Height", u"height", u"H", u"限高"}},
        {"volume", {u"容积", u"Vol"}},
        {"corner fitting length", {u"角件长", u"Corner fitting length"}},
        {"corner fitting width", {u"角件宽", u"Corner fitting width"}},
        {"corner fitting height", {u"角件高", u"Corner fitting height"}},
        {"door frame depth", {u"封门区长", u"门框前后长", u"Door frame depth"}},
        {"door width", {u"封门限宽", u"门框限宽", u"DoorWidth"}},
        {"door height", {u"封门限高", u"门框限高", u"DoorHeight", u"BackDoor", u"Door height"}},
        {"length margin", {u"长向裕度", u"Length margin"}},
        {"width margin", {u"宽向裕度", u"Width margin"}},
        {"height margin", {u"高向裕度", u"Height margin"}},
        {"capacity", {u"限重", u"Capacity", u"capacity", u"MaxCargoWeight"}},
        {"switch", {u"开关"}},
        {"receivers", {u"Rcv", u"RCV"}},
    };
    // Returns the same object on every call, so the references taken by the tests stay valid.
    return roles;
}

// ---- Opening the built-in workbooks ------------------------------------------

const BuiltinWorkbookEntry& entryFor(const WStr& key) {
    // A linear search of the embedded table by exact path key.
    for (const BuiltinWorkbookEntry& entry : kBuiltinWorkbooks) {
        if (entry.pathKey == key) return entry;
    }
    // An unknown key only adds a non-fatal failure, so the test keeps running.
    ADD_FAILURE() << "no built-in workbook " << wstrToUtf8(key);
    // Falls back to the first entry so the caller still gets a workbook, while the test is already
    // marked failed.
    return kBuiltinWorkbooks[0];
}

// The built-in workbooks unpacked once for all tests of this file.
class Books {
public:
    // Each key's workbook is decoded and written to disk on its first request only; later calls
    // return the cached path. The function-local static keeps the folder and the map alive across
    // all tests of the process.
    static WStr pathOf(const WStr& key) {
        static Books books;
        // try_emplace inserts an empty path for a new key. `added` tells whether this is the first
        // request.
        auto [it, added] = books.paths_.try_emplace(key);
        if (added) {
            // Decodes the base64 payload of the embedded entry into the raw file bytes.
            const std::vector<uint8_t> bytes = base64Decode(entryFor(key).payload);
            // paths_.size() already includes the key just inserted, so the first workbook becomes
            // "entry1.xlsx", the second "entry2.xlsx", and so on. The file names never repeat
            // within a run.
            const std::filesystem::path file = books.folder_ / ("entry" + std::to_string(books.paths_.size()) + ".xlsx");
            // The decoded bytes are handed over as a std::string holding the zip contents
            // unchanged.
            writeText(file, std::string(bytes.begin(), bytes.end()));
            // The cached path is in WStr form, which is what ExlRef takes.
            it->second = utf8ToWStr(file.string());
        }
        // Either the path written just now or the one cached earlier.
        return it->second;
    }

private:
    // The directory that holds all the unpacked workbooks.
    TestFolder folder_;
    // Maps a path key to its unpacked file. An entry with an empty value exists only between
    // try_emplace and the write.
    std::map<WStr, WStr> paths_;
};

// The sheet's index, -1 when the workbook has no sheet of exactly that name.
int32_t sheetNamed(const WStr& key, const WStr& name) {
    // The workbook is opened anew on each call, at sheet 0, only to list its sheet names.
    Exl book(ExlRef(Books::pathOf(key), 0));
    for (int32_t i = 0; i < book.sheetCount(); ++i) {
        // Sheet names compare whole and exactly, unlike header texts, which match by containment.
        if (book.sheetName(i) == name) return i;
    }
    // -1 lets callers tell "absent" from sheet 0.
    return -1;
}

// Builds a message prefix such as "data/forp/masterdata.xlsx [产品表]".
std::string where(const WStr& key, const WStr& sheet) { return wstrToUtf8(key) + " [" + wstrToUtf8(sheet) + "]"; }

// Expects the leftmost header containing one of the texts to read exactly
// `want`; a null `want` expects no header to match.
void expectColumn(const Texts& header, const Texts& accepted, const char16_t* want, const std::string& context) {
    // The index of the matching column in `header`, or -1 when no header contains any accepted
    // text.
    const int32_t col = findColContaining(header, accepted);
    if (want == nullptr) {
        // Names the header that matched, to show which column would wrongly be read.
        EXPECT_EQ(col, -1) << context << ": unexpected column " << wstrToUtf8(col >= 0 ? header[col] : WStr());
        return;
    }
    // ASSERT inside a void helper returns from this helper only, so the calling test goes on with
    // its next column.
    ASSERT_GE(col, 0) << context << ": no column for " << wstrToUtf8(want);
    // Compares the whole header text. A column that only contains `want` does not count.
    EXPECT_TRUE(header[col] == want) << context << ": column " << col << " is " << wstrToUtf8(header[col])
                                     << ", wanted " << wstrToUtf8(want);
}

// ---- Account lists -------------------------------------------------------------

const std::vector<WStr> kUnitLoadAccounts = {u"forp", u"gort", u"vost", u"rupa", u"vamo0", u"quav",
                                             u"wadu", u"nirk", u"benk", u"pelv", u"gwem"};

// For example, "vost" becomes "data/vost/masterdata.xlsx".
WStr masterdataKey(const WStr& account) { return u"data/" + account + u"/masterdata.xlsx"; }

// The workbook and sheet holding an account's articles.
std::pair<WStr, WStr> articleSheetOf(const WStr& account) {
    // gort keeps its articles in a second workbook. Its masterdata workbook holds the other
    // sheets.
    if (account == u"gort") return {u"data/gort/pmsGORT.xlsx", u"产品表"};
    return {masterdataKey(account), u"产品表"};
}

// ---- Master data ---------------------------------------------------------------

TEST(BuiltinWorkbookContents, UnitLoadArticleSheetsGiveEveryReaderItsColumn) {
    // Runs every check once per unit-load account, against that account's article sheet.
    for (const WStr& account : kUnitLoadAccounts) {
        const auto [key, name] = articleSheetOf(account);
        const int32_t index = sheetNamed(key, name);
        // A fatal assertion: if one account's article sheet is not first, the remaining accounts
        // are skipped too.
        ASSERT_EQ(index, 0) << where(key, name) << ": the article master is the first sheet";
        Exl sheet(ExlRef(Books::pathOf(key), index));
        // The texts of row 0 serve as the header. The column indexes found in it address the data
        // rows below.
        const Texts header = sheet.getTexts(0, 0);
        const std::string at = where(key, name);
        // gort has no weight, capacity or pallet-weight columns but has the split-pallet columns.
        // forp and quav each carry extra columns of their own.
        const bool gort = account == u"gort";
        const bool forp = account == u"forp";
        const bool quav = account == u"quav";

        // The groups the boot requires and the unit columns read row by row.
        struct Column {
            const Texts& accepted;
            const char16_t* want;
        };
        // A null `want` means no header may contain any text of the list, since a reader would
        // otherwise pick up a wrong column.
        const Column columns[] = {
            {kArtNoHeaders, u"货号"},
            {kArtNameHeaders, u"中文简称"},
            {kQtyHeaders, u"标托件数"},
            {kUlLengthHeaders, u"标托长"},
            {kUlWidthHeaders, u"标托宽"},
            {kUlHeightHeaders, u"标托高"},
            {kUlWeightHeaders, gort ? nullptr : u"标托重"},
            {kUlCapacityHeaders, gort ? nullptr : u"承重"},
            {kPalletHeightHeaders, u"托盘高"},
            {kPalletWeightHeaders, gort ? nullptr : u"托盘重"},
            {kSplitRuleHeaders, u"拆托"},
            {kUnitLengthHeaders, u"标托长"},
            {kUnitWidthHeaders, u"标托宽"},
            {kUnitHeightHeaders, u"标托高"},
            {kUnitWeightHeaders, gort ? nullptr : u"标托重"},
            {kAllowThreeRowHeaders, forp ? u"允许三排竖装" : nullptr},
            {kFullNameCnHeaders, u"中文全称"},
            {kFullNameEnHeaders, u"英文全称"},
            {kSlotSplitHeaders, u"拆托"},
            {kCopySaveKeyHeaders, u"货号"},
            {{u"毛重"}, quav ? u"毛重" : nullptr},
            {{u"净体积"}, quav ? u"净体积" : nullptr},
            {{u"50155"}, forp ? u"50155" : nullptr},
            {{u"22737"}, forp ? u"22737" : nullptr},
        };
        // Every entry is checked even after a mismatch, so one run reports all the wrong columns.
        for (const Column& c : columns) expectColumn(header, c.accepted, c.want, at);
        // gort's split pallets: five columns of their own names; the piece
        // count column stays left of the split counts that also hold "件数".
        for (const char16_t* split : {u"是否拆托", u"拆托1件数", u"拆托2件数", u"拆托1高", u"拆托2高"}) {
            // Each of these must exist as exactly this header on gort and be absent on every other
            // account.
            expectColumn(header, {split}, gort ? split : nullptr, at);
        }
        // The rows are read at column 0 below, so the article number must be exactly there.
        EXPECT_EQ(findColContaining(header, {u"货号"}), 0) << at << ": the article number keys the rows";

        // Data rows: 8-digit article numbers, each once; positive unit figures.
        const int32_t qty = findColContaining(header, kQtyHeaders);
        const int32_t height = findColContaining(header, kUnitHeightHeaders);
        const int32_t palletHeight = findColContaining(header, kPalletHeightHeaders);
        const int32_t weight = findColContaining(header, kUnitWeightHeaders);
        const int32_t palletWeight = findColContaining(header, kPalletWeightHeaders);
        std::set<WStr> numbers;
        // Declared outside the loop so the number of rows read can be checked after it.
        int32_t row = 1;
        // Data ends at the first row without data in column 0. A blank row cuts off everything
        // after it.
        for (; sheet.hasData(row, 0); ++row) {
            const WStr number = sheet.getText(row, 0);
            // Article numbers are compared as text, so a leading zero still counts toward the
            // eight characters.
            EXPECT_EQ(number.size(), 8u) << at << " row " << row;
            // insert().second is false when the number was already seen.
            EXPECT_TRUE(numbers.insert(number).second) << at << ": article " << wstrToUtf8(number) << " twice";
            EXPECT_GT(sheet.getInt(row, qty), 0) << at << " row " << row;
            for (const Texts* size : {&kUnitLengthHeaders, &kUnitWidthHeaders, &kUnitHeightHeaders}) {
                EXPECT_GT(sheet.getInt(row, findColContaining(header, *size)), 0) << at << " row " << row;
            }
            // Example: a 150 mm pallet under a 1000 mm unit passes. A pallet height equal to the
            // unit height fails.
            EXPECT_LT(sheet.getInt(row, palletHeight), sheet.getInt(row, height)) << at << " row " << row;
            if (quav) {
                // The order system's figures stand for one whole unit, as the
                // reader counts them once per unit: the gross weight is the
                // unit's, and the net volume of its pieces lies within its box.
                const double gross = sheet.getNumber(row, findColContaining(header, {u"毛重"}));
                const double net = sheet.getNumber(row, findColContaining(header, {u"净体积"}));
                EXPECT_DOUBLE_EQ(gross, sheet.getNumber(row, weight)) << at << " row " << row;
                // The cast makes the product a double, so it cannot overflow int32. Dividing mm³
                // by 1e9 gives m³: 1200 × 800 × 1000 mm gives 0.96 m³, and the net volume must lie
                // in (0, 0.96].
                const double box = static_cast<double>(sheet.getInt(row, findColContaining(header, kUnitLengthHeaders))) *
                                   sheet.getInt(row, findColContaining(header, kUnitWidthHeaders)) *
                                   sheet.getInt(row, height) / 1e9;
                EXPECT_GT(net, 0) << at << " row " << row;
                EXPECT_LE(net, box) << at << " row " << row;
            }
            if (!gort) {
                // The unit weight includes the pallet, so it has to exceed the pallet weight
                // alone.
                EXPECT_GT(sheet.getNumber(row, weight), sheet.getNumber(row, palletWeight)) << at << " row " << row;
            } else if (sheet.getBool(row, findColContaining(header, {u"是否拆托"}))) {
                EXPECT_EQ(sheet.getInt(row, findColContaining(header, {u"拆托1件数"})) +
                              sheet.getInt(row, findColContaining(header, {u"拆托2件数"})),
                          sheet.getInt(row, qty))
                    << at << " row " << row << ": the two split pallets hold the whole unit";
            }
        }
        // Here `row` is the first row without an article number, so 4 means at least data rows 1
        // to 3.
        EXPECT_GE(row, 4) << at << ": a few sample rows";
    }
}

// Checks the sheet layout of each account's masterdata workbook and, where present, the exact
// manifest the workbook was saved with.
TEST(BuiltinWorkbookContents, UnitLoadMasterdataSheetsAreWhereTheProfileAndManifestLookForThem) {
    for (const WStr& account : kUnitLoadAccounts) {
        const WStr key = masterdataKey(account);
        // Opened at sheet 0 just to list and select sheets.
        Exl book(ExlRef(Books::pathOf(key), 0));
        // Fatal for the whole test, so later accounts are not checked once a workbook fails to
        // open.
        ASSERT_TRUE(book.isOpen()) << wstrToUtf8(key);
        // The profile's defaults: articles on sheet 0 (gort: its own
        // workbook), containers on sheet 1, receivers on the first sheet
        // whose name contains "收货方"; the gap-fill sheets by name.
        if (account != u"gort") {
            EXPECT_EQ(book.sheetName(0), u"产品表") << wstrToUtf8(key);
        }
        EXPECT_EQ(book.sheetName(1), u"集装箱") << wstrToUtf8(key);
        // Exactly one sheet of each name, so a lookup by name cannot pick between two.
        for (const WStr& name : {WStr(u"收货方"), WStr(u"充气袋"), WStr(u"蜂窝块")}) {
            EXPECT_EQ(book.sheetsNamed(name).size(), 1u) << wstrToUtf8(key) << " " << wstrToUtf8(name);
        }
        // Only quav carries the milk-run sheet, which QuavMilkRunsAreValidLoadingOrders reads.
        EXPECT_EQ(book.sheetsNamed(u"Milkrun").size(), account == u"quav" ? 1u : 0u) << wstrToUtf8(key);

        // -1 when the workbook has no manifest sheet.
        const int32_t meta = sheetNamed(key, u"_mrwd_meta");
        // These four accounts must have no manifest at all.
        if (account == u"gort" || account == u"forp" || account == u"benk" || account == u"wadu") {
            // Master data kept in Excel before manifests (gort's articles in a
            // second workbook): no manifest, the profile's sheets.
            EXPECT_EQ(meta, -1) << wstrToUtf8(key);
            continue;
        }
        // Not only present but last: an index equal to sheetCount() - 1.
        ASSERT_EQ(meta, book.sheetCount() - 1) << wstrToUtf8(key) << ": the manifest is the last sheet";
        // Switches the open book to the manifest, so the reads below come from it.
        book.selectSheetIndex(meta);
        EXPECT_EQ(book.getText(0, 0), u"Mrwd File Manifest");
        std::vector<std::pair<WStr, WStr>> pairs;
        // Reads key–value pairs from columns 0 and 1 until the first empty key cell.
        for (int32_t row = 1; !book.isEmpty(row, 0); ++row) pairs.emplace_back(book.getText(row, 0), book.getText(row, 1));
        // Compared as an ordered vector, so an extra pair, a missing one or a change of order
        // fails as well as a changed value. SourceAccount must equal the account being checked.
        const std::vector<std::pair<WStr, WStr>> want = {
            {u"SchemaVersion", u"1"},         {u"FileKind", u"Masterdata"},        {u"CargoKind", u"VAMO"},
            {u"PackingModel", u"UnitLoad"},   {u"SourceEdition", u"VAMO"},         {u"SourceAccount", account},
            {u"ArticlesSheet", u"产品表"},    {u"ContainersSheet", u"集装箱"},     {u"ReceiversSheet", u"收货方"},
            {u"ArticleIdentity", u"Art.id"},  {u"ContainerIdentity", u"Ctr.id"},
            {u"ReopenCargoSpecMode", u"SavedTabLocalOnDiff"},
        };
        // The whole manifest is compared at once.
        EXPECT_EQ(pairs, want) << wstrToUtf8(key);
        // Each role names a sheet of exactly that name.
        for (const auto& [role, sheet] : pairs) {
            // Applies to ArticlesSheet, ContainersSheet and ReceiversSheet. gort's articles sheet
            // name must therefore exist in its masterdata workbook too.
            if (role.ends_with(u"Sheet")) {
                EXPECT_GE(sheetNamed(key, sheet), 0) << wstrToUtf8(key) << " " << wstrToUtf8(role);
            }
        }
    }
}

// The container sheets of every edition, read by role.
TEST(BuiltinWorkbookContents, ContainerSheetsGiveEveryRoleItsColumnAndValidRows) {
    // One container sheet to check, with the header each role must resolve to.
    struct Case {
        WStr key;
        WStr sheet;
        std::vector<const char16_t*> want;  // the header of each role, null for none
    };
    // The 19 headers of the unit-load container sheet in role order. The null last entry means no
    // receivers column.
    const std::vector<const char16_t*> unitLoad = {
        u"型号",     u"中文名称", u"英文名称", u"内长",     u"内宽",     u"内高",     u"容积",
        u"角件长",   u"角件宽",   u"角件高",   u"封门区长", u"封门限宽", u"封门限高", u"长向裕度",
        u"宽向裕度", u"高向裕度", u"限重",     u"开关",     nullptr};
    // A copy for accounts whose containers list receivers; only the last role changes.
    std::vector<const char16_t*> withReceivers = unitLoad;
    withReceivers.back() = u"Rcv";
    // The G7 headers with unit suffixes, found by containment. "开关 Switch" satisfies the switch
    // role through "开关".
    const std::vector<const char16_t*> full = {u"ID",
                                               u"ShortName",
                                               u"FullName",
                                               u"Length/mm",
                                               u"Width/mm",
                                               u"Height/mm",
                                               u"Vol/m3",
                                               u"Corner fitting length/mm",
                                               u"Corner fitting width/mm",
                                               u"Corner fitting height/mm",
                                               u"Door frame depth/mm",
                                               u"DoorWidth/mm",
                                               u"DoorHeight/mm",
                                               u"Length margin/mm",
                                               u"Width margin/mm",
                                               u"Height margin/mm",
                                               u"MaxCargoWeight/kg",
                                               u"开关 Switch",
                                               nullptr};
    // The J7 pallet sheet fills only ID, short name, length, width, height and capacity. "中文名称"
    // serves as the short name.
    const std::vector<const char16_t*> pallets = {u"ID",      u"中文名称", nullptr, u"Length/mm", u"Width/mm",
                                                  u"Height/mm", nullptr,   nullptr, nullptr,      nullptr,
                                                  nullptr,    nullptr,     nullptr, nullptr,      nullptr,
                                                  nullptr,    u"MaxCargoWeight/kg", nullptr, nullptr};
    std::vector<Case> cases;
    for (const WStr& account : kUnitLoadAccounts) {
        // Only quav and benk list receivers beside their containers.
        const bool receivers = account == u"quav" || account == u"benk";
        cases.push_back({masterdataKey(account), u"集装箱", receivers ? withReceivers : unitLoad});
    }
    // The H7 headers in role order. An empty text marks a role the sheet lacks.
    const std::vector<const char16_t*> h7 = {
        u"型号",       u"",           u"",           u"内长/mm",    u"内宽/mm",   u"内高/mm",   u"",
        u"角件长/mm",  u"角件宽/mm",  u"角件高/mm",  u"门框前后长/mm", u"",        u"门框限高/mm", u"长向裕度/mm",
        u"宽向裕度/mm", u"高向裕度/mm", u"限重/kg",    u"",           u""};
    std::vector<const char16_t*> h7Want;
    // An empty literal's first character is the terminator, so it becomes null, meaning "expect no
    // column".
    for (const char16_t* header : h7) h7Want.push_back(*header ? header : nullptr);
    cases.push_back({u"data/h7/masterdata.xlsx", u"containers", h7Want});
    cases.push_back({u"data/g7/masterdata.xlsx", u"集装箱Container", full});
    cases.push_back({u"data/j7/pallets.xlsx", u"pallets", pallets});

    for (const Case& c : cases) {
        const std::string at = where(c.key, c.sheet);
        // Looks the sheet up by exact name, so a renamed sheet fails here.
        const int32_t index = sheetNamed(c.key, c.sheet);
        ASSERT_GE(index, 0) << at;
        Exl sheet(ExlRef(Books::pathOf(c.key), index));
        const Texts header = sheet.getTexts(0, 0);
        // c.want[i] relies on every want list having one entry per role.
        for (size_t i = 0; i < containerRoles().size(); ++i) {
            expectColumn(header, containerRoles()[i].headers, c.want[i], at + " role " + containerRoles()[i].name);
        }
        // Looks a role's column up again on each call. The result is -1 when the sheet lacks that
        // role.
        auto col = [&](size_t role) { return findColContaining(header, containerRoles()[role].headers); };
        // A missing role reads as 0. Example: a sheet without corner fittings passes the
        // corner-space check with zeros.
        auto value = [&](int32_t row, size_t role) { return col(role) < 0 ? 0 : sheet.getInt(row, col(role)); };

        // Every container row: its ID once, a usable inner space, a plausible
        // volume, a door no larger than the box and receivers of the account.
        std::set<WStr> ids;
        int32_t containers = 0;
        for (int32_t row = 1; sheet.hasData(row, 0); ++row) {
            const WStr id = sheet.getText(row, 0);
            // Rows whose first cell holds a comment marker are skipped and not counted as
            // containers.
            if (containsSub(id, u"注释") || containsSub(id, u"备注") || containsSub(id, u"Comment")) continue;
            ++containers;
            EXPECT_TRUE(ids.insert(id).second) << at << ": " << wstrToUtf8(id) << " twice";
            // Roles 3 to 5: inner length, width and height.
            const int32_t lz = value(row, 3), lx = value(row, 4), ly = value(row, 5);
            // Roles 7 to 9 are the corner fittings and role 10 is the door-frame depth, which
            // takes length at the door end.
            const int32_t dzNose = value(row, 7), dxNose = value(row, 8), dyNose = value(row, 9), dzDoor = value(row, 10);
            // Roles 13 to 15: the margins kept free along each dimension.
            const int32_t cz = value(row, 13), cx = value(row, 14), cy = value(row, 15);
            EXPECT_TRUE(lz > 0 && lx > 0 && ly > 0) << at << " " << wstrToUtf8(id);
            // Each margin must leave some inner space in its dimension.
            EXPECT_TRUE(cz < lz && cx < lx && cy < ly) << at << " " << wstrToUtf8(id);
            // Corner fittings stand on both sides of the width, hence the factor 2. Example:
            // length 12000 and margin 100 leave 11900, which must exceed corner 200 plus door 300.
            EXPECT_TRUE(dzNose + dzDoor < lz - cz && 2 * dxNose < lx - cx && dyNose < ly - cy) << at << " " << wstrToUtf8(id);
            if (col(11) >= 0) {
                // The door cannot be wider than the inner width.
                EXPECT_LE(value(row, 11), lx) << at << " " << wstrToUtf8(id) << ": door width";
            }
            if (col(12) >= 0) {
                // Nor taller than the inner height.
                EXPECT_LE(value(row, 12), ly) << at << " " << wstrToUtf8(id) << ": door height";
            }
            if (col(6) >= 0) {
                // The volume may differ from L × W × H by up to 0.1 m³. Example: 5898 × 2352 ×
                // 2393 mm gives about 33.2 m³.
                EXPECT_NEAR(sheet.getNumber(row, col(6)), double(lz) * lx * ly / 1e9, 0.1) << at << " " << wstrToUtf8(id);
            }
            // Role 16, the weight limit, must be positive on every row, including pallets.
            EXPECT_GT(value(row, 16), 0) << at << " " << wstrToUtf8(id) << ": weight limit";
            if (col(18) >= 0) {
                // The receivers sheet is reopened for each container row that has receivers.
                const int32_t receivers = sheetNamed(c.key, u"收货方");
                ASSERT_GE(receivers, 0);
                Exl rcv(ExlRef(Books::pathOf(c.key), receivers));
                std::set<WStr> known;
                // The known receiver names are column 0 of the receivers sheet, from row 1 on.
                for (int32_t r = 1; rcv.hasData(r, 0); ++r) known.insert(rcv.getText(r, 0));
                // Receivers run from the receivers column rightward until the first cell without
                // data.
                for (int32_t k = col(18); sheet.hasData(row, k); ++k) {
                    EXPECT_TRUE(known.count(sheet.getText(row, k))) << at << ": receiver " << wstrToUtf8(sheet.getText(row, k));
                }
            }
        }
        // At least three container rows, not counting comment rows.
        EXPECT_GE(containers, 3) << at;
    }
}

// Checks each account's receivers sheet: its exact headers, its unique receiver names and the
// fixed routes some accounts load.
TEST(BuiltinWorkbookContents, ReceiverSheetsHoldTheExactHeadersAndTheFixedRoutes) {
    for (const WStr& account : kUnitLoadAccounts) {
        const WStr key = masterdataKey(account);
        const int32_t index = sheetNamed(key, u"收货方");
        ASSERT_GE(index, 0) << wstrToUtf8(key);
        Exl sheet(ExlRef(Books::pathOf(key), index));
        // Read by exact headers; the receiver name keys the rows in column 0.
        EXPECT_EQ(sheet.findColumn(u"Rcv"), 0) << wstrToUtf8(key);
        // Only the presence is tested here. The column index is dereferenced in the loop below.
        EXPECT_TRUE(sheet.findColumn(u"限重")) << wstrToUtf8(key);
        EXPECT_TRUE(sheet.findColumn(u"R_Cty")) << wstrToUtf8(key);
        std::set<WStr> names;
        for (int32_t row = 1; sheet.hasData(row, 0); ++row) {
            EXPECT_TRUE(names.insert(sheet.getText(row, 0)).second) << wstrToUtf8(key);
            // Every receiver must have a positive weight limit.
            EXPECT_GT(sheet.getInt(row, *sheet.findColumn(u"限重")), 0) << wstrToUtf8(key);
            // Each country code must be exactly two characters.
            EXPECT_EQ(sheet.getText(row, *sheet.findColumn(u"R_Cty")).size(), 2u) << wstrToUtf8(key);
        }
        // At least two distinct receivers, since every row adds one name and duplicates fail
        // above.
        EXPECT_GE(names.size(), 2u) << wstrToUtf8(key);
        // benk and gort load two fixed milk runs of these receivers.
        if (account == u"benk" || account == u"gort") {
            // These four names must all be receivers of benk and gort.
            for (const char16_t* name : {u"258-DT", u"319-DT", u"015-DT", u"017-CDC"}) {
                EXPECT_TRUE(names.count(name)) << wstrToUtf8(key) << " " << wstrToUtf8(name);
            }
        }
    }
}

// Checks that each quav milk-run row is a usable loading order of known receivers.
TEST(BuiltinWorkbookContents, QuavMilkRunsAreValidLoadingOrders) {
    const WStr key = masterdataKey(u"quav");
    // The names every route cell must come from.
    Exl receivers(ExlRef(Books::pathOf(key), sheetNamed(key, u"收货方")));
    std::set<WStr> known;
    for (int32_t row = 1; receivers.hasData(row, 0); ++row) known.insert(receivers.getText(row, 0));

    // The milk-run sheet, where each row is one route.
    Exl sheet(ExlRef(Books::pathOf(key), sheetNamed(key, u"Milkrun")));
    // Seven candidate section headers, so the check can see that a seventh one is absent.
    const Texts headers = {u"箱段 I（柜头）", u"箱段 II", u"箱段 III", u"箱段 IV", u"箱段 V", u"箱段 VI", u"箱段 VII"};
    int32_t sections = 0;
    while (sections < 7 && sheet.getText(0, sections) == headers[sections]) ++sections;
    // Exactly six sections. The seventh column must hold something other than "箱段 VII".
    EXPECT_EQ(sections, 6) << "sections I to VI; the filling instructions stand beside them";
    std::set<std::set<WStr>> routes;
    int32_t row = 1;
    // Routes end at the first row whose column-0 cell is empty.
    for (; !sheet.isEmpty(row, 0); ++row) {
        std::set<WStr> route;
        int32_t n = 0;
        // Reads one route's receivers left to right. It stops at the first empty cell or at the
        // last section.
        for (; n < sections && !sheet.isEmpty(row, n); ++n) {
            const WStr name = sheet.getText(row, n);
            EXPECT_TRUE(known.count(name)) << "row " << row << ": " << wstrToUtf8(name);
            EXPECT_TRUE(route.insert(name).second) << "row " << row << ": " << wstrToUtf8(name) << " twice";
        }
        // After the first empty cell, the rest of the sections must be empty too: no gaps.
        for (int32_t k = n; k < sections; ++k) EXPECT_TRUE(sheet.isEmpty(row, k)) << "row " << row << ": a gap";
        // A route needs at least two receivers.
        EXPECT_GE(n, 2) << "row " << row;
        // A set of sets, so the same receivers in another order count as a repeated route.
        EXPECT_TRUE(routes.insert(route).second) << "row " << row << ": the same receivers as an earlier route";
    }
    // Here `row` is the first empty row, so 54 means routes in rows 1 to 53.
    EXPECT_EQ(row, 54) << "53 routes";
}

// Checks that each account's gap-fill sheets are found by header cells and list at least two
// entries with positive sizes.
TEST(BuiltinWorkbookContents, GapFillSheetsAreFoundByTheirHeaderCells) {
    for (const WStr& account : kUnitLoadAccounts) {
        // Both sheets are taken from the account's masterdata workbook.
        const WStr key = masterdataKey(account);
        struct Sheet {
            const char16_t* name;
            Texts headers;
        };
        // The honeycomb sheet adds "厚" to the ID, length and width headers of the air-bag sheet.
        for (const Sheet& s : {Sheet{u"充气袋", {u"ID", u"长", u"宽"}}, Sheet{u"蜂窝块", {u"ID", u"长", u"宽", u"厚"}}}) {
            const std::string at = where(key, s.name);
            // Opens the sheet by its name, not by index.
            Exl sheet(ExlRef::fromSheetName(Books::pathOf(key), s.name));
            // A sheet that cannot be opened ends the whole test.
            ASSERT_TRUE(sheet.isOpen()) << at;
            std::vector<ExlPos> cells;
            for (const WStr& h : s.headers) {
                // Each header cell is looked up with the 100, 100 bounds given. A header not found
                // is fatal.
                cells.push_back(sheet.findCell(h, 100, 100));
                ASSERT_FALSE(cells.back().isUnset()) << at << " " << wstrToUtf8(h);
            }
            std::set<int32_t> columns;
            for (const ExlPos& cell : cells) columns.insert(cell.col);
            // Two headers resolving to one column would make the sizes read wrong.
            EXPECT_EQ(columns.size(), cells.size()) << at << ": one column each";
            // Rows below the length header while the ID column has data; sizes in cm.
            int32_t entries = 0;
            // Entries start below the length header's row, not the ID header's row, and end where
            // the ID column has no data.
            for (int32_t row = cells[1].row + 1; sheet.hasData(row, cells[0].col); ++row, ++entries) {
                // Every size column after the ID must be positive on each entry row.
                for (size_t k = 1; k < cells.size(); ++k) EXPECT_GT(sheet.getShort(row, cells[k].col), 0) << at;
            }
            EXPECT_GE(entries, 2) << at;
        }
    }
}

// Checks the column headers and data rows of the H7 and G7 cargo sheets against the lists their
// readers use.
TEST(BuiltinWorkbookContents, H7AndG7CargoSheetsGiveEveryReaderItsColumn) {
    {
        const WStr key = u"data/h7/masterdata.xlsx";
        // The cargo sheet is sheet 0.
        Exl sheet(ExlRef(Books::pathOf(key), 0));
        const Texts header = sheet.getTexts(0, 0);
        const std::string at = where(key, sheet.currentSheetName());
        // The G7 name list must resolve to column 0 here, since rows are keyed by column 0.
        EXPECT_EQ(findColContaining(header, kG7NameHeaders), 0) << at << ": the name is column 0";
        // kArtNameHeaders resolves to "货名" here.
        expectColumn(header, kArtNameHeaders, u"货名", at);
        expectColumn(header, kUlLengthHeaders, u"长/mm", at);
        expectColumn(header, kUlWidthHeaders, u"宽/mm", at);
        expectColumn(header, kUlHeightHeaders, u"高/mm", at);
        expectColumn(header, kUlWeightHeaders, u"质量/kg", at);
        expectColumn(header, kUlCapacityHeaders, u"承重/kg", at);
        std::set<WStr> names;
        for (int32_t row = 1; sheet.hasData(row, 0); ++row) {
            EXPECT_TRUE(names.insert(sheet.getText(row, 0)).second) << at;
            // Columns 1 to 5 must hold positive numbers on every row.
            for (int32_t col = 1; col <= 5; ++col) EXPECT_GT(sheet.getNumber(row, col), 0) << at << " row " << row;
        }
        // At least four distinct cargo names.
        EXPECT_GE(names.size(), 4u) << at;
    }
    {
        const WStr key = u"data/g7/masterdata.xlsx";
        // G7's cargo sheet is also sheet 0.
        Exl sheet(ExlRef(Books::pathOf(key), 0));
        const Texts header = sheet.getTexts(0, 0);
        const std::string at = where(key, sheet.currentSheetName());
        // Resolves to "Name", so no header to its left contains "名", "Name" or "name".
        expectColumn(header, kG7NameHeaders, u"Name", at);
        expectColumn(header, kG7LengthHeaders, u"Length/mm", at);
        expectColumn(header, kG7WidthHeaders, u"Width/mm", at);
        expectColumn(header, kG7HeightHeaders, u"Height/mm", at);
        expectColumn(header, kUprightHeaders, u"Upright", at);
        // Weight and heavy-first are found by exact header texts.
        ASSERT_TRUE(sheet.findColumnAny(kG7WeightHeaders)) << at;
        // The column found must hold exactly "Weight/kg".
        EXPECT_EQ(header[*sheet.findColumnAny(kG7WeightHeaders)], u"Weight/kg") << at;
        ASSERT_TRUE(sheet.findColumnAny(kHeavyFirstHeaders)) << at;
        // The upright column is found by containment, the heavy-first column by exact text. Both
        // must hold flags.
        const int32_t upright = findColContaining(header, kUprightHeaders);
        const int32_t heavy = *sheet.findColumnAny(kHeavyFirstHeaders);
        std::set<WStr> names;
        for (int32_t row = 1; sheet.hasData(row, 0); ++row) {
            EXPECT_TRUE(names.insert(sheet.getText(row, 0)).second) << at;
            // Columns 1 to 4 must hold positive numbers on every row.
            for (int32_t col = 1; col <= 4; ++col) EXPECT_GT(sheet.getNumber(row, col), 0) << at << " row " << row;
            for (int32_t col : {upright, heavy}) {
                const WStr flag = sheet.getText(row, col);
                // Flags are compared as text and are case-sensitive.
                EXPECT_TRUE(flag == u"YES" || flag == u"NO") << at << " row " << row;
            }
        }
        // At least four distinct cargo names.
        EXPECT_GE(names.size(), 4u) << at;
    }
}

// Checks that the H7 and G7 masterdata workbooks carry exactly the saved manifests and sheet
// order.
TEST(BuiltinWorkbookContents, H7AndG7MasterdataManifestsAreTheSavedOnes) {
    struct Case {
        WStr key;
        std::vector<std::pair<WStr, WStr>> pairs;
    };
    // Each manifest's pairs in saved order. The checks below take the sheet names from positions 5
    // and 6.
    const Case cases[] = {
        {u"data/h7/masterdata.xlsx",
         {{u"SchemaVersion", u"1"},
          {u"FileKind", u"Masterdata"},
          {u"CargoKind", u"H7"},
          {u"PackingModel", u"UnitLoad"},
          {u"SourceEdition", u"H7"},
          {u"CargosSheet", u"cargos"},
          {u"ContainersSheet", u"containers"},
          {u"ArticleIdentity", u"Art.id"},
          {u"ContainerIdentity", u"Ctr.id"}}},
        {u"data/g7/masterdata.xlsx",
         {{u"SchemaVersion", u"1"},
          {u"FileKind", u"Masterdata"},
          {u"CargoKind", u"G7"},
          {u"PackingModel", u"LooseCargo"},
          {u"SourceEdition", u"G7"},
          {u"CargosSheet", u"货物Cargo"},
          {u"ContainersSheet", u"集装箱Container"},
          {u"ArticleIdentity", u"Art.id"},
          {u"ContainerIdentity", u"Ctr.id"},
          {u"CargoSpec", u"LwhWtQu"},
          {u"WeightPolicy", u"Optional"},
          {u"LengthUnit", u"mm"},
          {u"LengthQuantization", u"CanonicalMmV1"}}},
    };
    for (const Case& c : cases) {
        Exl book(ExlRef(Books::pathOf(c.key), 0));
        // The first two sheets are the data sheets the shape rules name.
        ASSERT_EQ(book.sheetCount(), 3) << wstrToUtf8(c.key);
        // pairs[5] is CargosSheet, so reordering a case list would break this check.
        EXPECT_EQ(book.sheetName(0), c.pairs[5].second) << wstrToUtf8(c.key);
        // pairs[6] is ContainersSheet.
        EXPECT_EQ(book.sheetName(1), c.pairs[6].second) << wstrToUtf8(c.key);
        // Selecting sheet 2 makes the reads below come from the manifest.
        book.selectSheetIndex(2);
        EXPECT_EQ(book.currentSheetName(), u"_mrwd_meta");
        EXPECT_EQ(book.getText(0, 0), u"Mrwd File Manifest");
        std::vector<std::pair<WStr, WStr>> pairs;
        // Reads the pairs until the first empty key cell, as for the unit-load manifests.
        for (int32_t row = 1; !book.isEmpty(row, 0); ++row) pairs.emplace_back(book.getText(row, 0), book.getText(row, 1));
        // Compared as an ordered vector, so order, count and values must all match.
        EXPECT_EQ(pairs, c.pairs) << wstrToUtf8(c.key);
    }
}

// Checks that the J7 Skus sheet gives each reader list its column and holds valid, unique rows.
TEST(BuiltinWorkbookContents, J7SkusAndPalletsGiveEveryReaderItsColumn) {
    const WStr key = u"data/j7/cargos.xlsx";
    Exl sheet(ExlRef(Books::pathOf(key), 0));
    // The Skus sheet must come first in its workbook.
    ASSERT_EQ(sheet.currentSheetName(), u"Skus");
    const Texts header = sheet.getTexts(0, 0);
    const std::string at = where(key, u"Skus");
    // Several readers' lists are checked against the same header. The unit-load length lists must
    // land on "Length/mm" even though "长" is among their texts.
    const std::pair<const Texts*, const char16_t*> columns[] = {
        {&kSkuSeqHeaders, u"序号"},           {&kSkuFullHeaders, u"产品名称"},     {&kSkuShortHeaders, u"中文简称"},
        {&kSkuLengthHeaders, u"Length/mm"},   {&kSkuWidthHeaders, u"Width/mm"},    {&kSkuHeightHeaders, u"Height/mm"},
        {&kSkuWeightHeaders, u"Weight/g"},    {&kUprightHeaders, u"Upright"},      {&kArtNameHeaders, u"产品名称"},
        {&kUnitLengthHeaders, u"Length/mm"},  {&kUnitWidthHeaders, u"Width/mm"},   {&kUnitHeightHeaders, u"Height/mm"},
        {&kUlLengthHeaders, u"Length/mm"},    {&kUlWidthHeaders, u"Width/mm"},     {&kUlHeightHeaders, u"Height/mm"},
    };
    // Each list must resolve to exactly its paired header.
    for (const auto& [accepted, want] : columns) expectColumn(header, *accepted, want, at);
    const int32_t full = findColContaining(header, kSkuFullHeaders);
    const int32_t shortName = findColContaining(header, kSkuShortHeaders);
    std::set<WStr> fullNames, shortNames;
    // Rows are walked by the full-name column rather than column 0.
    for (int32_t row = 1; sheet.hasData(row, full); ++row) {
        // Column 0 ends the article sheet's data for the boot check.
        EXPECT_TRUE(sheet.hasData(row, 0)) << at << " row " << row;
        // Full names must be unique across rows.
        EXPECT_TRUE(fullNames.insert(sheet.getText(row, full)).second) << at;
        // Short names must be unique across rows.
        EXPECT_TRUE(shortNames.insert(sheet.getText(row, shortName)).second) << at;
        // The three sizes and the weight in grams must be positive whole numbers.
        for (const Texts* size : {&kSkuLengthHeaders, &kSkuWidthHeaders, &kSkuHeightHeaders, &kSkuWeightHeaders}) {
            EXPECT_GT(sheet.getInt(row, findColContaining(header, *size)), 0) << at << " row " << row;
        }
    }
    // At least four SKUs.
    EXPECT_GE(fullNames.size(), 4u) << at;
}

// ---- Templates -------------------------------------------------------------------

const std::vector<WStr> kShipmentTemplates = {
    u"data/forp/cn.qp.xlsx",  u"data/gort/cn.qp.xlsx", u"data/vost/cn.qp.xlsx", u"data/rupa/cn.qp.xlsx",
    u"data/vamo0/cn.qp.xlsx", u"data/quav/LoadPlan.xlsx", u"data/quav/\u88c5\u7bb1\u56fe.xlsx",
    u"data/wadu/cn.qp.xlsx",  u"data/nirk/cn.qp.xlsx", u"data/benk/cn.qp.xlsx", u"data/pelv/cn.qp.xlsx",
    u"data/gwem/cn.qp.xlsx",  u"data/h7/template.mrwd.xlsx", u"data/j7/template.j7.xlsx"};

// Checks each shipment template's sheets, label cells, table anchor, style row and free area.
TEST(BuiltinWorkbookContents, ShipmentTemplatesCarryTheLabelsTheLoadPlanWritesBeside) {
    // The header fields and the load figures go into the cell right of the
    // first cell (row by row) that contains their label.
    const Texts labels = {u"发票号", u"客户单号", u"船公司", u"批次号", u"出单人", u"复核人", u"提单号", u"箱号",
                          u"铅封号", u"发货周",   u"发货日", u"目的港", u"体",     u"件",     u"重"};
    for (const WStr& key : kShipmentTemplates) {
        // The J7 template follows the H7 layout.
        const bool h7 = key.starts_with(u"data/h7/") || key.starts_with(u"data/j7/");
        Exl sheet(ExlRef(Books::pathOf(key), 0));
        // The template must open with a writer, since the load plan writes into it.
        ASSERT_TRUE(sheet.isOpen() && sheet.hasWriter()) << wstrToUtf8(key);
        EXPECT_EQ(sheet.currentSheetName(), u"装箱图") << wstrToUtf8(key);
        // The sheet names and their order must match exactly.
        const Texts sheets = h7 ? Texts{u"装箱图", u"数据"} : Texts{u"装箱图", u"data", u"artnos", u"orders"};
        ASSERT_EQ(sheet.sheetCount(), static_cast<int32_t>(sheets.size())) << wstrToUtf8(key);
        for (int32_t i = 0; i < sheet.sheetCount(); ++i) EXPECT_EQ(sheet.sheetName(i), sheets[i]) << wstrToUtf8(key);

        // The first table row: the product placeholder row of H7, else two
        // rows below "制单人"; both templates keep "制单人" two rows above it.
        const ExlPos table = h7 ? ExlPos(3, 1) : ExlPos(13, 1);
        // Label cells already taken, to detect two fields sharing one cell.
        std::set<std::pair<int32_t, int32_t>> used;
        for (const WStr& label : labels) {
            const std::string at = wstrToUtf8(key) + " label " + wstrToUtf8(label);
            // Looked up by containment. One-character labels such as "体", "件" and "重" match any
            // cell holding that character.
            const ExlPos cell = sheet.findCell(label, 100, 100);
            ASSERT_FALSE(cell.isUnset()) << at;
            // A label cell of the header block ("...：" or "...:"; the ship
            // date label alone), its value cell free, within rows 0 to 12 and
            // columns 0 to 10, never in the title cell or the table's columns
            // from its first row on, and no two fields in one cell.
            const WStr text = sheet.getText(cell.row, cell.col);
            // Only the ship-date label must read exactly "发货日".
            if (label == u"发货日") {
                EXPECT_EQ(text, u"发货日") << at;
            } else {
                // Either a full-width or an ASCII colon ends a label.
                EXPECT_TRUE(text.ends_with(u"：") || text.ends_with(u":")) << at << " found " << wstrToUtf8(text);
            }
            // Within rows 0 to 12 and columns 0 to 10, and never cell (0, 0).
            EXPECT_TRUE(cell.row <= 12 && cell.col <= 10 && !(cell.row == 0 && cell.col == 0)) << at;
            // Must not fall in table columns 1 to 4 from the first table row down.
            EXPECT_FALSE(cell.row >= table.row && cell.col >= 1 && cell.col <= 4) << at;
            if (!h7) {
                // The non-H7 templates put every label in rows 2 to 9, in column 1 or 3.
                EXPECT_TRUE(cell.row >= 2 && cell.row <= 9 && (cell.col == 1 || cell.col == 3)) << at;
            }
            // The value is written right of the label, so that cell must start empty.
            EXPECT_TRUE(sheet.isEmpty(cell.row, cell.col + 1)) << at;
            // Fails when a label resolves to a cell another label already took.
            EXPECT_TRUE(used.insert({cell.row, cell.col}).second) << at << ": shares its cell with another field";
        }
        // Reopening a shipment finds its ship date by the whole text.
        EXPECT_FALSE(sheet.findCellExact(u"发货日", 100, 100).isUnset()) << wstrToUtf8(key);

        if (h7) {
            for (const Texts& product : {Texts{u"产品名称"}, Texts{u"Cargo", u"Product"}}) {
                // Both product texts must be found within the 30, 10 bounds given, and at the
                // table cell itself.
                EXPECT_EQ(sheet.findCellAny(product, 30, 10), table) << wstrToUtf8(key);
            }
        }
        // "制单人" fixes the table position.
        const ExlPos preparedBy = sheet.findCell(u"制单人", 100, 100);
        // Example: "制单人" in row 11 puts the table at (13, 1), as the non-H7 templates require.
        EXPECT_EQ(ExlPos(preparedBy.row + 2, 1), table) << wstrToUtf8(key);
        // Row 13 carries the table styles that rows moved to page 2 take on;
        // rows 44 to 52 are free for the share QR symbol.
        for (int32_t col = 1; col <= 4; ++col) EXPECT_NE(sheet.cellStyle(13, col).styleIndex, 0) << wstrToUtf8(key);
        // Rows 44 to 52 in columns 1 to 4 must be empty.
        for (int32_t row = 44; row <= 52; ++row) {
            for (int32_t col = 1; col <= 4; ++col) EXPECT_TRUE(sheet.isEmpty(row, col)) << wstrToUtf8(key);
        }
        if (!h7) {
            // Saved orders are recognised by data in A2 of "orders".
            sheet.selectSheet(u"orders");
            // So the template itself must leave that cell empty.
            EXPECT_TRUE(sheet.isEmpty(1, 0)) << wstrToUtf8(key);
        }
    }
}

// Checks that each shipment-plan template has its two empty article rows and the cells whose
// styles are copied.
TEST(BuiltinWorkbookContents, ShipmentPlanTemplatesHaveTwoArticleRowsAndTheStyleCells) {
    // Each literal is copied into a WStr for the loop body.
    for (const WStr key : {u"data/forp/DispatchPlan.xlsx", u"data/gort/DispatchPlan.xlsx",
                            u"data/vamo0/DispatchPlan.xlsx", u"data/quav/DispatchPlan.xlsx", u"data/wadu/tplan.xlsx",
                            u"data/nirk/DispatchPlan.xlsx", u"data/benk/DispatchPlan.xlsx",
                            u"data/pelv/DispatchPlan.xlsx"}) {
        const std::string at = wstrToUtf8(key);
        Exl sheet(ExlRef(Books::pathOf(key), 0));
        // The template must open with a writer.
        ASSERT_TRUE(sheet.isOpen() && sheet.hasWriter()) << at;
        // Row 1 holds the headers, starting at column 1.
        EXPECT_EQ(sheet.getText(1, 1), u"货号") << at;
        EXPECT_EQ(sheet.getText(1, 2), u"中文简称") << at;
        // Article rows 2 and 3 (more are inserted at row 2), then the
        // receiver row and its figures' labels below.
        for (int32_t row : {2, 3}) {
            // Article rows 2 and 3, columns 1 to 4, must be empty.
            for (int32_t col = 1; col <= 4; ++col) EXPECT_TRUE(sheet.isEmpty(row, col)) << at;
        }
        // The receiver label sits right below the two article rows.
        EXPECT_EQ(sheet.getText(4, 1), u"收货方") << at;
        // The styles the writer copies: S43, S32 and S31.
        for (const ExlPos& cell : {ExlPos(4, 3), ExlPos(3, 2), ExlPos(3, 1)}) {
            // Each of these cells must carry a non-default style index for the writer to copy.
            EXPECT_NE(sheet.cellStyle(cell.row, cell.col).styleIndex, 0) << at << " " << cell.row << "," << cell.col;
        }
    }
}

}  // namespace
