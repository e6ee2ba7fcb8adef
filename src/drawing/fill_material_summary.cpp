/*
 * Reads the fill-material sheet of each selected shipment workbook into a FillMaterialUsage, then
 * lays the usable ones side by side in a new summary workbook. For each path,
 * findFillMaterialSheet picks the sheet and readFillMaterialUsage walks its rows.
 * writeFillMaterialSummary merges the item lists in first-seen order and sorts honeycomb items by
 * their leading number. It then writes one row per (kind, item) with a count for each shipment and
 * a sum. Files with no sheet or no counts are listed below the table.
 */
#include "drawing/fill_material_summary.h"

#include <algorithm>
#include <climits>
#include <stdexcept>

#include "config/account_profile.h"
#include "core/num_max.h"
#include "core/text.h"
#include "session/replay_capture.h"
#include "workbook/exl.h"

namespace {

const WStr kAirbags = u"充气袋";
const WStr kHoneycombs = u"蜂窝块";
// Rows after this index are never read, so usage further down the sheet is ignored.
constexpr int32_t kLastUsageRow = 199;

// compare is clamped to the text's length, so a text shorter than the prefix just compares unequal
// and nothing throws.
bool startsWith(const WStr& text, const WStr& prefix) { return text.compare(0, prefix.size(), prefix) == 0; }

// Every failure leaves as std::runtime_error, with the UI-language message converted to UTF-8.
[[noreturn]] void fail(const WStr& message) { throw std::runtime_error(wstrToUtf8(message)); }

void addOnce(std::vector<WStr>& items, const WStr& item) {
    // The linear search keeps first-seen order, and that order becomes the summary's row order.
    if (std::find(items.begin(), items.end(), item) == items.end()) items.push_back(item);
}

// The count of a usage row: column 2, else the first positive of columns
// 1..4, else 0.
int32_t rowCount(const Exl& sheet, int32_t r) {
    // Example: columns 1..4 holding 0, -1, 3, 5 fail the column-2 test, and the loop returns 3
    // from column 3.
    const int32_t n = sheet.getInt(r, 2);
    if (n > 0) return n;
    for (int32_t c = 1; c <= 4; ++c)
        if (const int32_t m = sheet.getInt(r, c); m > 0) return m;
    return 0;
}

}  // namespace

WStr trimBlanks(const WStr& text) {
    // U+3000 is the ideographic space, which CJK cells often carry.
    const auto blank = [](char16_t c) { return c == u'\t' || c == u'\n' || c == u'\r' || c == u' ' || c == u'\u3000'; };
    size_t a = 0;
    size_t b = text.size();
    while (a < b && blank(text[a])) ++a;
    while (b > a && blank(text[b - 1])) --b;
    // An all-blank text ends with a == b and gives an empty string.
    return text.substr(a, b - a);
}

int32_t leadingNumber(const WStr& text) {
    size_t i = 0;
    while (i < text.size() && !(text[i] >= u'0' && text[i] <= u'9')) ++i;
    // Texts with no digit all get kNumMax, so the honeycomb sort orders them among themselves by
    // text.
    if (i == text.size()) return kNumMax;
    int64_t value = 0;
    // Only the first run is read: "12a34" gives 12 and "abc7" gives 7.
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
        // A run too long for 32 bits stays at the largest value.
        value = std::min<int64_t>(value * 10 + (text[i] - u'0'), INT32_MAX);
    }
    return static_cast<int32_t>(value);
}

WStr shipmentFileStem(const WStr& path) {
    // Both separators are accepted, so Windows and POSIX paths both work.
    const size_t slash = path.find_last_of(u"/\\");
    WStr name = slash == WStr::npos ? path : path.substr(slash + 1);
    // Example: "D:\x\ship.mrwd.xlsx" becomes "ship.mrwd.xlsx", then "ship.mrwd", then "ship". A
    // name without a dot stays whole.
    if (const size_t dot = name.rfind(u'.'); dot != WStr::npos) name.erase(dot);
    const WStr mrwd = u".mrwd";
    if (name.size() >= mrwd.size() && name.compare(name.size() - mrwd.size(), mrwd.size(), mrwd) == 0)
        name.erase(name.size() - mrwd.size());
    return name;
}

