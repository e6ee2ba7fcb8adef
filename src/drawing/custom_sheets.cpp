/*
 * Fills the cells of the printed load plan and cargo list sheets from a shipment's load and the
 * article master. Labels, unit suffixes and article names follow the account profile's UI language
 * and edition flags. cargoPiecesPerUnit turns piece counts into unit counts for both sheets, and
 * writeCargoRow writes one article line of an order-cut plan. writeLoadPlanSheet writes into the
 * sheet already selected, reading its table styles from template cells before overwriting them,
 * and ends by placing and then deleting the plan picture; writeCargoListSheet selects its own
 * sheet first.
 */
#include "drawing/custom_sheets.h"

#include <cmath>
#include <filesystem>
#include <system_error>

#include "config/account_profile.h"
#include "core/date.h"
#include "core/text.h"
#include "drawing/summary_texts.h"
#include "load/rcv_unit_key.h"
#include "load/section_cargo_lists.h"
#include "masters/art_master.h"
#include "orders/page_id.h"
#include "platform/path_text.h"
#include "shipfiles/plan_files.h"
#include "shipment/shipment.h"

namespace {

bool chinese() { return theAccountProfile.chineseUi; }

// Guards every lookup in theArtMaster; negative and out-of-range indices count as unknown.
bool knownArticle(int32_t ja) { return ja >= 0 && ja < static_cast<int32_t>(theArtMaster.arts.size()); }

// zeroMode 0: a zero count is written as an empty text.
WStr zeroEmpty(int32_t value) { return intText(value, false, 0); }

// The title of a printed load plan: the UI's prefix and the display name.
WStr planTitle(const Shipment& s) { return (chinese() ? WStr(u"装箱图") : WStr(u"Load Plan for ")) + s.title(); }

// The destination of the header: the page's stored text on a kind-4 plan
// page, else the receivers of the order cut.
WStr destinationText(const Shipment& s) { return pageKind(s.pageId) == 4 ? s.pageTitle : s.rcvListText(); }

// Cubic millimetres as cubic metres rounded half away from zero to 3 decimals.
double cubicMetres3(int64_t mm3) { return std::round(static_cast<double>(mm3) / 1e6) / 1000.0; }

// Failures, a missing file included, go to the error code and are ignored.
void removeFile(const WStr& path) {
    std::error_code ec;
    std::filesystem::remove(pathFromText(path), ec);
}

}  // namespace

// Never below 1, so callers can divide pieces by it; an unknown article counts as one piece per
// unit.
int32_t cargoPiecesPerUnit(int32_t ja) {
    if (!knownArticle(ja)) return 1;
    const Art& art = theArtMaster.at(ja);
    int32_t ncp = 0;
    // Without je or the G7 profile, the per-article table is used only when it covers the index;
    // otherwise the count stays 0 and becomes 1.
    if (art.je >= 0 || theAccountProfile.isG7) {
        ncp = gArtNcp(art);
    } else if (static_cast<size_t>(ja) < theArtMaster.ncpOfJa.size()) {
        ncp = theArtMaster.ncpOfJa[static_cast<size_t>(ja)];
    }
    return ncp < 1 ? 1 : ncp;
}

// The first matching flag in order (unit load, J7, container edition) decides; other profiles get
// an empty name.
WStr cargoRowName(int32_t ja) {
    if (!knownArticle(ja)) return WStr();
    const Art& art = theArtMaster.at(ja);
    const AccountProfile& p = theAccountProfile;
    if (p.isUnitLoad) return chinese() ? art.codeText + u" " + art.gDisplayName() : art.altName;
    if (p.isJ7) return art.shortName.empty() ? art.fullNameCn : art.shortName;
    if (p.isContainerEdition) return art.name;
    return WStr();
}

void writeCargoRow(const Shipment& /*shipment*/, Exl& exl, int32_t row, int32_t col, const ExlStyle& style,
                   int32_t seq, int32_t ja, int32_t pieces) {
    const AccountProfile& p = theAccountProfile;
    // The sequence number and name share the merged cells col and col + 1.
    exl.setText(row, col, intText(seq, false, 0) + u" " + cargoRowName(ja));
    exl.merge(row, row, col, col + 1);
    exl.applyStyle(row, col, style);
    // Truncating division: 25 pieces at 12 per unit give 2 units.
    const int32_t units = pieces / cargoPiecesPerUnit(ja);
    // Container edition writes bare units, unit load, H7 and J7 add a suffix, and other profiles
    // leave col + 2 untouched.
    if (p.isContainerEdition) {
        exl.setText(row, col + 2, zeroEmpty(units));
    } else if (p.isUnitLoad || p.isH7 || p.isJ7) {
        exl.setText(row, col + 2, zeroEmpty(units) + (chinese() ? u"托" : u"UL"));
    }
    WStr piecesText;
    if (p.isUnitLoad) {
        piecesText = zeroEmpty(pieces) + (chinese() ? u"套" : u"PCS");
    } else if (p.isJ7) {
        piecesText = zeroEmpty(pieces) + (chinese() ? u"件" : u"PCS");
    }
    // Written even when no profile set it, as an empty text.
    exl.setText(row, col + 3, piecesText);
}

