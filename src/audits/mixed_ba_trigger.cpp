/*
 * Replays the transition-fork trigger on the derived cargo and explains, for each mixed block,
 * whether the trigger built that block and why not. enumerateMixedBaTrigger runs the enumeration
 * three times with fewer caps each time. replayMixedBaTrigger then evaluates each default-cap
 * candidate against the normal plan and records the first one that shortens the load.
 * classifyMixedBlock, the screen and border views, and mixedBaTriggerJson only read a finished
 * replay. They match a block to a candidate by its base section and its two je values.
 */
#include "audits/mixed_ba_trigger.h"

#include <algorithm>
#include <climits>

#include "load/ctr.h"

using nlohmann::json;

namespace {

// Negative values, such as the -1 for no winner, become null.
json nullableIndex(int32_t value) { return value < 0 ? json(nullptr) : json(static_cast<uint32_t>(value)); }

// The first statistics entry of the border; null when the list has none.
const TransitionBorderStats* borderStats(const TransitionForkList& list, uint32_t border) {
    // This is a linear scan; when a border has several entries, only the first counts.
    for (const TransitionBorderStats& st : list.borders)
        if (static_cast<uint32_t>(st.border) == border) return &st;
    return nullptr;
}

void addStatsFailures(const TransitionBorderStats& st, json& failures) {
    if (st.nBase == 0) failures.push_back("NoPositiveAtomicBaseCandidate");
    if (st.nTopper == 0) failures.push_back("NoPositiveAtomicTopperCandidate");
    // The global cap is blamed only when capping happened and nothing at the border was emitted.
    if (st.nCapped > 0 && st.nEnumerated == 0) failures.push_back("GlobalForkCap");
}

bool adjacentIncreasing(const MixedBlock& b) {
    // For example, base 2 with topper 3 qualifies, while 2 with 4, or 3 with 2, does not.
    return b.qOneBaseOneTopper && b.iSectionBase != kNoSection && b.iSectionTopper == b.iSectionBase + 1;
}

}  // namespace

MixedBaReplay enumerateMixedBaTrigger(const SectionLists& cargo, bool accountEligible) {
    MixedBaReplay r;
    r.evaluated = true;
    r.accountEligible = accountEligible;
    // The three lists differ only in their caps: the default caps, no global fork cap, and neither
    // cap. Where a block's candidate appears shows which cap removed it.
    r.defaults = TransitionFork::enumerate(cargo, kTriggerToppersPerBase, kTriggerForkCap, 0);
    r.noGlobalCap = TransitionFork::enumerate(cargo, kTriggerToppersPerBase, INT32_MAX, 0);
    r.noCaps = TransitionFork::enumerate(cargo, INT32_MAX, INT32_MAX, 0);
    return r;
}

MixedBaReplay replayMixedBaTrigger(const Ctr& ctr, const SectionLists& cargo, bool accountEligible) {
    MixedBaReplay r = enumerateMixedBaTrigger(cargo, accountEligible);
    // With no candidates, the normal plan is not computed and no candidate is evaluated.
    if (r.defaults.cands.empty()) return r;
    r.normal = TransitionFork::normalPlan(ctr, cargo);
    for (size_t k = 0; k < r.defaults.cands.size(); ++k) {
        const TransitionForkCand& cand = r.defaults.cands[k];
        // floorLength for border + 1 is stored per border, so candidates that share a border
        // compute it once.
        auto it = r.prefixLz.find(cand.border);
        if (it == r.prefixLz.end())
            it = r.prefixLz.emplace(cand.border, Ctr::floorLength(ctr, cargo, cand.border + 1)).first;
        TransitionForkEval e = TransitionFork::evaluate(ctr, cargo, cand, r.normal, it->second);
        // Only the first shortening candidate becomes firstWinner. evals stays parallel to
        // defaults.cands, and classifyMixedBlock relies on this when it indexes evals by fork
        // index.
        if (r.firstWinner == -1 && e.shortens()) r.firstWinner = static_cast<int32_t>(k);
        r.evals.push_back(e);
    }
    return r;
}

int32_t mixedBlockForkIndex(const MixedBlock& block, const TransitionForkList& list) {
    // Only a one-base-one-topper block can match. The first candidate whose border is the base
    // section and whose base and topper je are equal to the block's is returned, and -1 means none
    // matched.
    if (!block.qOneBaseOneTopper) return -1;
    for (size_t k = 0; k < list.cands.size(); ++k) {
        const TransitionForkCand& c = list.cands[k];
        if (static_cast<uint32_t>(c.border) == block.iSectionBase && static_cast<uint32_t>(c.jeBase) == block.jeBase &&
            static_cast<uint32_t>(c.jeTopper) == block.jeTopper)
            return static_cast<int32_t>(k);
    }
    return -1;
}

