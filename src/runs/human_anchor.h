#pragma once
// The human-anchor run: how far the plan the solver makes quickly from an
// order workbook (the quick run) falls short of a plan a person made by hand
// for the same order (a saved shipment workbook), and where the difference
// comes from. The human plan's article map (pieces per base article) is
// compared with candidate maps of the quick run's order cut: each pack it
// kept ("quickPack:<i>"), the whole open order of each route-point sequence
// ("orderTotal:<r>"), and per sequence the order days in origin-date order,
// all of them ("dateOrigReference:<r>") and up to each given percentage of
// that volume ("dateOrig:<p>"). The report adds the analysis of the human
// plan, the quick run's selected pack and the gain attribution.
//
// Console lines (theConsoleLog): "\n[zOrderHumanAnchor] Start: order=<o>,
// human=<h>\n", "[zOrderHumanAnchor] done: human=<m3, 2 decimals> m3,
// qvaK7WholeUnitProjection=true|false\n", and from the command
// "[OrderHumanAnchorAnalysisJson] <report>\n".
//
// Main thread only: the run boots the account and computes on the process's
// masters. The quick order sheet's balances are reset to the full order for
// the comparison and restored when the run ends, also by an exception.
#include <cstdint>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/wstr.h"
#include "load/ctr.h"
#include "load/route_points.h"
#include "orders/day_seq_fill.h"
#include "orders/order_lists.h"

// The quantities of the order days of one sequence, taken in the order of
// dates: a day-sequence fill on a copy of the container and the sequence;
// before each date, when target > 0 and the accepted volume (volWtOfLists of
// the accepted lists) has reached the target, the walk stops; otherwise the
// date's demand (an entry of rowsByDate for exactly that date; none adds
// nothing) is offered whole or as far as the container still starts. Target
// 0 takes every date. Returns a copy of what the fill accepted. test is the
// fill's start test (empty: qCanStart).
RpQtyMap dateOrigQuantities(const Ctr& ctr, const RpSequence& sequence, const RpQtyByDay& rowsByDate,
                            const std::vector<int32_t>& dates, int64_t target, StartTest test = {});

// referenceVfr x percent / 100 in 64 bits, truncated toward zero.
inline int64_t anchorTargetVfr(int64_t referenceVfr, int32_t percent) { return referenceVfr * percent / 100; }

// The run (see the header comment); returns the report object. Throws
// std::runtime_error "Human anchor analysis failed to boot account.",
// "Human anchor analysis quick CsmMake failed.", "Human anchor analysis
// requires a valid OrderCut." or "Human anchor analysis could not open human
// shipment: <open failure text>" (shipmentOpenFailureText: the open error
// and the file); exceptions of the steps it calls pass unchanged, those of
// the human plan's open with the file named (openShipmentNamingFile).
// importWarning, when given, receives the quick run's order import warning
// (empty: none).
nlohmann::json zOrderHumanAnchor(int32_t accountId, const WStr& orderFile, const WStr& humanFile,
                                 const WStr& outputFolder, const std::vector<int32_t>& percents,
                                 WStr* importWarning = nullptr);

// zOrderHumanAnchor, then writeJsonFile of the report, the console line
// "[OrderHumanAnchorAnalysisJson] <reportPath>" and the quick run's order
// import warning (reportOrderImportWarning). Nothing is written or printed
// when the run throws.
void OrderHumanAnchorAnalysisJson(int32_t accountId, const WStr& orderFile, const WStr& humanFile,
                                  const WStr& outputFolder, const WStr& reportPath,
                                  const std::vector<int32_t>& percents);
