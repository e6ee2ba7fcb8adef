/*
 * Checks only the shape of the receiver master workbook before RcvMaster reads it, and throws the
 * first problem found: an open failure, missing header groups, or no data rows.
 */
#include "masterdata/receiver_master_check.h"

#include <vector>

#include "core/text.h"
#include "masterdata/error_texts.h"
#include "masterdata/header_groups.h"
#include "workbook/exl.h"

namespace {

const WStr kSheetZh = u"收货方表";
const WStr kSheetEn = u"receiver master";

}  // namespace

void Boot::ReceiverMaster(const ExlRef& ref) {
    const WStr problem = workbookOpenProblem(ref, kSheetZh, kSheetEn);
    if (!problem.empty()) throwRuntimeError(problem);
    const Exl book(ref);
    const std::vector<WStr> headers = book.getTexts(0, 0);
    noteDuplicateHeaders(u"Boot::ReceiverMaster", kSheetZh, kSheetEn, headers);
    requireHeaderGroups(ref, kSheetZh, kSheetEn, headers,
                        {{u"Rcv", {u"Rcv"}}, {u"限重", {u"限重"}}, {u"R_Cty", {u"R_Cty"}}});
    const int32_t keyCol = findColContaining(headers, {u"Rcv"});
    // If row 1 is already the end under the key column, the sheet holds headers only.
    if (book.isEnd(1, keyCol)) throwRuntimeError(noDataRowsText(ref, kSheetZh, kSheetEn));
}
