/*
 * Holds the milk-run routes and answers the load model's route queries. Routes come from load():
 * either fixed pairs for two account flags, or the rows of a "Milkrun" sheet for quav.
 * loadFromWorkbook finds that sheet by name, and readSheet parses it into a local list that
 * replaces the routes only after every row has passed. findRoute and sequencesFor both build one
 * RouteNames from the route points and test each stored route against it, so receiver names are
 * looked up once per query rather than once per route. readSheet needs theRcvMaster loaded first,
 * because each receiver must be in its index.
 */
#include "masterdata/milk_run_master.h"

#include <algorithm>
#include <set>
#include <string>

#include "config/account_profile.h"
#include "core/text.h"
#include "load/rcv_master.h"
#include "masterdata/error_texts.h"
#include "workbook/exl.h"

MilkRunMaster theMilkRunMaster;

namespace {

// The receivers of a set of route points, looked up once for all routes.
// A route matches when its stops are exactly these receivers, order and
// repetition aside: the rule of routeMatchesUnits, which builds both sets
// for every route it is asked about.
class RouteNames {
public:
    // Keeps pointers to the names rcvName returns, sorted and de-duplicated by text, so several
    // points of one receiver count once. For example, points for A, A and B give the names {A, B}.
    explicit RouteNames(const std::vector<RcvUnitKey>& rps) {
        names_.reserve(rps.size());
        for (RcvUnitKey k : rps) names_.push_back(&RcvUnitKeys::rcvName(k));
        std::sort(names_.begin(), names_.end(), [](const WStr* a, const WStr* b) { return *a < *b; });
        names_.erase(std::unique(names_.begin(), names_.end(), [](const WStr* a, const WStr* b) { return *a == *b; }),
                     names_.end());
        // One flag per distinct name, reset at the start of every matches call.
        seen_.resize(names_.size());
    }

    bool matches(const std::vector<WStr>& route) {
        // A route shorter than the distinct names cannot cover all of them, so it is rejected
        // before any lookup. An empty name set never matches.
        if (names_.empty() || route.size() < names_.size()) return false;
        std::fill(seen_.begin(), seen_.end(), 0);
        size_t distinct = 0;
        for (const WStr& stop : route) {
            const auto it = std::lower_bound(names_.begin(), names_.end(), stop,
                                             [](const WStr* name, const WStr& s) { return *name < s; });
            // Any stop that is not among the names rejects the route at once.
            if (it == names_.end() || **it != stop) return false;
            char& seen = seen_[static_cast<size_t>(it - names_.begin())];
            if (!seen) {
                seen = 1;
                ++distinct;
            }
        }
        // Counts distinct hits. Against {A, B}, the route [A, B, A] gives 2 and matches, while [A,
        // A] gives 1 and fails.
        return distinct == names_.size();
    }

private:
    std::vector<const WStr*> names_;  // distinct, ascending
    std::vector<char> seen_;
};

// Sections at most, and route rows at most (sheet rows 2 to 1001).
constexpr int32_t kMaxSections = 100;
// Row 1001 (index kMaxRouteRows + 1) is read only to detect overflow past this limit.
constexpr int32_t kMaxRouteRows = 1000;

WStr decimal(int64_t n) { return utf8ToWStr(std::to_string(n)); }

WStr romanNumeral(int32_t n) {
    // Values descend from 100, which covers every count up to kMaxSections. For example, 14 takes
    // X, leaving 4, which takes IV, giving "XIV"; 0 gives an empty text.
    static const std::pair<int32_t, const char16_t*> kPairs[] = {{100, u"C"}, {90, u"XC"}, {50, u"L"}, {40, u"XL"},
                                                                {10, u"X"},  {9, u"IX"},  {5, u"V"},  {4, u"IV"},
                                                                {1, u"I"}};
    WStr out;
    for (const auto& [value, text] : kPairs) {
        while (n >= value) {
            out += text;
            n -= value;
        }
    }
    return out;
}

}  // namespace

WStr milkrunSectionHeader(int32_t n) {
    WStr header = u"箱段 " + romanNumeral(n);
    // Only section 1 carries the suffix, so the headers run "箱段 I（柜头）", "箱段 II", "箱段 III" and so
    // on.
    if (n == 1) header += u"（柜头）";
    return header;
}

