/*
 * Writes the shipment plan workbook from the account's template. It fills one row per article and
 * one column per kind-2 page, in pagesOfKind order, with minus the units taken, receivers and load
 * figures. A totals column with averages follows, and the file is saved under a name carrying the
 * container count, average volume, average OTD and compute seconds, then recorded as replay
 * output. writeDayShipmentPlan runs the order log, this writer, the stock export, the day shipment
 * save and the K7 reset in that order. openPlanShipmentsFromToday reads each not-yet-read page the
 * inventory ledger lists from today on.
 */
#include "orders/plan/plan_workbook.h"

#include <stdexcept>
#include <utility>
#include <vector>

#include "config/account_profile.h"
#include "core/date.h"
#include "core/text.h"
#include "drawing/summary_texts.h"
#include "load/rcv_master.h"
#include "load/shipment_plan.h"
#include "masterdata/error_texts.h"
#include "masters/art_master.h"
#include "orders/inventory_ledger.h"
#include "orders/order_sheet.h"
#include "orders/stock_view.h"
#include "session/replay_capture.h"
#include "shipfiles/otd_texts.h"
#include "shipfiles/shipment_header.h"
#include "solver/k7dpp/k7_latch.h"
#include "workbook/builtin_workbooks.h"
#include "workbook/exl.h"

namespace {

// Column texts wider than this widen their column to 1.1 x their length.
constexpr size_t kNarrowText = 9;

// There are nine labels, for rows R+1 to R+9 in this order: total units, net volume, receiver port
// weight cap, cargo weight, weight fill rate, OTD, domestic/export, DateOrig range and container
// count.
const char16_t* const kRowLabels[] = {u"总件数", u"净体积",    u"收货方港口限重", u"货重",        u"重量装载率",
                                      u"OTD",    u"内销/外销", u"DateOrig 范围",  u"箱数合计"};

// "内销" or "外销" by the shipment's first receiver; empty when the account
// quav has no first receiver to look up (a shipment of no receiver).
WStr domesticText(const Shipment& s) {
    // Accounts other than quav always get "内销" whatever the receiver.
    if (!theAccountProfile.isQuav) return u"内销";
    const int32_t i = s.firstRcvIndex();
    // A receiver index outside the country list, including -1 for no receiver, gives empty text.
    if (i < 0 || static_cast<size_t>(i) >= theRcvMaster.countries.size()) return WStr();
    return theRcvMaster.qCountryCn(i) ? u"内销" : u"外销";
}

// The article count as int32, never negative.
int32_t articleCount() { return std::max<int32_t>(0, static_cast<int32_t>(theArtMaster.arts.size())); }

}  // namespace