MixedBlockClass classifyMixedBlock(const MixedBlock& block, const MixedBaReplay& replay) {
    MixedBlockClass out;
    json extra = json::object();
    const auto set = [&out](char category, const char* name, const char* reason) {
        out.category = category;
        out.name = name;
        out.reason = reason;
    };
    const int32_t iFork = mixedBlockForkIndex(block, replay.defaults);
    // The checks run in fixed order: shape (d), account (c), the screens (c), then the evaluated
    // fork (a or b). A block takes the first category that applies.
    if (!block.qOneBaseOneTopper || !block.qTopperWhole) {
        set('d', "ShapeOutsideOneBaseOneTopper",
            block.qOneBaseOneTopper ? "TopperNotFullPallet" : "SeeShapeOutsideReasons");
    } else if (!replay.accountEligible) {
        set('c', "TriggerNeverFired", "AccountIneligible");
    } else if (!adjacentIncreasing(block) || !block.qBaseWhole || !block.qBaseAtomic || !block.qTopperAtomic ||
               iFork == -1) {
        // This fallback applies when the candidate exists with no caps but is still missing once
        // only the global cap is lifted, so the per-base topper cap removed it.
        const char* reason = "TopperPerBaseCap";
        // Reasons are tried from the most basic up. For example, a base in section 3 under a
        // topper in section 2 gives DirectionRuleFailed before any cap is examined.
        if (block.iSectionTopper <= block.iSectionBase)
            reason = "DirectionRuleFailed";
        else if (!adjacentIncreasing(block))
            reason = "BorderIneligible";
        else if (!block.qBaseWhole)
            reason = "BaseNotFullPallet";
        else if (!block.qBaseAtomic || !block.qTopperAtomic)
            reason = "FootprintNotAtomic";
        else if (mixedBlockForkIndex(block, replay.noCaps) == -1)
            reason = "NoPositiveAtomicCandidate";
        else if (mixedBlockForkIndex(block, replay.noGlobalCap) != -1)
            reason = "GlobalForkCap";
        set('c', "TriggerNeverFired", reason);
    } else {
        // iFork is not -1 here, and evals is parallel to defaults.cands, so this index is in
        // range.
        const TransitionForkEval& e = replay.evals[static_cast<size_t>(iFork)];
        extra["iFork"] = static_cast<uint32_t>(iFork);
        // A nonzero eval reason means the fork died during evaluation, and its name becomes the
        // classification reason.
        if (e.reason != 0) {
            set('b', "ForkEvaluatedButDied", transitionEvalReasonName(e.reason));
        } else if (e.shortens() && iFork == replay.firstWinner) {
            set('a', "TriggerFiredAndWon", "FirstWinnerMatchesHumanBorderAndSpecs");
            extra["qForkShapeMatches"] = true;
            // Only the x and z extents are compared with the fork's placeholder; y0 and orient are
            // not checked.
            extra["qPlaceholderPositionMatches"] = block.x0 == e.placeholder.x0 && block.x1 == e.placeholder.x1 &&
                                                   block.z0 == e.placeholder.z0 && block.z1 == e.placeholder.z1;
        } else if (e.shortens()) {
            set('b', "ForkEvaluatedButNotSelected", "EarlierWinnerSelected");
            extra["iFirstWinner"] = nullableIndex(replay.firstWinner);
        } else {
            set('b', "ForkEvaluatedButDied", "NotStrictlyShorter");
        }
    }
    out.object = json{{"category", std::string(1, out.category)}, {"name", out.name}, {"reason", out.reason}};
    // Extra fields such as iFork are merged in after category, name and reason.
    out.object.update(extra);
    return out;
}

json mixedBlockScreensJson(const MixedBlock& block, const MixedBaReplay& replay) {
    const bool shaped = block.qOneBaseOneTopper;
    // Block-specific flags are null when the block failed the shape test, because its base and
    // topper fields are then defaults.
    const auto shapedFlag = [shaped](bool value) { return shaped ? json(value) : json(nullptr); };
    json s = json::object();
    s["loneUnabsorbablePallet"] = json{{"usedByCurrentTrigger", false},
                                       {"qPass", nullptr},
                                       {"reason", "current trigger uses derived cargo, not the solved recipe pool"}};
    s["fullPalletBase"] = json{{"usedByCurrentEnumeration", false}, {"qHumanBaseWhole", shapedFlag(block.qBaseWhole)}};
    s["footprintAtomicity"] = json{{"usedByCurrentEnumeration", true},
                                   {"qBaseAtomic", shapedFlag(block.qBaseAtomic)},
                                   {"qTopperAtomic", shapedFlag(block.qTopperAtomic)}};
    s["borderEligibility"] =
        json{{"qAccountEligible", replay.accountEligible}, {"qAdjacentIncreasingStops", adjacentIncreasing(block)}};
    // Read the three flags together. All true means the candidate was emitted. False, true, true
    // points to the global cap. False, false, true points to the per-base topper cap. All false
    // means no candidate exists.
    s["budget"] = json{{"qEmittedWithDefaultCaps", mixedBlockForkIndex(block, replay.defaults) != -1},
                       {"qEmittedWithoutGlobalCap", mixedBlockForkIndex(block, replay.noGlobalCap) != -1},
                       {"qCandidateWithoutCaps", mixedBlockForkIndex(block, replay.noCaps) != -1}};
    return s;
}