void writeLoadPlanSheet(Shipment& s, Exl& exl) {
    const CtrLoad& load = s.load;
    exl.fitToPage(1, 0);
    exl.setText(0, 0, planTitle(s));
    const int32_t d = s.dayShipment;
    exl.setText(2, 2, s.headerBlock[0]);
    exl.setText(3, 2, s.headerBlock[1]);
    exl.setText(4, 2, weekText(d));
    exl.setText(5, 2, chinese() ? dayTextMDWeek(d) : dayTextDMY(d, u"/"));
    exl.setText(6, 2, destinationText(s));
    exl.setText(7, 2, loadedCbmText(load));
    // The table starts at row 11, or at row 12 when the issuer line fills row 8.
    int32_t g = 11;
    const WStr& issuer = s.headerBlock[4];
    if (!issuer.empty()) {
        exl.setText(8, 2, issuer);
        g = 12;
    }
    // Read before the table rows, which start at row 11 or 12, overwrite the template cells of row
    // 12.
    const ExlStyle s1 = exl.cellStyle(12, 1);
    const ExlStyle s5 = exl.cellStyle(12, 5);

    // Per section: a header row with the route-point keys when the load is order-cut and has a
    // route list at that index, then one row per article with positive pieces; seq runs on across
    // sections.
    if (load.qHasOrderCut()) {
        const std::vector<SectionCargoList> sections = sectionListsOfUas(load.allUas(), &load);
        int32_t seq = 1;
        for (size_t i = 0; i < sections.size(); ++i) {
            exl.clearRow(g);
            const bool routed = load.qOrderCut() && i < load.rpLists.size();
            exl.setText(g, 1, routed ? RcvUnitKeys::listText(load.rpLists[i]) : WStr());
            ++g;
            for (const auto& [ja, pieces] : sections[i].counts) {
                if (pieces <= 0) continue;
                writeCargoRow(s, exl, g, 1, s1, seq++, ja, pieces);
                ++g;
            }
        }
    } else {
        const JnMap totals = ncpByJa(load);
        const int32_t m = static_cast<int32_t>(totals.size());
        // More articles than kDapeTableRows: m − 1 rows are inserted at row kDapeTableRows to make
        // room.
        if (m > kDapeTableRows) exl.insertRows(kDapeTableRows, m - 1);
        int32_t u = 1;
        int32_t unitSum = 0;
        int32_t pieceSum = 0;
        int64_t volumeSum = 0;
        for (const auto& [key, pieces] : totals) {
            const int32_t ja = static_cast<int32_t>(key);
            const int32_t units = pieces / cargoPiecesPerUnit(ja);
            // Unknown articles add no volume but still add their units and pieces to the totals.
            const int64_t volume = knownArticle(ja) ? theArtMaster.at(ja).volumeForQty(pieces) : 0;
            exl.setInt(g, 0, u++);
            exl.setText(g, 1, knownArticle(ja) ? theArtMaster.at(ja).codeText : WStr());
            exl.setText(g, 2, knownArticle(ja) ? theArtMaster.at(ja).shortName : WStr());
            exl.setInt(g, 3, units);
            exl.setInt(g, 4, pieces);
            // 1,234,567,890 mm³ becomes 1234.56789, rounds to 1235, then 1.235 m³.
            exl.setNumber(g, 5, cubicMetres3(volume));
            for (int32_t c = 0; c <= 4; ++c) exl.applyStyle(g, c, s1);
            exl.applyStyle(g, 5, s5);
            unitSum += units;
            pieceSum += pieces;
            volumeSum += volume;
            ++g;
        }
        // With fewer articles, kDapeTableRows + 1 − m rows after the data are cleared, so m = 3
        // clears kDapeTableRows − 2 rows.
        if (m < kDapeTableRows) {
            for (int32_t k = 0; k < kDapeTableRows + 1 - m; ++k) exl.clearRow(g++);
        }
        // The totals row sits one row below g, leaving a blank row above it.
        const int32_t t = g + 1;
        exl.setInt(t, 3, unitSum);
        exl.applyStyle(t, 3, s1);
        exl.setInt(t, 4, pieceSum);
        exl.applyStyle(t, 4, s1);
        exl.setNumber(t, 5, cubicMetres3(volumeSum));
        exl.applyStyle(t, 5, s5);

        const JnMap extras = extrasByJa(load);
        // The extras block starts two rows below the totals: a title row, then one row per article
        // with its extra units followed by "x2".
        int32_t clearFrom = g + 3;
        if (!extras.empty()) {
            int32_t row = g + 3;
            exl.merge(row, row, 1, 2);
            exl.setRowHeight(row, 15.5);
            exl.setText(row, 1, u"拆分托说明");
            for (const auto& [key, extraUnits] : extras) {
                const int32_t ja = static_cast<int32_t>(key);
                ++row;
                exl.merge(row, row, 1, 2);
                exl.setRowHeight(row, 15.5);
                const WStr name = knownArticle(ja)
                                      ? theArtMaster.at(ja).codeText + u"-" + theArtMaster.at(ja).gDisplayName()
                                      : WStr();
                exl.setText(row, 1, name);
                exl.setText(row, 3, intText(extraUnits, false, 0) + u"x2");
            }
            clearFrom = row + 1;
        }
        // Ten rows are cleared after the last extras row, or from g + 3 when there are no extras.
        for (int32_t k = 0; k < 10; ++k) exl.clearRow(clearFrom + k);
    }

    const WStr png = planPngPath(s);
    exl.insertPicture(1, 6, png, 0.39f, 1.0);
    // The picture is placed before the file is deleted; a failed deletion is ignored.
    removeFile(png);
}