WStr trimSpaces(const WStr& text) {
    // White space as the Unicode tables have it (what a wide-character C
    // library classifies as space): the ASCII controls 9-13 and the blank,
    // and the no-break, ideographic and typographic spaces that sheets
    // typed in an Asian or a European office carry.
    const auto space = [](char16_t c) {
        // Each code unit is tested against this fixed set, so the result does not depend on the
        // process locale.
        return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
               (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
               c == 0x3000;
    };
    size_t first = 0;
    size_t last = text.size();
    while (first < last && space(text[first])) ++first;
    while (last > first && space(text[last - 1])) --last;
    return text.substr(first, last - first);
}

void throwMilkrunError(const ExlRef& ref, std::optional<int32_t> row, const WStr& detailZh, const WStr& detailEn) {
    if (theAccountProfile.chineseUi) {
        // The row is shown one-based, so row index 0 is reported as "第 1 行". Adding in int64_t
        // keeps the largest int32_t row from overflowing.
        const WStr where = row ? u"第 " + decimal(int64_t{*row} + 1) + u" 行：" : WStr();
        throwRuntimeError(u"读取 Milkrun 工作表失败：" + where + detailZh + u"\n文件：" + ref.path);
    }
    const WStr where = row ? u"row " + decimal(int64_t{*row} + 1) + u": " : WStr();
    throwRuntimeError(u"Failed to read the Milkrun sheet: " + where + detailEn + u"\nFile: " + ref.path);
}

void MilkRunMaster::load() {
    // Returns without clear(), so the previous routes survive if loadFromWorkbook throws.
    if (theAccountProfile.isQuav) {
        loadFromWorkbook(theAccountProfile.receiverSheet.path);
        return;
    }
    // Every other account starts from an empty list, so a route set from an earlier account does
    // not linger.
    clear();
    if (theAccountProfile.isBenk || theAccountProfile.isGort) {
        addRoute(u"258-DT", u"319-DT");
        addRoute(u"015-DT", u"017-CDC");
    }
}

void MilkRunMaster::addRoute(const WStr& a, const WStr& b) { routes.push_back({a, b}); }

std::optional<int32_t> MilkRunMaster::findRoute(const std::vector<RcvUnitKey>& rps) const {
    // Fewer than two route points never form a milk run, and no name set is built for them.
    if (rps.size() < 2) return std::nullopt;
    RouteNames names(rps);
    for (size_t i = 0; i < routes.size(); ++i) {
        // The first match wins. For routes read by readSheet, duplicate receiver sets were
        // rejected, so at most one of them can match.
        if (names.matches(routes[i])) return static_cast<int32_t>(i);
    }
    return std::nullopt;
}

std::vector<RpSequence> MilkRunMaster::sequencesFor(const std::vector<RcvUnitKey>& rps) const {
    std::vector<RpSequence> out;
    RouteNames names(rps);
    for (const std::vector<WStr>& route : routes) {
        if (!names.matches(route)) continue;
        RpSequence sequence;
        for (const WStr& name : route) {
            // Sections are appended receiver by receiver in route order, so the sequence follows
            // the loading order from the nose.
            for (Rp& section : RoutePoints::receiverSections(rps, name)) sequence.push_back(std::move(section));
        }
        // A linear search against the sequences already kept removes duplicates that come from
        // different routes yielding the same sequence.
        if (std::find(out.begin(), out.end(), sequence) == out.end()) out.push_back(std::move(sequence));
    }
    return out;
}

void MilkRunMaster::loadFromWorkbook(const WStr& workbookPath) {
    const ExlRef first(workbookPath, 0);
    // Only sheet 0 is checked for opening, before the sheet names are scanned.
    const WStr problem = workbookOpenProblem(first, u"主数据文件", u"masterdata workbook");
    if (!problem.empty()) throwRuntimeError(problem);
    int32_t sheet = -1;
    {
        // This book lives in its own block, so it is closed before readSheet opens the workbook
        // again.
        const Exl book(first);
        for (int32_t i = 0; i < book.sheetCount(); ++i) {
            if (book.sheetName(i) == u"Milkrun") {
                sheet = i;
                break;
            }
        }
    }
    if (sheet < 0) throwRuntimeError(missingSheetText(first, u"主数据文件", u"masterdata workbook", u"Milkrun"));
    readSheet(ExlRef(workbookPath, sheet));
}

void MilkRunMaster::readSheet(const ExlRef& ref) {
    const Exl book(ref);
    if (!book.isOpen()) throwMilkrunError(ref, std::nullopt, u"无法打开工作表。", u"the worksheet cannot be opened.");
    int32_t sections = 0;
    // Counts consecutive trimmed headers and stops at the first mismatch. Headers "箱段 I（柜头）", "箱段
    // II", "箱段 IV" give 2, and columns from the mismatch on are never read.
    while (sections < kMaxSections && trimSpaces(book.getText(0, sections)) == milkrunSectionHeader(sections + 1)) {
        ++sections;
    }
    // Fewer than two sections throws with row index 0, which is reported as row 1.
    if (sections < 2) {
        throwMilkrunError(ref, 0,
                          u"表头必须从“箱段 I（柜头）”、“箱段 II”开始，并按“箱段 III”、“箱段 IV”...连续排列。",
                          u"headers must begin with Section I (Container Head), Section II and continue "
                          u"consecutively as Section III, Section IV, etc.");
    }
    std::vector<std::vector<WStr>> kept;
    std::vector<std::set<WStr>> keptSets;
    bool blankSeen = false;
    for (int32_t r = 1; r <= kMaxRouteRows; ++r) {
        std::vector<WStr> route;
        bool gap = false;
        // Only the columns under a valid section header are read, so text to their right is
        // ignored.
        for (int32_t c = 0; c < sections; ++c) {
            WStr name = trimSpaces(book.getText(r, c));
            if (name.empty()) {
                gap = true;
                continue;
            }
            // A name after a blank cell throws, but blanks after the last name merely end the
            // route.
            if (gap) {
                throwMilkrunError(ref, r, u"同一箱段顺序中的收货人必须连续填写，不能留空格。",
                                  u"receiver cells must be contiguous; do not leave a blank between loading "
                                  u"sections.");
            }
            route.push_back(std::move(name));
        }
        // The first all-blank row starts the tail, and any route below it throws.
        if (route.empty()) {
            blankSeen = true;
            continue;
        }
        if (blankSeen) {
            throwMilkrunError(ref, r, u"箱段顺序表中间不能有空行。",
                              u"blank rows are not allowed between loading-section sequences.");
        }
        // A single-receiver row is rejected because it has no order to keep.
        if (route.size() < 2) {
            throwMilkrunError(ref, r, u"每行箱段顺序至少需要两个收货人。",
                              u"each loading-section sequence must contain at least two receivers.");
        }
        std::set<WStr> names;
        for (const WStr& name : route) {
            // The trimmed name must be a key of theRcvMaster's index, so theRcvMaster must already
            // be loaded.
            if (theRcvMaster.index.find(name) == theRcvMaster.index.end()) {
                throwMilkrunError(ref, r, u"收货人 " + name + u" 不在“收货方”工作表中。",
                                  u"receiver " + name + u" is not present in the receiver master sheet.");
            }
            if (!names.insert(name).second) {
                throwMilkrunError(ref, r, u"同一箱段顺序不能重复收货人 " + name + u"。",
                                  u"receiver " + name + u" is repeated within the loading-section sequence.");
            }
        }
        // Sets compare without order, so [A, B] and a later [B, A] conflict.
        if (std::find(keptSets.begin(), keptSets.end(), names) != keptSets.end()) {
            throwMilkrunError(ref, r, u"已有一行箱段顺序包含相同的收货人组合；同一组合只能保留一种装柜顺序。",
                              u"another loading-section sequence already contains the same receiver set; keep only "
                              u"one loading order for a receiver set.");
        }
        kept.push_back(std::move(route));
        keptSets.push_back(std::move(names));
    }
    // Any text in a section column of row 1001 means the sheet holds more than 1000 routes.
    for (int32_t c = 0; c < sections; ++c) {
        if (!trimSpaces(book.getText(kMaxRouteRows + 1, c)).empty()) {
            throwMilkrunError(ref, kMaxRouteRows + 1, u"Milkrun 工作表最多支持 1000 行箱段顺序。",
                              u"the Milkrun sheet supports at most 1000 loading-section sequences.");
        }
    }
    // A sheet with valid headers but no route rows also throws, leaving the old routes in place.
    if (kept.empty()) {
        throwMilkrunError(ref, std::nullopt, u"没有读到有效箱段顺序。", u"no valid loading-section sequences were found.");
    }
    // The only point where the routes change, reached only when every check above has passed.
    routes = std::move(kept);
}

int64_t MilkRunMaster::memoryBytes() const {
    // Counts only the per-route vector records, not the strings inside them.
    return static_cast<int64_t>(routes.size()) * static_cast<int64_t>(sizeof(std::vector<WStr>));
}
