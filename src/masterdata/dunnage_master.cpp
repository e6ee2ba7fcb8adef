/*
 * Fills theDunnageMaster from the air-bag sheet and answers gap queries against it. import clears
 * the master, reads one entry per row, then records the narrowest and widest entries. pickForGap
 * and pickNarrowest rely on those marks and on minWidth and maxWidth, so the marks must match
 * entries. A master left empty makes both picks report not found.
 */
#include "masterdata/dunnage_master.h"

#include <optional>

#include "core/debug_log.h"
#include "core/std_errors.h"
#include "masterdata/sheet_cm.h"
#include "workbook/exl.h"

DunnageMaster theDunnageMaster;

void DunnageMaster::clear() {
    entries.clear();
    // These are the empty-master marks. Both picks test entries.empty() before using them.
    iNarrowest = iWidest = -1;
    minWidth = maxWidth = 0;
}

void DunnageMaster::import(const ExlRef& ref) {
    clear();
    const Exl book(ref);
    if (!book.isOpen()) {
        debugLog(u"DunnageMaster::import Excel Invalid.");
        return;
    }
    const ExlPos id = book.findCell(u"ID", 100, 100);
    const ExlPos length = book.findCell(u"长", 100, 100);
    const ExlPos width = book.findCell(u"宽", 100, 100);
    if (id.isUnset() || length.isUnset() || width.isUnset()) {
        debugLog(u"DunnageMaster::import missing required columns: ID, length, width.");
        return;
    }
    // Data starts below the row of the "长" header cell, not that of the ID cell. The ID column
    // decides where reading stops.
    for (int32_t r = length.row + 1; book.hasData(r, id.col); ++r) {
        const std::optional<int16_t> l = sheetCmAsMm(book, r, length.col);
        const std::optional<int16_t> w = sheetCmAsMm(book, r, width.col);
        // sheetCmAsMm gives no value for a size too large for 16 bits, so such a row is logged and
        // skipped rather than stored.
        if (!l || !w) {
            debugLog(oversizeRowLine(u"DunnageMaster::import", r));
            continue;
        }
        entries.push_back({book.getText(r, id.col), *l, *w});
    }
    if (entries.empty()) {
        debugLog(u"DunnageMaster::import found no valid rows.");
        return;
    }
    iNarrowest = iWidest = 0;
    minWidth = maxWidth = entries[0].width;
    // The strict comparisons keep the first entry of a repeated width: widths 300, 200, 200, 500
    // give iNarrowest 1 and iWidest 3.
    for (size_t i = 1; i < entries.size(); ++i) {
        if (entries[i].width < minWidth) {
            minWidth = entries[i].width;
            iNarrowest = static_cast<int32_t>(i);
        }
        if (entries[i].width > maxWidth) {
            maxWidth = entries[i].width;
            iWidest = static_cast<int32_t>(i);
        }
    }
}

const DunnageEntry& DunnageMaster::at(int32_t index) const {
    // Refused before the cast, because a negative index turned into size_t would become a huge
    // index.
    if (index < 0) throwInvalidVectorSubscript();
    return vectorAt(entries, static_cast<size_t>(index));
}

DunnagePick DunnageMaster::pickForGap(int32_t gap) const {
    if (entries.empty()) return {-1, false};
    const int16_t g = static_cast<int16_t>(gap);
    if (g >= maxWidth) return {iWidest, true};
    if (g < minWidth) return {-1, false};
    // Starts from the narrowest entry, which fits because g is at least minWidth, and moves to
    // each strictly wider entry not above g. Widths 300, 200, 200, 500 with a gap of 350 end on
    // entry 0.
    int32_t c = iNarrowest;
    for (size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].width <= g && entries[i].width > entries[static_cast<size_t>(c)].width) {
            c = static_cast<int32_t>(i);
        }
    }
    return {c, true};
}

DunnagePick DunnageMaster::pickNarrowest(int32_t gap) const {
    if (entries.empty()) return {-1, false};
    const int16_t g = static_cast<int16_t>(gap);
    if (g < minWidth) return {-1, false};
    return {iNarrowest, true};
}

int64_t DunnageMaster::memoryBytes() const {
    return static_cast<int64_t>(entries.size()) * static_cast<int64_t>(sizeof(DunnageEntry));
}
