#include "shipfiles/wms_import.h"

#include <vector>

#include "core/date.h"
#include "masters/art_master.h"
#include "platform/console_log.h"
#include "workbook/exl.h"

std::map<int32_t, JnMap> theWeekPlan;

namespace {

// Labels are searched in rows and columns 0..100.
constexpr int32_t kLabelArea = 100;
// The article row scan ends at this many consecutive unknown columns.
constexpr int32_t kMissLimit = 1000;
// The shipment rows end at this many rows without a date near today.
constexpr int32_t kBadRowLimit = 20;
constexpr int32_t kCodeRow = 3;   // row 4
constexpr int32_t kStockRow = 4;  // row 5

// The article of a code text; -1 when the code names none.
int32_t articleOfCode(const WStr& code) {
    if (code.empty()) return -1;
    const int32_t ja = theArtMaster.indexOfCode(code);
    return ja >= 0 && static_cast<size_t>(ja) < theArtMaster.codeTexts.size() ? ja : -1;
}

int32_t piecesPerUnit(int32_t ja) {
    const std::vector<int32_t>& ncp = theArtMaster.ncpOfJa;
    return static_cast<size_t>(ja) < ncp.size() ? ncp[static_cast<size_t>(ja)] : 1;
}

JnMap unitsToPieces(const JnMap& units) {
    JnMap pieces;
    for (const auto& [ja, n] : units) pieces[ja] = n * piecesPerUnit(static_cast<int32_t>(ja));
    return pieces;
}

}  // namespace

void WMS::importWorkbook(const ExlRef& ref) {
    Exl book(ExlRef(ref.path, 0));
    const std::vector<int32_t> prePlans = book.sheetsNamed(u"预排计划");
    if (prePlans.empty()) {
        // Without the sheet there is no stock to take: the stock stays as it
        // was rather than turning into zeros.
        theConsoleLog.freshLine() << u"Warning: WMS import: no 预排计划 sheet in " << ref.path << u".\n";
        return;
    }
    book.selectSheetIndex(prePlans.front());
    readPrePlan(book);
    const int32_t n = book.sheetCount();
    for (int32_t i = 0; i < n; ++i) {
        if (book.sheetName(i).find(u"周计划") == WStr::npos) continue;
        book.selectSheetIndex(i);
        readWeekPlan(book);
    }
}

void WMS::readPrePlan(const Exl& sheet) {
    // Article columns: column -> article, ascending.
    std::vector<std::pair<int32_t, int32_t>> columns;
    int32_t misses = 0;
    for (int32_t c = 0; misses < kMissLimit; ++c) {
        const WStr code = sheet.getIntText(kCodeRow, c);
        const int32_t ja = articleOfCode(code);
        if (ja >= 0) {
            columns.emplace_back(c, ja);
            misses = 0;
            continue;
        }
        ++misses;
        if (sheet.getInt(kStockRow, c) > 0)
            theConsoleLog.freshLine() << u"Warning: WMS import: Invalid ArtNo " << code << u" has stock.\n";
    }

    ArticleVector stock = theArtMaster.zeroCounts;
    for (const auto& [c, ja] : columns) {
        if (static_cast<size_t>(ja) >= stock.size()) stock.resize(static_cast<size_t>(ja) + 1, 0);
        stock[static_cast<size_t>(ja)] = sheet.getInt(kStockRow, c) * piecesPerUnit(ja);
    }
    baseStock = std::move(stock);

    const ExlPos start = sheet.findCell(u"起始库存", kLabelArea, kLabelArea);
    firstDay = start.isUnset() ? 0 : sheet.getDate(start.row, start.col + 1);

    const ExlPos shipped = sheet.findCell(u"发货时间", kLabelArea, kLabelArea);
    if (shipped.isUnset()) return;
    std::map<int32_t, JnMap> units;
    // Without the start label no row below it can be read.
    int32_t bad = start.isUnset() ? kBadRowLimit : 0;
    for (int32_t r = start.row + 1; bad < kBadRowLimit; ++r) {
        const int32_t d = sheet.getDateMerged(r, shipped.col);
        if (!withinYearOfToday(d)) {
            ++bad;
            continue;
        }
        for (const auto& [c, ja] : columns) {
            const int32_t n = sheet.getInt(r, c);
            if (n != 0) units[d][static_cast<uint32_t>(ja)] += n;
        }
    }
    std::map<int32_t, JnMap> pieces;
    for (const auto& [d, m] : units) pieces[d] = unitsToPieces(m);
    ownOut = std::move(pieces);
}

void WMS::readWeekPlan(const Exl& sheet) {
    const ExlPos codes = sheet.findCell(u"物料编码", kLabelArea, kLabelArea);
    const ExlPos total = sheet.findCell(u"汇总", kLabelArea, kLabelArea);
    if (codes.isUnset() || total.isUnset()) return;
    const int32_t lastRow = 2 * theArtMaster.nArt - 1;  // rows 2 .. 2N, 1-based
    for (int32_t k = 1; k <= 6; ++k) {
        const int32_t col = total.col + k;
        const int32_t d = sheet.getDate(0, col);
        for (int32_t r = 1; r <= lastRow; ++r) {
            const int32_t ja = articleOfCode(sheet.getIntText(r, codes.col));
            if (ja < 0) continue;
            const int32_t n = sheet.getInt(r, col);
            if (n != 0) theWeekPlan[d][static_cast<uint32_t>(ja)] = n;
        }
    }
}