json mixedBlockAdjacentBordersJson(const MixedBlock& block, const MixedBaReplay& replay) {
    json out = json::array();
    for (uint32_t s : block.iSections) {
        // Only the borders from s to s+1 that the block itself spans are listed; for example,
        // sections {1, 2, 4} give border 1 only.
        if (std::find(block.iSections.begin(), block.iSections.end(), s + 1) == block.iSections.end()) continue;
        const TransitionBorderStats* st = borderStats(replay.defaults, s);
        json indices = json::array();
        for (size_t k = 0; k < replay.defaults.cands.size(); ++k)
            if (static_cast<uint32_t>(replay.defaults.cands[k].border) == s) indices.push_back(static_cast<uint32_t>(k));
        json failures = json::array();
        if (!replay.accountEligible) failures.push_back("AccountIneligible");
        // A border missing from the default statistics gets its own failure instead of the
        // count-based ones.
        if (st == nullptr)
            failures.push_back("BorderOutsideDerivedCargo");
        else
            addStatsFailures(*st, failures);
        out.push_back(json{{"iSection", s},
                           {"qTriggered", st != nullptr && st->nEnumerated > 0},
                           {"qBlockDirectionIncreasingUpward", block.qDirectionIncreasingUpward},
                           {"forkIndices", std::move(indices)},
                           {"screenFailures", std::move(failures)}});
    }
    return out;
}

json mixedBaTriggerJson(const MixedBaReplay& replay) {
    const bool any = !replay.defaults.cands.empty();
    json borders = json::array();
    for (const TransitionBorderStats& st : replay.defaults.borders) {
        json failures = json::array();
        addStatsFailures(st, failures);
        borders.push_back(json{{"iSection", static_cast<uint32_t>(st.border)},
                               {"nBaseCands", st.nBase},
                               {"nTopperCands", st.nTopper},
                               {"nPairs", st.nPairs},
                               {"nAfterTopperCap", st.nCapped},
                               {"nEmitted", st.nEnumerated},
                               {"qTriggered", st.nEnumerated > 0},
                               {"screenFailures", std::move(failures)}});
    }
    json forks = json::array();
    for (size_t k = 0; k < replay.evals.size(); ++k) {
        const TransitionForkEval& e = replay.evals[k];
        const char* death = transitionEvalReasonName(e.reason);
        json f = json::object();
        f["iFork"] = static_cast<uint32_t>(k);
        f["iSection"] = static_cast<uint32_t>(e.cand.border);
        f["jeBase"] = static_cast<uint32_t>(e.cand.jeBase);
        f["jeTopper"] = static_cast<uint32_t>(e.cand.jeTopper);
        f["direction"] = e.cand.isQianYaHou() ? "QianYaHou" : "HouYaQian";
        f["death"] = death;
        // A live fork is a Win when it is strictly shorter and NotStrictlyShorter otherwise; a
        // dead fork reports its death reason.
        f["outcome"] = e.reason != 0 ? std::string(death) : (e.shortens() ? "Win" : "NotStrictlyShorter");
        f["qWin"] = e.shortens();
        f["qSelected"] = static_cast<int32_t>(k) == replay.firstWinner;
        f["hStack"] = e.hStack;
        f["lzNormal"] = e.lzNormal;
        f["lzFork"] = e.lzFork;
        f["areaNormal"] = e.areaNormal;
        f["areaFork"] = e.areaFork;
        f["nBaNormal"] = e.nBaNormal;
        f["nBaFork"] = e.nBaFork;
        f["lzSectionINormal"] = e.lzSectionINormal;
        f["lzSectionIFork"] = e.lzSectionIFork;
        // This is written only for live forks. For example, lzNormal 1200 and lzFork 1150 give 50,
        // which is positive when the fork is shorter.
        if (e.reason == 0) f["lzDelta"] = static_cast<int32_t>(e.lzNormal) - static_cast<int32_t>(e.lzFork);
        forks.push_back(std::move(f));
    }
    json t = json::object();
    t["qEvaluated"] = replay.evaluated;
    t["qAccountEligible"] = replay.accountEligible;
    t["qAnyBorderTriggered"] = any;
    t["qCapHit"] = replay.defaults.capHit;
    t["nForks"] = static_cast<int32_t>(replay.defaults.cands.size());
    // The normal plan is computed only when some candidate exists, so these fields are null
    // otherwise.
    t["lzNormal"] = any ? json(replay.normal.lz) : json(nullptr);
    t["areaNormal"] = any ? json(replay.normal.area) : json(nullptr);
    t["nBaNormal"] = any ? json(replay.normal.nBa) : json(nullptr);
    t["iFirstWinner"] = nullableIndex(replay.firstWinner);
    t["borders"] = std::move(borders);
    t["forks"] = std::move(forks);
    t["screenContract"] = json{{"neighbor", "numeric i/i+1 border"},
                               {"candidate", "positive derived cargo plus atomic footprint"},
                               {"loneUnabsorbablePallet", "not used by current trigger"},
                               {"fullPallet", "request cargo already denotes whole unit loads"}};
    return t;
}