// Selects the cargo list sheet, sets landscape, writes the title into row 0 and the sections from
// row 2; the line number n runs on across sections.
void writeCargoListSheet(const Shipment& shipment, Exl& exl) {
    const CtrLoad& load = shipment.load;
    exl.selectSheet(u"货物清单");
    exl.setLandscape(true);
    const ExlStyle border = exlBorderStyle();
    exl.setText(0, 0, u"装箱图" + shipment.title());
    exl.setRowHeight(0, 18.5);
    const auto borderRow = [&](int32_t row) {
        exl.setRowHeight(row, 18.5);
        for (int32_t c = 0; c <= 11; ++c) exl.applyStyle(row, c, border);
    };
    int32_t d = 2;
    int32_t n = 1;
    const std::vector<const Ua*> units = load.allUas();
    for (const SectionCargoList& section : sectionListsOfUas(units, &load)) {
        // Per article, the pieces of each consignment in the section's units.
        const std::map<int32_t, std::map<WStr, int32_t>> split = articleConsignmentCounts(section.units);
        exl.clearRow(d);
        exl.setText(d, 0, section.label);
        exl.merge(d, d, 0, 9);
        borderRow(d);
        ++d;
        std::vector<std::pair<int32_t, int32_t>> lines(section.counts.begin(), section.counts.end());
        // Stable, so articles with equal keys keep their section order; unknown articles sort by
        // kArtUnset.
        std::stable_sort(lines.begin(), lines.end(), [](const auto& a, const auto& b) {
            const int32_t ka = knownArticle(a.first) ? theArtMaster.at(a.first).nArtKey : kArtUnset;
            const int32_t kb = knownArticle(b.first) ? theArtMaster.at(b.first).nArtKey : kArtUnset;
            return ka < kb;
        });
        for (const auto& [ja, pieces] : lines) {
            const int32_t ncp = cargoPiecesPerUnit(ja);
            exl.setInt(d, 0, n);
            exl.setText(d, 1, knownArticle(ja) ? theArtMaster.at(ja).codeText : WStr());
            exl.setText(d, 2, knownArticle(ja) ? theArtMaster.at(ja).gDisplayName() : WStr());
            exl.merge(d, d, 2, 3);
            exl.setText(d, 4, zeroEmpty(pieces / ncp) + u"托");
            exl.setText(d, 5, zeroEmpty(pieces) + u"套");
            int32_t last = d;
            const auto orders = split.find(ja);
            if (orders != split.end()) {
                int32_t k = 0;
                // Three consignments per row in the column pairs 6–7, 8–9 and 10–11, overflowing
                // onto the next rows: k 4 goes to row d + 1, column 8.
                for (const auto& [order, orderPieces] : orders->second) {
                    const int32_t row = d + k / 3;
                    const int32_t col = 6 + 2 * (k % 3);
                    // zeroMode 1, so a consignment with fewer pieces than a unit shows "0".
                    exl.setText(row, col, order + u" " + intText(orderPieces / ncp, false, 1) + u"托");
                    exl.merge(row, row, col, col + 1);
                    last = row;
                    ++k;
                }
            }
            // Borders cover every row the article used, and the next article starts below the last
            // of them.
            for (int32_t row = d; row <= last; ++row) borderRow(row);
            d = last + 1;
            ++n;
        }
    }
}
