/*
 * Fills the load-plan sheet of a shipment workbook: the title, header values placed by searching
 * for their label words, a cargo table chosen by edition, the plan drawing, an optional share QR
 * code at the foot of the page, and the sheets that follow. writeLoadPlanSheets picks the path
 * from the account profile. A Dape account goes straight to writeLoadPlanSheet. Pallet-plan
 * editions write the header and the section table, the container edition writes the article table,
 * and other editions write no table. A PlanRowCursor, bounded above the QR block, hands out table
 * rows, and a PlanRowStyler styles them with styles taken from row 14, columns B to E. The
 * temporary drawing and QR files are deleted after use or failure.
 */
#include "shipfiles/load_plan_sheet.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <exception>
#include <filesystem>
#include <system_error>
#include <vector>

#include "config/account_profile.h"
#include "config/settings.h"
#include "core/date.h"
#include "core/debug_log.h"
#include "core/text.h"
#include "drawing/custom_sheets.h"
#include "drawing/share_doc.h"
#include "drawing/share_transport.h"
#include "drawing/summary_texts.h"
#include "load/section_cargo_lists.h"
#include "masterdata/error_texts.h"
#include "masterdata/gap_fill_masters.h"
#include "masters/art_master.h"
#include "orders/page_id.h"
#include "platform/path_text.h"
#include "shipfiles/companion_sheets.h"
#include "shipfiles/plan_files.h"
#include "shipfiles/plan_rows.h"
#include "shipfiles/shipment_save.h"
#include "shipfiles/shipment_header.h"
#include "shipment/shipment.h"

