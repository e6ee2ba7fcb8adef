#pragma once
// The milk-run master (theMilkRunMaster): the permitted loading orders of
// receivers that share one container. Each route is an ordered list of at
// least two receiver names; the receiver at position k is loaded in section
// k + 1, counted from the nose. The container load model asks it whether a
// set of route points forms a known milk run and for the section sequences
// of such a set.
//
// Sources by account: benk and gort have two fixed routes ("258-DT" then
// "319-DT"; "015-DT" then "017-CDC"); quav reads them from the "Milkrun"
// sheet of its receiver master workbook; every other account has none. The
// routes stay until the next load replaces them; the global master reset
// does not clear them. Main thread only.
#include <cstdint>
#include <optional>
#include <vector>

#include "core/wstr.h"
#include "load/rcv_unit_key.h"
#include "load/route_points.h"
#include "workbook/exl_ref.h"

struct MilkRunMaster {
    std::vector<std::vector<WStr>> routes;  // receiver names, nose first

    // Fills the routes for the booted account. quav: loadFromWorkbook on the
    // workbook of the profile's receiver sheet (the routes are replaced only
    // by a successful read). benk and gort: the two fixed routes. Every other
    // account: none. Throws what loadFromWorkbook throws.
    void load();
    // Reads the first sheet named exactly "Milkrun" of the workbook. A
    // workbook that does not open throws its workbookOpenProblem text, one
    // without that sheet the missingSheetText ("主数据文件" / "masterdata
    // workbook", sheet 0 of the path).
    void loadFromWorkbook(const WStr& workbookPath);
    // Validates the sheet and, when it is valid, replaces the routes with its
    // rows in sheet order. Row 0 holds the section headers (milkrunSectionHeader
    // of 1, 2, ... from column 0; at least 2, at most 100); rows 1 to 1000 hold
    // one route each, receivers from column 0 without gaps, every receiver in
    // theRcvMaster, none twice in a row, no receiver set twice; blank rows
    // only after the last route. The first problem throws throwMilkrunError's
    // text and leaves the routes as they were. Reads theRcvMaster, which must
    // be loaded first.
    void readSheet(const ExlRef& ref);
    // Appends the route [a, b].
    void addRoute(const WStr& a, const WStr& b);
    // Removes every route.
    void clear() { routes.clear(); }

    // The index of the first route whose receivers are exactly the receivers
    // of the route points (a receiver and its E twin give the same name;
    // order and repetition do not matter); none for fewer than two route
    // points.
    std::optional<int32_t> findRoute(const std::vector<RcvUnitKey>& rps) const;
    // For each matching route in list order, one section sequence built by
    // appending, receiver by receiver in route order, the receiver's
    // sections among the route points (RoutePoints::receiverSections);
    // sequences equal to an earlier one are left out. Empty when no route
    // matches.
    std::vector<RpSequence> sequencesFor(const std::vector<RcvUnitKey>& rps) const;

    // For the memory report: routes times the size of one route record.
    int64_t memoryBytes() const;
};

// "箱段 " + n in Roman numerals + "（柜头）" for n = 1 only.
WStr milkrunSectionHeader(int32_t n);
// The text without leading and trailing white space: the Unicode white
// space characters (ASCII 9-13 and blank, U+0085, U+00A0, U+1680,
// U+2000-U+200A, U+2028, U+2029, U+202F, U+205F, U+3000).
WStr trimSpaces(const WStr& text);
// Throws the milk-run reader's failure in the UI language: English "Failed to
// read the Milkrun sheet: " + ("row " + (row + 1) + ": " when a row is given)
// + detail + "\nFile: " + the reference's path; Chinese "读取 Milkrun
// 工作表失败：" + ("第 " + (row + 1) + " 行：") + detail + "\n文件：" + path.
[[noreturn]] void throwMilkrunError(const ExlRef& ref, std::optional<int32_t> row, const WStr& detailZh,
                                    const WStr& detailEn);

extern MilkRunMaster theMilkRunMaster;