WStr stripFillSheetTitle(const WStr& text) {
    const WStr t = trimBlanks(text);
    // The prefix is matched after trimming and the remainder is trimmed again, so extra blanks on
    // either side of the suffix are dropped.
    for (const WStr& prefix : {WStr(u"充气袋蜂窝块图"), WStr(u"Load Plan for Dunnages and HoneyCombPanels")})
        if (startsWith(t, prefix)) return trimBlanks(t.substr(prefix.size()));
    return WStr();
}

std::optional<int32_t> findFillMaterialSheet(const Exl& book) {
    // An exact sheet name takes priority over the name search below; of several sheets with that
    // name, the first is used.
    for (const WStr& name : {WStr(u"充气袋和蜂窝块"), WStr(u"充气袋和蜂窝板")}) {
        const std::vector<int32_t> named = book.sheetsNamed(name);
        if (!named.empty()) return named.front();
    }
    const int32_t n = book.sheetCount();
    for (int32_t i = 0; i < n; ++i) {
        const WStr name = book.sheetName(i);
        // Fallback in sheet order; the first matching sheet wins.
        if (contains(name, kAirbags) && (contains(name, u"蜂窝块") || contains(name, u"蜂窝板"))) return i;
    }
    return std::nullopt;
}

WStr fillUsageLabel(Exl& book, const WStr& path, int32_t fillSheet) {
    // This leaves the book's selected sheet changed to whichever sheet was read last; an empty A1
    // on the data sheet falls through to the title.
    const std::vector<int32_t> data = book.sheetsNamed(u"data");
    if (!data.empty()) {
        book.selectSheetIndex(data.front());
        const WStr label = trimBlanks(book.getText(0, 0));
        if (!label.empty()) return label;
    }
    book.selectSheetIndex(fillSheet);
    const WStr title = stripFillSheetTitle(book.getText(0, 0));
    if (!title.empty()) return title;
    return shipmentFileStem(path);
}

FillMaterialUsage readFillMaterialUsage(const WStr& path, Exl& book, int32_t sheetIndex) {
    FillMaterialUsage usage;
    usage.label = fillUsageLabel(book, path, sheetIndex);
    // fillUsageLabel may have selected the data sheet, so the usage sheet must be selected again
    // before its rows are read.
    book.selectSheetIndex(sheetIndex);
    WStr kind;
    for (int32_t r = 0; r <= kLastUsageRow; ++r) {
        const WStr text = trimBlanks(book.getText(r, 0));
        // A heading row switches the current kind and is not counted itself; rows before the first
        // heading are skipped because kind is still empty.
        if (text == kAirbags || text == u"Dunnages") {
            kind = kAirbags;
            continue;
        }
        if (text == u"蜂窝块" || text == u"蜂窝板" || text == u"Honeycomb Panels") {
            kind = kHoneycombs;
            continue;
        }
        const int32_t count = rowCount(book, r);
        if (kind.empty() || text.empty() || count <= 0) continue;
        // Repeated item rows under one kind add up (3 and 4 give 7). The same name under both
        // kinds keeps separate counts.
        usage.counts[{kind, text}] += count;
        addOnce(kind == kAirbags ? usage.airbagItems : usage.honeycombItems, text);
    }
    return usage;
}