namespace {

bool chinese() { return theAccountProfile.chineseUi; }

// The error_code overload makes a missing file or a failed delete silent.
void removeFile(const WStr& path) {
    std::error_code ec;
    std::filesystem::remove(pathFromText(path), ec);
}

bool knownArticle(int32_t ja) { return ja >= 0 && ja < static_cast<int32_t>(theArtMaster.arts.size()); }

// The receivers (or a kind-4 page's stored text) of the header.
WStr destinationText(const Shipment& s) { return pageKind(s.pageId) == 4 ? s.pageTitle : s.rcvListText(); }

// The cargo table of the pallet-plan editions: section titles (not for an
// H7 load of one section), one line per article of each section, the totals
// row, an empty row and the split-unit notes.
void writeSectionTable(Shipment& s, Exl& exl, int32_t c, const ExlStyle& lineStyle, PlanRowCursor& cursor,
                       const PlanRowStyler& styler) {
    const CtrLoad& load = s.load;
    const std::vector<const Ua*> units = load.allUas();
    const std::vector<SectionCargoList> sections = sectionListsOfUas(units, &load);
    // Section titles are left out only for an H7 load with fewer than two sections.
    const bool titles = !(theAccountProfile.isH7 && sections.size() < 2);
    int32_t seq = 1;
    for (const SectionCargoList& section : sections) {
        if (titles) {
            const int32_t row = cursor.next();
            exl.clearRow(row);
            styler.apply(row);
            exl.setText(row, c, section.label);
        }
        std::vector<std::pair<int32_t, int32_t>> lines(section.counts.begin(), section.counts.end());
        // Gort orders each section's lines by article key. Articles outside the master sort by
        // kArtUnset, and equal keys keep their section order.
        if (theAccountProfile.isGort) {
            std::stable_sort(lines.begin(), lines.end(), [](const auto& a, const auto& b) {
                const int32_t ka = knownArticle(a.first) ? theArtMaster.at(a.first).nArtKey : kArtUnset;
                const int32_t kb = knownArticle(b.first) ? theArtMaster.at(b.first).nArtKey : kArtUnset;
                return ka < kb;
            });
        }
        for (const auto& [ja, pieces] : lines) {
            const int32_t row = cursor.next();
            styler.apply(row);
            writeCargoRow(s, exl, row, c, lineStyle, seq++, ja, pieces);
        }
    }

    // Totals over every unit of the load, in Chinese under both UIs.
    std::map<int32_t, int64_t> piecesByJa;
    // Pieces are summed per article over all units, so the whole-unit count is taken per article.
    // Example: 25 pieces at 10 per unit give 2 in the unit column and 25 in the piece column; the
    // 5 loose pieces add no unit.
    for (const Ua* ua : units) piecesByJa[ua->ja] += ua->ncp();
    int64_t unitSum = 0;
    int64_t pieceSum = 0;
    for (const auto& [ja, pieces] : piecesByJa) {
        unitSum += pieces / cargoPiecesPerUnit(ja);
        pieceSum += pieces;
    }
    int32_t row = cursor.next();
    styler.apply(row);
    exl.merge(row, row, c, c + 1);
    exl.setText(row, c, u"合计");
    exl.setText(row, c + 2, intText64(unitSum, false, 0) + u"托");
    exl.setText(row, c + 3, intText64(pieceSum, false, 0) + u"套");
    cursor.next();  // one empty row

    // The split-unit block is written only when the load has extras.
    if (extrasByJa(load).empty()) return;
    row = cursor.next();
    styler.apply(row);
    exl.merge(row, row, c, c + 1);
    exl.setRowHeight(row, 15.5);
    exl.setText(row, c, u"拆分托说明");
    // Only Forp gets column headings over the split-unit notes.
    if (theAccountProfile.isForp) {
        exl.setText(row, c + 2, u"整托");
        exl.setText(row, c + 3, u"拆托");
    }
    for (const std::array<WStr, 3>& note : load.splitUnitNotes()) {
        row = cursor.next();
        styler.apply(row);
        exl.merge(row, row, c, c + 1);
        exl.setRowHeight(row, 15.5);
        exl.setText(row, c, note[0]);
        exl.setText(row, c + 2, note[1]);
        exl.setText(row, c + 3, note[2]);
    }
}

// The G7 table: the load's pieces per article, no totals and no notes.
void writeArticleTable(Shipment& s, Exl& exl, int32_t c, const ExlStyle& lineStyle, PlanRowCursor& cursor,
                       const PlanRowStyler& styler) {
    const JnMap lines = ncpByJa(s.load);
    // An empty load still takes one row, with empty texts in the first and third table columns and
    // no styling.
    if (lines.empty()) {
        const int32_t row = cursor.next();
        exl.setText(row, c, WStr());
        exl.setText(row, c + 2, WStr());
        return;
    }
    int32_t seq = 1;
    for (const auto& [ja, pieces] : lines) {
        const int32_t row = cursor.next();
        styler.apply(row);
        writeCargoRow(s, exl, row, c, lineStyle, seq++, static_cast<int32_t>(ja), pieces);
    }
}

// The share QR picture and its caption; every failure is one warning.
void placeShareQr(Shipment& s, Exl& exl, const ShareQrBlock& block, bool placed) {
    // The PNG is named from the title's safe stem in the profile's temp folder; every path below
    // removes it.
    const WStr png = theAccountProfile.tmpDir + safeFileStem(s.title()) + u"_share_qr.png";
    // With no room for the picture, only the warning is logged, and any leftover PNG is removed.
    if (!placed) {
        debugLog(kQrNoSpaceWarning);
        removeFile(png);
        return;
    }
    try {
        const WStr& host = theSettings.zxtEmf.shareViewerHost.value;
        WStr notes;
        WStr error;
        SharePlanDoc doc;
        // Each step runs only if the one before succeeded; the first failure logs its reason, and
        // the save goes on without the QR code.
        if (host.empty()) {
            debugLog(WStr(kQrOmittedPrefix) + kQrNoHostReason);
        } else if (!makeSharePlanDoc(s.load, doc, notes)) {
            debugLog(kQrOmittedPrefix + notes);
        } else if (!writeShareQrPng(makeShareUrl(doc, host), png, block.sizeMm, error)) {
            debugLog(kQrOmittedPrefix + error);
        } else if (exl.insertPictureMm(block.pictureRow, 1, png, block.sizeMm, block.sizeMm)) {
            const int32_t label = block.labelRow();
            exl.setText(label, 1, kQrCaption);
            exl.merge(label, label, 1, 2);
            exl.applyStyle(label, 1, exlCenteredFontStyle(10));
        } else {
            debugLog(kQrInsertWarning);
        }
    } catch (const std::exception& e) {
        debugLog(kQrOmittedPrefix + utf8ToWStr(e.what()));
    } catch (...) {
        debugLog(kQrUnknownWarning);
    }
    removeFile(png);
}

}  // namespace

