/*
 * Benchmarks the 2D placement algorithms on built-in deck scenarios and prints tagged lines to the
 * console. For each scenario and mix size it builds a synthetic box request, runs it once as the
 * DPP baseline, then runs each chosen algorithm, printing one row per algorithm and, in modes 4
 * and 5, one plan line per algorithm. The DPP njdMax setting is overridden for the run and
 * restored by a guard on every return after boot, with theDppMemo reset both times. Each box type
 * requests about 1.45 / nTypes of the deck area.
 */
#include "solver/deck2d/algo_bench.h"

#include <algorithm>

#include "config/account_profile.h"
#include "config/settings.h"
#include "core/id_count.h"
#include "core/jn_list.h"
#include "core/text.h"
#include "platform/console.h"
#include "solver/k7dpp/dpp_memo.h"
#include "solver/stacks/d_master.h"

namespace {

constexpr const char* kTag = "[2dAlgoBenchmark]";
constexpr int32_t kMixSizes[] = {5, 7, 10};
// Ten base sizes, one per box type, each multiplied by the scenario's sizeScale.
constexpr int16_t kBaseSizes[][2] = {{377, 234}, {753, 343}, {612, 257}, {487, 391}, {420, 311},
                                     {501, 199}, {318, 287}, {690, 226}, {458, 371}, {275, 421}};

std::string str(const WStr& w) { return wstrToUtf8(w); }

// Restores the settings on every way out.
class BenchSettingsGuard {
public:
    explicit BenchSettingsGuard(int32_t saved) : saved_(saved) {}
    // restoreBenchSettings also resets theDppMemo, so no memo entry built under the benchmark
    // setting survives.
    ~BenchSettingsGuard() { restoreBenchSettings(saved_); }
    BenchSettingsGuard(const BenchSettingsGuard&) = delete;
    BenchSettingsGuard& operator=(const BenchSettingsGuard&) = delete;

private:
    int32_t saved_;
};

// The first box with the jd, or -1.
int firstBoxOf(const std::vector<BenchBox>& boxes, uint32_t jd) {
    // Footprints are credited to the first box with their jd, so boxes sharing a D are counted on
    // one of them.
    for (size_t j = 0; j < boxes.size(); ++j)
        if (boxes[j].jd == jd) return static_cast<int>(j);
    return -1;
}

const char* orderName(int32_t order) {
    if (order == 1) return "input";
    if (order == 2) return "areaAsc";
    // Any order other than 1 or 2 is named areaDesc, matching the mapping to 0 in
    // runTwoDAlgoBench.
    return "areaDesc";
}

}  // namespace

const std::vector<BenchScenario>& benchScenarios() {
    // Built once; the scenario filter counts these from 1.
    static const std::vector<BenchScenario> scenarios = {
        {u"pallet1200x1000", Xz(1200, 1000), 1},        {u"pallet2400x2000_double", Xz(2400, 2000), 2},
        {u"ctr2400x2000_double", Xz(2400, 2000), 2},    {u"ctr2400x6000_double", Xz(2400, 6000), 2},
        {u"ctr2350x3000_large", Xz(2350, 3000), 2},
    };
    return scenarios;
}

std::vector<BenchBox> makeBenchBoxes(Xz deck, int32_t nTypes, int32_t sizeScale) {
    // Clamping to 10 keeps every index inside kBaseSizes; 0 types gives no boxes.
    const int32_t k = std::clamp(nTypes, 0, 10);
    const int64_t target = int64_t{deck.x} * deck.z * 1450;
    std::vector<BenchBox> boxes;
    for (int32_t i = 0; i < k; ++i) {
        const int16_t l = static_cast<int16_t>(kBaseSizes[i][0] * sizeScale);
        const int16_t w = static_cast<int16_t>(kBaseSizes[i][1] * sizeScale);
        // Box types with a non-positive side, or with no orientation that fits the deck, are left
        // out, while the per-type target still divides by the clamped k.
        if (l <= 0 || w <= 0) continue;
        const uint32_t jd = theDMaster.findOrAdd(OrientedFootprint(l, w, OrientSet(3)));
        const D& d = theDMaster.get(jd);
        const bool fits = std::any_of(d.fpList.begin(), d.fpList.end(), [&](const FootprintItem& item) {
            return item.extent.x <= deck.x && item.extent.z <= deck.z;
        });
        if (!fits) continue;
        // Example: a 1200x1000 deck with k = 5 gives a target of 1,740,000,000 and t = 348,000;
        // for a D area of 88,218 the count is ceil(348,000 / 88,218) = 4, then clamped to 1..32.
        const int64_t t = target / (int64_t{k} * 1000);
        int64_t count = 0;
        if (t >= 1 && d.area >= 1) count = (t + d.area - 1) / d.area;
        boxes.push_back(BenchBox{l, w, jd, static_cast<int32_t>(std::clamp<int64_t>(count, 1, 32)), d.area});
    }
    // Stable sort by requested area (count times area) descending, then by area descending, then
    // by jd ascending.
    std::stable_sort(boxes.begin(), boxes.end(), [](const BenchBox& a, const BenchBox& b) {
        const int64_t wa = int64_t{a.count} * a.area;
        const int64_t wb = int64_t{b.count} * b.area;
        if (wa != wb) return wa > wb;
        if (a.area != b.area) return a.area > b.area;
        return a.jd < b.jd;
    });
    return boxes;
}