WStr writeShipmentPlanTemplate(int64_t ms) {
    const WStr templatePath = resolveWorkbookTemplate(theAccountProfile.shipmentPlanTemplatePath);
    const ExlRef ref(templatePath, 0);
    // The template is recorded as replay input before the template check, so it is captured even
    // when the check throws.
    captureReplayInput(templatePath, u"shipment_plan_template");
    requireSaveTemplate(ref, u"发货计划模板", u"shipment plan template");
    Exl exl(ref);

    const int32_t n = articleCount();
    // Article rows occupy rows 2 to n+1, so R is the row right after the last article; with 5
    // articles that is rows 2 to 6 and R = 7.
    const int32_t R = n + 2;
    const int32_t day0 = today();

    exl.setText(0, 1, dayTextMDWeek(day0) + u" 排柜");
    // The styles are read from the template's own cells before any rows are inserted, while those
    // cells are still at their template positions.
    ExlStyle s43 = exl.cellStyle(4, 3);
    exlCenterAlign(s43);
    s43.alignOverIndex = true;
    const ExlStyle s32 = exl.cellStyle(3, 2);
    const ExlStyle s31 = exl.cellStyle(3, 1);
    // Rows are inserted only with more than 2 articles: n - 1 rows at row 2; with 0 to 2 articles
    // the template's rows are used as they are.
    if (n > 2) exl.insertRows(2, n - 1);
    for (int32_t a = 0; a < n; ++a) {
        exl.setTextStyled(a + 2, 1, intTextI32(a, false, 1), s43);
        exl.setTextStyled(a + 2, 2, theArtMaster.arts[static_cast<size_t>(a)].shortName, s43);
    }

    std::vector<int64_t> totals(static_cast<size_t>(n), 0);
    // Marks the columns widened for long receiver text, so the later default width of 8 does not
    // overwrite them.
    std::vector<bool> widened;
    int32_t k = 0;
    int64_t sumVolume = 0;
    double sumWeightRate = 0;
    double sumOtd = 0;
    // c is raised before use, so the first container lands in column 3 and L stays 2 when there
    // are no pages.
    int32_t c = 2;
    for (auto& [day, pages] : pagesOfKind(2))
        for (auto& [id, s] : pages) {
            ++c;
            ++k;
            const CtrLoad& load = s.load;
            exl.setTextStyled(1, c, s.title(), s43);
            int64_t units = 0;
            // units counts every article, but only article indexes below n get a cell and a total;
            // cells show the count negated and stay empty for 0.
            for (const auto& [ja, count] : ncpByJa(load)) {
                units += count;
                if (ja >= static_cast<uint32_t>(n)) continue;
                exl.setNonZeroStyled(static_cast<int32_t>(ja) + 2, c, -count, s32);
                totals[ja] += count;
            }
            const WStr receivers = s.rcvListText();
            exl.setTextStyled(R, c, receivers, s43);
            widened.resize(static_cast<size_t>(c) + 1, false);
            // Wide receiver text widens the column; 20 characters give a width of 22.
            if (receivers.size() > kNarrowText) {
                exl.setColumnWidth(c, 1.1 * static_cast<double>(receivers.size()));
                widened[static_cast<size_t>(c)] = true;
            }
            // The labels go into the same cells for every column, so they are written only when at
            // least one page exists.
            for (int32_t i = 0; i < 9; ++i) {
                exl.setTextStyled(R + 1 + i, 1, kRowLabels[i], s43);
                exl.merge(R + 1 + i, R + 1 + i, 1, 2);
            }
            exl.setInt(R + 1, c, static_cast<int32_t>(units));
            exl.applyStyle(R + 1, c, s32);
            exl.setTextStyled(R + 2, c, volumeRow(load, theAccountProfile.artVolumeMode).value, s32);
            exl.setTextStyled(R + 3, c, rcvWeightCapRow(load).value, s32);
            exl.setTextStyled(R + 4, c, weightRow(load, theAccountProfile.artWeightMode).value, s32);
            exl.setTextStyled(R + 5, c, weightFillRateRow(load, theAccountProfile.artWeightMode).value, s32);
            const float otd = otdOnShipDay(s);
            exl.setTextStyled(R + 6, c, pctText(otd, 2, 0), s32);
            exl.setTextStyled(R + 7, c, domesticText(s), s43);
            exl.setTextStyled(R + 8, c, orderDateRangeText(s), s43);
            // k is the running container number, starting at 1.
            exl.setInt(R + 9, c, k);
            exl.applyStyle(R + 9, c, s32);
            exl.setInt(R + 14, c, s.planIndex + 1);
            exl.applyStyle(R + 14, c, s32);
            // The average volume uses loadedVolume with mode 1, not the account volume mode the
            // column's own row uses.
            sumVolume += loadedVolume(load, 1);
            sumWeightRate += load.weightFillRate(1);
            sumOtd += otd;
        }

    const int32_t L = c;
    widened.resize(static_cast<size_t>(L) + 1, false);
    // Every unwidened column from 1 to L, including the article index and name columns, gets width
    // 8.
    for (int32_t col = 1; col <= L; ++col)
        if (!widened[static_cast<size_t>(col)]) exl.setColumnWidth(col, 8);
    // Column L+1 is left empty as a gap before the totals column L+2.
    exl.setColumnWidth(L + 2, 15);
    exl.setTextStyled(1, L + 2, u"件数（发货合计）", s43);
    int64_t allUnits = 0;
    for (int32_t a = 0; a < n; ++a) {
        const int64_t t = totals[static_cast<size_t>(a)];
        allUnits += t;
        exl.setNonZeroStyled(a + 2, L + 2, static_cast<int32_t>(t), s32);
        // Articles that no container takes have their rows hidden.
        if (t == 0) exl.hideRow(a + 2, true);
    }

    // With no containers all three averages are 0 instead of a division by zero; the volume
    // average is truncated by integer division.
    const int64_t avgVolume = k > 0 ? sumVolume / k : 0;
    const float avgWeightRate = k > 0 ? static_cast<float>(sumWeightRate / k) : 0.0f;
    const float avgOtd = k > 0 ? static_cast<float>(sumOtd / k) : 0.0f;
    exl.setInt(R + 1, L + 2, static_cast<int32_t>(allUnits));
    exl.applyStyle(R + 1, L + 2, s32);
    exl.setTextStyled(R + 1, L + 3, u"<-件数总计", s31);
    exl.setTextStyled(R + 2, L + 2, m3Text(avgVolume, 1) + u" m3", s32);
    exl.setTextStyled(R + 2, L + 3, u"<-平均净体积", s31);
    exl.setTextStyled(R + 5, L + 2, pctText(avgWeightRate, 1, 0), s32);
    exl.setTextStyled(R + 5, L + 3, u"<-平均重量装载率", s31);
    exl.setTextStyled(R + 6, L + 2, pctText(avgOtd, 2, 0), s32);
    exl.setTextStyled(R + 6, L + 3, u"<-平均OTD", s31);
    // Row R+9 of the totals column is only styled; no value is written there.
    exl.applyStyle(R + 9, L + 2, s43);

    exl.setText(R + 11, 1, u"排柜日期：" + dayTextMDWeek(day0));
    if (ms > 0) {
        // For ms = 125000 this gives minutes = 2 and seconds = 125 - 120 = 5.
        const int64_t minutes = ms / 60000;
        const int64_t seconds = ms / 1000 - minutes * 60;
        exl.setText(R + 12, 1,
                    u"计算时长：" + intText64(minutes, true, 1) + u":" + intText64(seconds, true, 1));
    }

    const WStr base = theAccountProfile.outputDir + u"发货计划 柜数-" + intText(k, false, 0) + u" 平均净体积-" +
                      m3Text(avgVolume, 1) + u" 平均OTD-" + pctText(avgOtd, 2, 0) + u" 计算时长-" +
                      intText64(ms / 1000, true, 1) + u"sec";
    // The returned and reported path adds the template's extension to the base name passed to
    // saveAs.
    const WStr path = base + u"." + extAfterLastDot(templatePath);
    // On failure nothing is recorded as replay output, and the message is in the UI language.
    if (!exl.saveAs(base)) {
        if (theAccountProfile.chineseUi) throw std::runtime_error(wstrToUtf8(u"保存发货计划失败：\n文件：" + path));
        throw std::runtime_error(wstrToUtf8(u"Failed to save shipment plan:\nFile: " + path));
    }
    captureReplayOutput(path, u"shipment_plan");
    return path;
}