// Unlike the QR code, a drawing that cannot be embedded stops the save: the file is deleted and a
// save error is thrown, giving the writer's reason or a fallback text.
void insertPlanDrawing(Exl& exl, int32_t row, int32_t col, const WStr& file, float scale, double rowFactor) {
    if (exl.insertPicture(row, col, file, scale, rowFactor)) return;
    WStr reason = exl.writerError();
    if (reason.empty()) reason = u"cannot embed drawing: " + file;
    removeFile(file);
    throwRuntimeError(shipmentSaveErrorText(kShipmentSavePrefixZh, kShipmentSavePrefixEn, exl.path(), reason));
}

ShareQrBlock shareQrBlock(int32_t qrSizeMm) {
    ShareQrBlock b;
    // Sizes are held to 1–35 mm; clamped records a change so the caller can warn about it.
    b.sizeMm = std::clamp(qrSizeMm, 1, 35);
    b.clamped = b.sizeMm != qrSizeMm;
    // The size in points divided by 13.5-point rows, rounded up. Example: 30 mm is about 85.04 pt,
    // which is 6.3 rows, so 7 rows; the picture then starts 7 rows above kPlanPageRows.
    b.rows = std::max(1, static_cast<int32_t>(std::ceil(b.sizeMm * 72.0 / 25.4 / 13.5)));
    b.pictureRow = kPlanPageRows - b.rows;
    return b;
}

ExlPos findPlanLabel(const Exl& exl, const WStr& label) {
    // Scans at most rows 0–100 and columns 0–100, row by row, and returns the first cell whose
    // text contains the label.
    const int32_t lastRow = std::min(100, exl.lastRow());
    for (int32_t r = 0; r <= lastRow; ++r) {
        for (int32_t c = 0; c <= 100; ++c) {
            // A1 holds the title, which may contain a label's word, so it is never taken for a
            // label.
            if (r == 0 && c == 0) continue;
            if (exl.isEmpty(r, c)) continue;
            if (exl.getText(r, c).find(label) != WStr::npos) return ExlPos(r, c);
        }
    }
    return ExlPos();
}

void writeNextToLabel(Exl& exl, const WStr& label, const WStr& value) {
    const ExlPos cell = findPlanLabel(exl, label);
    // A label that is not found leaves the sheet unchanged.
    if (!cell.isUnset()) exl.setText(cell.row, cell.col + 1, value);
}

ExlPos findCargoTableStart(const Exl& exl) {
    // Under H7 the product heading cell itself starts the table.
    if (theAccountProfile.isH7) {
        const std::vector<WStr> product =
            chinese() ? std::vector<WStr>{u"产品名称"} : std::vector<WStr>{u"Cargo", u"Product"};
        const ExlPos cell = exl.findCellAny(product, 30, 10);
        if (!cell.isUnset()) return cell;
    }
    const ExlPos preparedBy = exl.findCell(u"制单人", 100, 100);
    // Otherwise the table starts two rows below "制单人" in column B, then one row below the sheet
    // heading, then at row 4, column B.
    if (!preparedBy.isUnset()) return ExlPos(preparedBy.row + 2, 1);
    const ExlPos heading = exl.findCell(chinese() ? u"货物清单" : u"Load Plan", 30, 10);
    if (!heading.isUnset()) return ExlPos(heading.row + 1, 1);
    return ExlPos(3, 1);
}

WStr loadPlanTitle(const Shipment& s) { return (chinese() ? WStr(u"装箱图") : WStr(u"Load Plan for ")) + s.title(); }

