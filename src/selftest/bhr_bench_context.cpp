/*
 * Builds the benchmark's search context. The fixture's base, top and split-top ids are sorted,
 * interned with gic and cooked into the Ed that the search is initialised for. Next, the base id's
 * jd is lower-bound searched in the Ed's jds to pick a group. That group is then filled with n
 * copies of the base unit. Either failure to seed throws the same runtime_error.
 */
#include "selftest/bhr_bench_context.h"

#include <algorithm>
#include <stdexcept>
#include <vector>

#include "core/id_list_ops.h"
#include "core/intern.h"
#include "masters/e_master.h"
#include "solver/recipes/ed_memo.h"

void seedBhrBenchContext(BrSearch& out, const BTopologyFixture& f, int32_t nBase) {
    std::vector<uint32_t> jes{static_cast<uint32_t>(f.jeBase), static_cast<uint32_t>(f.jeTop),
                              static_cast<uint32_t>(f.jeTopSplit)};
    // The ids are sorted before interning so the same three ids give one list whatever the
    // fixture's id order.
    std::sort(jes.begin(), jes.end());
    out.initForEd(&theEdMemo.getOrCook(gic(jes)), 0);
    const auto jd = static_cast<uint32_t>(theEMaster.at(f.jeBase).jd);
    const uint32_t g = lowerBoundIndex(jd, *out.ed->jds);
    // nBase is clamped into 1..kMaxHandlePositions. For example, 0 or a negative count seeds one
    // stack, and anything above the cap seeds exactly the cap.
    const auto n = static_cast<uint32_t>(std::clamp<int32_t>(nBase, 1, static_cast<int32_t>(kMaxHandlePositions)));
    // An index at or past groupCount means the jd lies after every group, so there is no group to
    // fill.
    if (g >= out.groupCount) throw std::runtime_error("Bhr candidate benchmark could not seed base stacks");
    out.groups[g].assignBlocks(std::vector<B>(n, B::fromE(f.jeBase)));
    if (out.groups[g].positions.empty() || !out.groups[g].positions[0].b.hasBase())
        throw std::runtime_error("Bhr candidate benchmark could not seed base stacks");
}