// Both this loop and the writer walk pagesOfKind(2), so the order-log columns line up with the
// workbook's container columns.
WStr writeDayShipmentPlan(int64_t ms) {
    std::vector<WStr> titles;
    std::vector<std::vector<std::pair<uint32_t, int32_t>>> rowLists;
    for (auto& [day, pages] : pagesOfKind(2))
        for (auto& [id, s] : pages) {
            titles.push_back(s.title());
            std::vector<std::pair<uint32_t, int32_t>> rows;
            for (const auto& [row, qty] : s.load.loadedJos()) rows.emplace_back(static_cast<uint32_t>(row), qty);
            rowLists.push_back(std::move(rows));
        }
    // The order log is written before the workbook, so it stays written even when the writer
    // throws.
    thePlanOrderSheet.Log(titles, rowLists);
    const WStr path = writeShipmentPlanTemplate(ms);
    if (theAccountProfile.qInventoryConstraint) exportStockView(theWMS, titles);
    const AccountProfile& p = theAccountProfile;
    if (p.isForp || p.isBenk || p.isWadu || p.isRupa || p.isVost) saveDayShipments();
    // Not reached when the writer throws, so the K7 statistics are then kept.
    K7ResetStats();
    return path;
}

void openPlanShipmentsFromToday() {
    const int32_t from = today();
    for (int32_t kind = 0; kind < InventoryLedger::kKinds; ++kind)
        for (const auto& [day, pages] : theInventoryLedger.movements[static_cast<size_t>(kind)]) {
            if (day < from) continue;
            for (const auto& [id, movement] : pages) {
                Shipment& s = shipmentOfPage(id);
                uint8_t& read = theShipmentPlan.readMarks[id];
                // A page with a read mark is skipped, so each page is read at most once across
                // calls.
                if (read != 0) continue;
                s.pageId = id;
                readPlanPageFile(s);
                // The mark is set only after the read returns, so a read that throws leaves the
                // page unmarked.
                read = 1;
            }
        }
}
