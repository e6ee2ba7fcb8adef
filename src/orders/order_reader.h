#pragma once
// Reading an order worksheet into order rows, the preflight check of an
// order file, and the summary of what an import skipped or changed.
//
// The worksheet: row 0 holds the headers, found by exact text (the leftmost
// column equal to any accepted header wins); order rows run from row 1 while
// column 0 holds data (Exl::hasData). Accepted headers and what they fill:
//
//   "Art_No"                                          artNo, ja (required)
//   "Rcv", "ERcv", "PM_Code"                          rcv, eRcv, pmCode, rcvKey
//   "Bkd_Qty", "Orig_Qty", "Csm_Qty", "Bal_Qty"       qty, pieces (required)
//   "Price" (x 100) or "Bal_Val" (x 100 / qty)       unitPrice, hundredths;
//                                                     without both the unit
//                                                     weight in grams
//   "Orig_Date", "Rcv_Date", "Need_Dsp_Date"/"NDD"   the three dates
//   "BalNetVol"/"CsmNetVol"/"OrigNetVol" (m³)         the article's order-given
//   "BalGroWei"/"CsmGroWei"/"OrigGroWei" (kg)         net volume and gross weight
//   "Order", "Order_Seq"/"Ord_Seq", "Csm_No"          orderNo, orderSeq, csmNo
//   "Synthetic Order Note"                            qSynthetic (with order 0)
//
// Numbers that do not fit their field (or are not finite) keep to the
// field's bounds: the price into 32 bits, the volume x 10⁹ into 64 bits,
// the order number into 64 bits before its low 48 bits are kept.
//
// The reader opens its own copy of the workbook and never saves it; the row
// warnings it writes into columns 30 and 31 of that copy stay in memory.
#include <cstdint>
#include <vector>

#include "core/wstr.h"
#include "orders/order_row.h"
#include "workbook/exl_ref.h"

class Exl;

// What one read skipped or changed. The caller zeroes it; the reader adds.
struct OrderImportCounts {
    int32_t missingArticle = 0;     // rows skipped: article not found
    int32_t zeroQty = 0;            // rows skipped: quantity 0
    int32_t wholeUnitAdjusted = 0;  // quantities replaced by one whole unit

    bool operator==(const OrderImportCounts&) const = default;
};

// The order rows of the referenced sheet in worksheet order, iRow their
// position, sheetRow their worksheet row. Empty when the workbook does not
// open, has no "Art_No" header or no data in row 1 of column 0. tabScope 0
// finds articles by number in the catalog, another tab by name id in that
// tab (falling back to the catalog). Unless qNoArticleUpdate, order-given
// volumes and weights go into the articles while the profile's
// qOrderNetVol / qOrderGroWei are on (the last row of an article wins).
// counts may be null. A date text the date parser rejects throws its error.
std::vector<OrderRow> readOrderRows(const ExlRef& ref, int32_t tabScope, bool qNoArticleUpdate,
                                    OrderImportCounts* counts);

// The same from a workbook already open at its sheet; the row warnings stay
// in that workbook (not saved).
std::vector<OrderRow> readOrderRowsFrom(Exl& book, int32_t tabScope, bool qNoArticleUpdate,
                                        OrderImportCounts* counts);

// Empty when the order file can be used, else one sentence in the
// profile's language: unreadable sheet (also for any exception on the way;
// a sheet the workbook layer refused for a limit gets that refusal's text
// after a blank), no "Art_No" column, no quantity column, or no valid row.
WStr checkOrderFile(const ExlRef& ref, int32_t tabScope, bool qNoArticleUpdate);

// The same check, telling also whether its sentence is the unreadable
// sheet's (a file that does not exist or open, a sheet that cannot be read),
// whose reader wants to know which file and sheet it was.
struct OrderFileCheck {
    WStr failure;              // checkOrderFile's text; empty when the file can be used
    bool qUnreadable = false;  // failure is the unreadable-sheet sentence
};
OrderFileCheck checkOrderFileAt(const ExlRef& ref, int32_t tabScope, bool qNoArticleUpdate);

// The line that names the order sheet a failure is about, in the profile's
// language: "文件：" or "File: " and ExlRef::describe() («orders.xlsx, 表1»).
WStr orderFileWhereLine(const ExlRef& ref);

// One line per non-zero counter (missing article, zero quantity, whole-unit
// adjustment, in that order) in the profile's language, joined by "\n";
// empty when all are 0.
WStr orderImportSummary(const OrderImportCounts& counts);

// The reader's texts, for the reader and its tests.
inline constexpr const char16_t* kOrderWarnNoArticle = u"Warning: Art_No not found in masterdata.";
inline constexpr const char16_t* kOrderWarnZeroQty = u"Warning: zero Qty.";
inline constexpr const char16_t* kOrderWarnWholeUnit = u"Warning: Qty not multiple of NcpUWhole, use NcpUWhole.";
inline constexpr int32_t kOrderWarnColumnArticle = 30;
inline constexpr int32_t kOrderWarnColumnQty = 31;
