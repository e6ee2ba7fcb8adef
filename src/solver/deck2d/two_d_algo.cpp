/*
 * Shared bookkeeping for the 2-D deck algorithms, plus the dispatch by algorithm code. Each
 * algorithm fills a TwoDResult's extraction and then calls finalize, which derives the placed
 * list, count, area and lz and decides fit and allFit. After that, dropAnswer and keepOnlyWhole
 * clear answers that do not count. prepareDeckTypes turns a request into the per-type footprint
 * lists the searches walk, keeping DeckType and DeckTypeCodes parallel index for index.
 */
#include "solver/deck2d/two_d_algo.h"

#include <algorithm>
#include <map>

#include "core/clock.h"
#include "core/jn_list.h"
#include "core/num_max.h"
#include "solver/deck2d/brute2d.h"
#include "solver/deck2d/dnc_floor_plan.h"
#include "solver/deck2d/two_dent.h"
#include "solver/stacks/d_master.h"

namespace {

constexpr uint32_t kNoJd = 0xFFFFFFFFu;

}  // namespace

uint32_t elapsedUs(uint64_t startNs) {
    // The value is clamped to kNumMax so a long run cannot wrap the 32-bit field.
    const uint64_t us = (steadyNowNs() - startNs) / 1000;
    return us > uint64_t{kNumMax} ? uint32_t{kNumMax} : static_cast<uint32_t>(us);
}

void TwoDResult::finalize() {
    placed = placedList(extraction.footprints);
    n = countTotal(placed);
    // Area comes from theDMaster per placed jd, so it is footprint area and not envelope.
    area = placed == nullptr ? 0 : theDMaster.totalArea(placed);
    lz = 0;
    bool inside = true;
    for (const DvFootprint& f : extraction.footprints) {
        // lz also takes the z1 of placements that lie outside the deck.
        lz = std::max(lz, f.pos.z1);
        // One placement crossing any deck edge makes the whole result unfit.
        if (f.pos.x0 < 0 || f.pos.z0 < 0 || f.pos.x1 > deck.x || f.pos.z1 > deck.z) inside = false;
    }
    // An empty placement list is never a fit.
    if (n > 0 && inside) {
        fit = 1;
        allFit = JnList::equals(placed, request) ? 1 : 0;
    } else {
        fit = 0;
        allFit = 0;
    }
}

void TwoDResult::dropAnswer() {
    fit = 0;
    allFit = 0;
    placed = nullptr;
    n = 0;
    area = 0;
}

void TwoDResult::keepOnlyWhole(uint8_t keepPartial) {
    // Any answer is kept when keepPartial is set or the whole request was placed; otherwise the
    // placements, env and lz are cleared as well.
    if (keepPartial != 0 || allFit != 0) return;
    dropAnswer();
    extraction.footprints.clear();
    env = 0;
    lz = 0;
}

const JnList* placedList(const std::vector<DvFootprint>& placements) {
    JnMap counts;
    for (const DvFootprint& f : placements)
        if (f.jd != kNoJd) ++counts[f.jd];
    return counts.empty() ? nullptr : JnList::fromMap(counts);
}

int32_t countTotal(const JnList* list) {
    if (list == nullptr) return 0;
    int32_t sum = 0;
    for (int32_t c : *JnList::counts(list)) sum += c;
    return sum;
}

bool prepareDeckTypes(Xz deck, const JnList* request, std::vector<DeckType>& types,
                      std::vector<DeckTypeCodes>& codes) {
    types.clear();
    codes.clear();
    if (request == nullptr || countTotal(request) == 0) return false;
    const std::vector<uint32_t>& ids = *JnList::ids(request);
    const std::vector<int32_t>& counts = *JnList::counts(request);
    for (size_t i = 0; i < ids.size(); ++i) {
        // A count below 1 rejects the whole request rather than skipping that type.
        if (counts[i] < 1) return false;
        DeckType type;
        DeckTypeCodes code;
        type.count = counts[i];
        code.jd = ids[i];
        for (const FootprintItem& item : theDMaster.get(ids[i]).fpList) {
            const Xz e = item.extent;
            // Degenerate entries, and entries larger than the deck in either direction, are
            // dropped; footprints and orients are pushed together so they stay parallel.
            if (e.x < 1 || e.z < 1 || e.x > deck.x || e.z > deck.z) continue;
            type.footprints.push_back(e);
            code.orients.push_back(item.orient);
        }
        // A type with no entry that fits makes the request unplaceable as a whole.
        if (type.footprints.empty()) return false;
        types.push_back(std::move(type));
        codes.push_back(std::move(code));
    }
    return true;
}

WStr twoDAlgoName(uint32_t code) {
    // Only the low byte of the code selects the name.
    switch (code & 0xFF) {
        case kTwoDDpp: return u"dpp";
        case kTwoDBrute: return u"brute2d";
        case kTwoDTwoDent: return u"brute2dCtr2Dent";
        default: return u"unknown";
    }
}

TwoDResult run2dAlgo(Xz deck, const JnList* request, const TwoDOptions& options) {
    switch (options.algo) {
        case kTwoDDpp: return runDpp2d(deck, request, options);
        case kTwoDBrute: return runBrute2d(deck, request, options);
        case kTwoDTwoDent: return runBrute2dCtr2Dent(deck, request, options);
        // An unknown algorithm returns a default result: fit 0 and complete 1.
        default: return TwoDResult();
    }
}
