#include "masterdata/saved_cargo_sheets.h"

#include "config/account_profile.h"
#include "core/text.h"
#include "masterdata/article_sheets.h"
#include "masterdata/header_synonyms.h"
#include "masterdata/masterdata_sheet_writers.h"
#include "masters/art_master.h"
#include "masters/e_master.h"
#include "workbook/exl.h"

bool hasH7CargoHeaders(const std::vector<WStr>& headers) {
    if (findColContaining(headers, g7NameHeaders()) != 0) return false;
    for (const auto* list : {&ulLengthHeaders(), &ulWidthHeaders(), &ulHeightHeaders()})
        if (findColContaining(headers, *list) < 0) return false;
    const AccountProfile& p = theAccountProfile;
    if (p.needWeightColumn && findColContaining(headers, ulWeightHeaders()) < 0) return false;
    if (p.needCapacityColumn && findColContaining(headers, ulCapacityHeaders()) < 0) return false;
    return true;
}

bool writeH7ArtsSheet(Exl& book, const std::vector<Art>& arts, const std::vector<int32_t>& indexes, int32_t unit) {
    std::vector<WStr> headers = book.getTexts(0, 0);
    if (!hasH7CargoHeaders(headers)) headers = defaultArticleHeaders(unit);
    while (!headers.empty() && headers.back().empty()) headers.pop_back();
    book.setRowTexts(0, headers);
    readH7UnitColumns(headers);
    int32_t row = 1;
    for (int32_t ja : indexes) {
        const Art& art = arts[static_cast<size_t>(ja)];
        const bool keepText = book.getText(row, 0) == art.name;
        book.setText(row, 0, art.name);
        if (art.je >= 0) gArtE(art).writePalletRow(book, row, unit, keepText);
        ++row;
    }
    book.clearRange(row, row, 0, 50);
    return book.save();
}