std::string printBenchCounts(const std::vector<BenchBox>& boxes, const TwoDResult& r) {
    // Each extracted footprint counts toward its box, and the per-box counts print as LxW:n joined
    // by semicolons.
    std::vector<int32_t> per(boxes.size(), 0);
    for (const DvFootprint& f : r.extraction.footprints)
        if (const int j = firstBoxOf(boxes, f.jd); j >= 0) ++per[static_cast<size_t>(j)];
    std::string out;
    for (size_t j = 0; j < boxes.size(); ++j) {
        if (j > 0) out += ";";
        out += std::to_string(boxes[j].l) + "x" + std::to_string(boxes[j].w) + ":" + std::to_string(per[j]);
    }
    return out;
}

std::string printBenchRow(const std::string& caseName, const BenchScenario& scenario,
                          const std::vector<BenchBox>& boxes, uint8_t algo, const TwoDResult& r, int32_t baseArea) {
    int64_t reqCount = 0;
    int64_t reqArea = 0;
    std::string boxText;
    for (size_t j = 0; j < boxes.size(); ++j) {
        reqCount += boxes[j].count;
        reqArea += int64_t{boxes[j].count} * boxes[j].area;
        if (j > 0) boxText += ";";
        boxText += std::to_string(boxes[j].l) + "x" + std::to_string(boxes[j].w) + "x" + std::to_string(boxes[j].count);
    }
    std::string line = std::string(kTag) + " row";
    line += " case=" + caseName;
    line += " deck=" + std::to_string(scenario.deck.x) + "x" + std::to_string(scenario.deck.z);
    line += " sizeScale=" + std::to_string(scenario.sizeScale);
    line += " nTypes=" + std::to_string(boxes.size());
    // req is the requested unit count and the requested area.
    line += " req=" + std::to_string(reqCount) + "/" + std::to_string(reqArea);
    line += " algo=" + str(twoDAlgoName(algo));
    line += " fit=" + std::to_string(r.fit) + " allFit=" + std::to_string(r.allFit);
    line += " n=" + std::to_string(r.n) + " area=" + std::to_string(r.area) + " env=" + std::to_string(r.env);
    line += " lz=" + std::to_string(r.lz) + " us=" + std::to_string(r.us) + " nodes=" + std::to_string(r.nodes);
    // A trailing ~ marks a result that hit its cap.
    line += " complete=" + std::to_string(r.complete) + " combos=" + std::to_string(r.combos) + (r.capHit ? "~" : "");
    // The difference is against the DPP baseline's area, so a DPP row always shows 0.
    line += " deltaDpp=" + std::to_string(int64_t{r.area} - baseArea);
    line += " counts=" + printBenchCounts(boxes, r);
    line += " boxes=" + boxText + "\n";
    return line;
}

std::string printBenchPlan(const std::string& caseName, uint8_t algo, const std::vector<BenchBox>& boxes,
                           const TwoDResult& r) {
    std::string line = std::string(kTag) + " plan case=" + caseName + " algo=" + str(twoDAlgoName(algo)) + " dvs=";
    const std::vector<DvFootprint>& fs = r.extraction.footprints;
    for (size_t i = 0; i < fs.size(); ++i) {
        if (i > 0) line += ";";
        line += "#" + std::to_string(i);
        const int j = firstBoxOf(boxes, fs[i].jd);
        // A footprint with no matching box prints its jd instead of a box number.
        if (j >= 0)
            line += "/b" + std::to_string(j) + "=" + std::to_string(boxes[static_cast<size_t>(j)].l) + "x" +
                    std::to_string(boxes[static_cast<size_t>(j)].w);
        else
            line += "/jd" + std::to_string(fs[i].jd);
        const BlockPos& p = fs[i].pos;
        line += "/o" + std::to_string(fs[i].orient) + "@" + std::to_string(p.x0) + "," + std::to_string(p.z0) + "," +
                std::to_string(p.x1) + "," + std::to_string(p.z1);
    }
    return line + "\n";
}

void restoreBenchSettings(int32_t savedNjdMax) {
    theSettings.dpp.njdMax.value = savedNjdMax;
    theDppMemo.reset();
}