void writeLoadPlanSheets(Shipment& s, Exl& exl) {
    const AccountProfile& p = theAccountProfile;
    const ZxtEmfSettings& z = theSettings.zxtEmf;
    if (p.isDape) {
        // Dape takes no share QR code; only a warning is logged.
        if (z.qShareQr.value) debugLog(kQrDapeWarning);
        writeLoadPlanSheet(s, exl);
        return;
    }
    exl.fitToPage(1, 0);
    // The label searches below pass over this title cell: a display name
    // holding a label's word never takes that label's value.
    exl.setText(0, 0, loadPlanTitle(s));

    const bool palletPlan = p.qPalletPlanEdition();
    bool table = true;
    ExlPos start(3, 1);
    if (palletPlan) {
        const WStr destination = destinationText(s);
        // The header is written before the label searches, so its labels exist by the time values
        // are placed next to them.
        ShipmentHeader::write(s.headerBlock, exl);
        if (p.isBenk) {
            writeNextToLabel(exl, u"件", s.load.totalPiecesText());
            writeNextToLabel(exl, u"重", loadedWeightText(s.load));
        }
        const int32_t d = s.dayShipment;
        writeNextToLabel(exl, u"发货周", weekText(d));
        writeNextToLabel(exl, u"发货日", dayTextYMDWeek(d));
        writeNextToLabel(exl, u"目的港", destination);
        writeNextToLabel(exl, u"体", loadedCbmText(s.load));
        // The table start is searched for after the header is written, since the header supplies
        // the cells it looks for.
        start = findCargoTableStart(exl);
    } else if (!p.isContainerEdition) {
        table = false;
    }

    // Only editions with a table get the QR block; under others the QR setting only reaches
    // placeShareQr, which logs that there is no space.
    const bool qrPlaced = z.qShareQr.value && (palletPlan || p.isContainerEdition);
    const ShareQrBlock block = shareQrBlock(z.qrSizeMm.value);
    // The clamping warning is logged only when the QR code is actually placed.
    if (qrPlaced && block.clamped) debugLog(kQrSizeWarning);
    // With a QR code, table rows stop above its label row.
    const int32_t limit = qrPlaced ? block.labelRow() : kPlanPageRows;

    std::array<ExlStyle, 4> styles;
    // The four styles are read before any table row is written.
    for (int32_t i = 0; i < 4; ++i) styles[static_cast<size_t>(i)] = exl.cellStyle(13, 1 + i);
    PlanRowCursor cursor(exl, start.row, limit, qrPlaced);
    const PlanRowStyler styler(exl, start.col, styles, qrPlaced);
    if (table && palletPlan) {
        writeSectionTable(s, exl, start.col, styles[0], cursor, styler);
    } else if (table) {
        writeArticleTable(s, exl, start.col, styles[0], cursor, styler);
    }

    if (qrPlaced) {
        // Clears columns B to E from the label row to the page end and gives these rows the
        // 13.5-point height that shareQrBlock's row count assumes.
        exl.clearRange(block.labelRow(), kPlanPageRows - 1, 1, 4);
        for (int32_t r = block.labelRow(); r < kPlanPageRows; ++r) exl.setRowHeight(r, 13.5);
    }

    // The ratio returned here is used later by the fill-material sheet.
    const double ratio = makeEmfs(s);
    const WStr planEmf = planEmfPath(s);
    // The drawing goes at G2 at scale 0.39; a failure throws from insertPlanDrawing.
    insertPlanDrawing(exl, 1, 6, planEmf, 0.39f, 1.0);

    // Runs whenever the setting is on, even without room, so that the warning is logged and the
    // PNG is removed.
    if (z.qShareQr.value) placeShareQr(s, exl, block, qrPlaced);

    if (p.isForp) writeLabelGridSheet(s, exl);
    // The plan drawing file is deleted here after a successful insertion; on failure
    // insertPlanDrawing has already removed it.
    removeFile(planEmf);
    if (z.qFullPage.value) writeFullPageSheet(s, exl);
    // The fill-material sheet is written only when gap filling is enabled and its masters exist.
    if (theSettings.gapFill.enabled && hasGapFillMasters()) writeFillMaterialSheet(s, exl, ratio);
    writeLoadPlan3dSheet(exl, s, false);
}