WStr writeFillMaterialSummary(const std::vector<WStr>& paths) {
    const bool zh = theAccountProfile.chineseUi;
    std::vector<FillMaterialUsage> usable;
    std::vector<WStr> airbags;
    std::vector<WStr> honeycombs;
    std::vector<WStr> skipped;
    for (const WStr& path : paths) {
        // Each input is captured before it is opened, so files that are later skipped are recorded
        // too.
        captureReplayInput(path, u"fill_material_summary_shipment");
        Exl book(ExlRef(path, 0));
        const std::optional<int32_t> sheet = book.isOpen() ? findFillMaterialSheet(book) : std::nullopt;
        if (!sheet) {
            skipped.push_back(path);
            continue;
        }
        FillMaterialUsage usage = readFillMaterialUsage(path, book, *sheet);
        // A sheet that is found but yields no positive count is treated like a missing one.
        if (usage.counts.empty()) {
            skipped.push_back(path);
            continue;
        }
        for (const WStr& item : usage.airbagItems) addOnce(airbags, item);
        for (const WStr& item : usage.honeycombItems) addOnce(honeycombs, item);
        usable.push_back(std::move(usage));
    }
    if (usable.empty()) {
        fail(zh ? WStr(u"没有在已选择文件中找到“充气袋和蜂窝块”用量数据。")
                : WStr(u"No airbag/honeycomb usage data was found in the selected files."));
    }
    // Sorting is numeric first, so "5 x" comes before "10 x" although text order alone would
    // reverse them. Airbag rows keep first-seen order.
    std::stable_sort(honeycombs.begin(), honeycombs.end(), [](const WStr& a, const WStr& b) {
        const int32_t na = leadingNumber(a);
        const int32_t nb = leadingNumber(b);
        return na != nb ? na < nb : a < b;
    });
    std::vector<std::pair<WStr, WStr>> rows;
    for (const WStr& item : airbags) rows.emplace_back(kAirbags, item);
    for (const WStr& item : honeycombs) rows.emplace_back(kHoneycombs, item);

    // No separator is inserted, so the file name is joined directly to outputDir as it is given.
    const WStr out = theAccountProfile.outputDir + u"填充物汇总.xlsx";
    if (!Exl::createNew(out, u"填充物汇总"))
        fail((zh ? WStr(u"创建填充物汇总失败：\n文件：") : WStr(u"Failed to create fill-material summary:\nFile: ")) + out);
    Exl summary(ExlRef(out, 0));
    // Shipments fill columns 1..k-1 and k is the sum column: three usable files give columns 1–3
    // and the sum in column 4.
    const int32_t k = static_cast<int32_t>(usable.size()) + 1;
    summary.setText(0, 0, u"填充物");
    for (int32_t i = 1; i < k; ++i) summary.setText(0, i, usable[static_cast<size_t>(i - 1)].label);
    summary.setText(0, k, u"合计");
    int32_t t = 0;
    for (const auto& key : rows) {
        ++t;
        // The row label is the kind followed directly by the item, with no separator.
        summary.setText(t, 0, key.first + key.second);
        int32_t sum = 0;
        for (int32_t i = 1; i < k; ++i) {
            const auto& counts = usable[static_cast<size_t>(i - 1)].counts;
            const auto it = counts.find(key);
            const int32_t n = it == counts.end() ? 0 : it->second;
            // A zero count leaves the cell blank, but the sum column is written on every row.
            if (n > 0) summary.setInt(t, i, n);
            sum += n;
        }
        summary.setInt(t, k, sum);
    }
    if (!skipped.empty()) {
        // This leaves one empty row between the table and the list of skipped files.
        t += 2;
        summary.setText(t, 0,
                        zh ? WStr(u"以下文件未找到可汇总的充气袋/蜂窝块数据：")
                           : WStr(u"Files skipped because no airbag/honeycomb usage data was found:"));
        for (const WStr& path : skipped) summary.setText(++t, 0, path);
    }
    summary.setColumnWidth(0, 18);
    for (int32_t c = 1; c <= k; ++c) summary.setColumnWidth(c, 14);
    if (!summary.save())
        fail((zh ? WStr(u"保存填充物汇总失败：\n文件：") : WStr(u"Failed to save fill-material summary:\nFile: ")) + out);
    // The output is captured only after a successful save.
    captureReplayOutput(out, u"fill_material_summary");
    return out;
}