int runTwoDAlgoBench(const TwoDAlgoBenchArgs& a, const TwoDBenchBoot& boot) {
    // A missing or failing boot returns before any setting is changed, so the guard is never
    // armed.
    if (!boot || !boot(a.account)) {
        console::out(std::string(kTag) + " boot failed\n");
        console::flush();
        return kTwoDBenchBootFailed;
    }
    // A non-positive node or combo cap selects the default, njdMax is clamped to 1..7, and any
    // order other than 1 or 2 becomes 0.
    const int32_t nodeCap = a.nodeCap <= 0 ? 50000 : a.nodeCap;
    const int32_t comboCap = a.comboCap <= 0 ? kDefaultTwoDBudget : a.comboCap;
    const int32_t njdMax = std::clamp(a.njdMax, 1, 7);
    const uint8_t order = a.order == 1 ? 1 : a.order == 2 ? 2 : 0;

    // The guard saves the current njdMax before it is overwritten, and restores it on every return
    // from here.
    BenchSettingsGuard guard(theSettings.dpp.njdMax.value);
    theSettings.dpp.njdMax.value = njdMax;
    theDppMemo.reset();

    console::out("\n" + std::string(kTag) + " account=" + str(theAccountProfile.code) +
                 " nodeCap=" + std::to_string(nodeCap) + " dppNjdMax=" + std::to_string(njdMax) +
                 " comboCap=" + std::to_string(comboCap) + " scenarioFilter=" + std::to_string(a.scenarioFilter) +
                 " nTypesFilter=" + std::to_string(a.nTypesFilter) + " order=" + orderName(order) +
                 " twoDentBeamWidth=" + std::to_string(a.twoDentBeamWidth) +
                 " twoDentDepthParentCap=" + std::to_string(a.twoDentDepthParentCap) +
                 " algoFilterMode=" + std::to_string(a.algoFilterMode) + "\n");
    const int32_t mode = a.algoFilterMode;
    const bool plans = mode == 4 || mode == 5;
    std::vector<uint8_t> algos = {kTwoDDpp, kTwoDTwoDent, kTwoDBrute};
    // Modes 1, 3, 4 and 5 drop the brute algorithm; every other mode runs all three.
    if (mode == 1 || mode == 3 || mode == 4 || mode == 5) algos = {kTwoDDpp, kTwoDTwoDent};

    int64_t cases = 0;
    int64_t rows = 0;
    const std::vector<BenchScenario>& scenarios = benchScenarios();
    for (size_t i = 0; i < scenarios.size(); ++i) {
        const BenchScenario& sc = scenarios[i];
        if (a.scenarioFilter > 0 && a.scenarioFilter != static_cast<int32_t>(i + 1)) continue;
        for (int32_t v : kMixSizes) {
            if (a.nTypesFilter > 0 && a.nTypesFilter != v) continue;
            const std::vector<BenchBox> boxes = makeBenchBoxes(sc.deck, v, sc.sizeScale);
            JnMap counts;
            for (const BenchBox& b : boxes)
                if (b.count > 0) counts[b.jd] = b.count;
            const JnList* request = counts.empty() ? nullptr : JnList::fromMap(counts);
            // A case whose request has no box with a positive count is skipped and counts toward
            // neither cases nor rows.
            if (request == nullptr || JnList::isEmpty(request)) continue;
            const std::string caseName = str(sc.name) + "_n" + std::to_string(v);
            TwoDOptions o;
            o.nodeCap = nodeCap;
            o.comboCap = comboCap;
            o.order = order;
            o.keepPartial = 1;
            // This first run, with the options' default algo, stands as the DPP row and as the
            // area baseline for every row of the case.
            const TwoDResult base = run2dAlgo(sc.deck, request, o);
            for (uint8_t c : algos) {
                TwoDResult r;
                if (c == kTwoDDpp) {
                    r = base;
                } else {
                    TwoDOptions oc = o;
                    oc.algo = c;
                    oc.twoDentBeamWidth = c == kTwoDTwoDent ? a.twoDentBeamWidth : 0;
                    oc.twoDentDepthParentCap = c == kTwoDTwoDent ? a.twoDentDepthParentCap : 0;
                    const JnList* req = request;
                    // In modes 3 and 4 the TwoDent algorithm gets only what the baseline placed,
                    // keeping partial results in mode 4 and not in mode 3.
                    if ((mode == 3 || mode == 4) && c == kTwoDTwoDent && base.placed != nullptr) {
                        req = base.placed;
                        oc.keepPartial = mode == 4 ? 1 : 0;
                    }
                    r = run2dAlgo(sc.deck, req, oc);
                }
                console::out(printBenchRow(caseName, sc, boxes, c, r, base.area));
                if (plans) console::out(printBenchPlan(caseName, c, boxes, r));
            }
            // Rows count every algorithm of the case, whatever each run returned.
            rows += static_cast<int64_t>(algos.size());
            cases += 1;
        }
    }
    console::out(std::string(kTag) + " summary cases=" + std::to_string(cases) + " rows=" + std::to_string(rows) +
                 "\n");
    console::flush();
    return 0;
}
