// The "[Transition]" and "[TransitionRealize]" debug-log lines and the
// observation list.
#include <string>

#include "core/debug_log.h"
#include "core/text.h"
#include "masters/ctr_spec.h"
#include "orders/transitions/transition_fork.h"

namespace {

// Casts to unsigned before printing, so a negative key such as -1 appears as 4294967295 rather
// than with a minus sign.
std::string u32(int32_t v) { return std::to_string(static_cast<uint32_t>(v)); }

// Only kQianYaHou prints as QianYaHou; every other value, including unexpected ones, prints as
// HouYaQian.
const char* directionName(int32_t direction) {
    return direction == TransitionForkCand::kQianYaHou ? "QianYaHou" : "HouYaQian";
}

}  // namespace

// topKind is widened to int32_t so it prints as a number.
std::string TransitionFork::rejectLine(const TransitionForkCand& c, TransitionRealizeReason reason) {
    return "[TransitionRealize] border=" + u32(c.border) + " jeBase=" + u32(c.jeBase) + " jeTopper=" +
           u32(c.jeTopper) + " jeTop=" + u32(c.jeTop) + " topKind=" + std::to_string(int32_t{c.topKind}) +
           " direction=" + directionName(c.direction) +
           " rejected=" + transitionRealizeReasonName(static_cast<uint8_t>(reason));
}

// Sets text to the reason's name, logs the full line and always returns false, so a caller can
// reject with a single return statement.
bool TransitionFork::rejectRealize(const TransitionForkCand& c, TransitionRealizeReason reason, std::string& text) {
    text = transitionRealizeReasonName(static_cast<uint8_t>(reason));
    debugLog(utf8ToWStr(rejectLine(c, reason)));
    return false;
}

std::vector<std::string> TransitionFork::solveLines(const Ctr& c, const TransitionObservation& obs) {
    std::vector<std::string> lines;
    std::string deaths;
    // Counts the evaluations that died of each reason code from 1 to 9, in code order; code 0
    // (alive) and codes above 9 are never counted. For example, two TopperTooHeavy and one
    // NoFloorSolution give "TopperTooHeavy:2,NoFloorSolution:1".
    for (uint8_t r = 1; r <= 9; ++r) {
        int32_t n = 0;
        for (const TransitionForkEval& ev : obs.evals) n += ev.reason == r ? 1 : 0;
        if (n == 0) continue;
        if (!deaths.empty()) deaths += ",";
        deaths += std::string(transitionEvalReasonName(r)) + ":" + std::to_string(n);
    }
    std::string line = "[Transition] solve sections=" + std::to_string(obs.sections) +
                       " forks=" + std::to_string(obs.forks) + " deaths=" + (deaths.empty() ? "none" : deaths);
    // A winner that is negative or past the end of evals prints as none. Otherwise winnerDelta is
    // lzNormal minus the winner's lzFork: lzNormal 1200 and lzFork 1150 give 50.
    if (obs.winner < 0 || static_cast<size_t>(obs.winner) >= obs.evals.size()) {
        line += " winner=none";
    } else {
        line += " winner=" + std::to_string(obs.winner) + " winnerDelta=" +
                std::to_string(int32_t{obs.lzNormal} - obs.evals[static_cast<size_t>(obs.winner)].lzFork);
    }
    line += " lzNormal=" + std::to_string(obs.lzNormal) + " areaNormal=" + std::to_string(obs.areaNormal) +
            " nBaNormal=" + std::to_string(obs.nBaNormal) + " msTotal=" + std::to_string(obs.msTotal);
    lines.push_back(line);

    // Without a spec index the width is 0, so hi only holds for a placeholder whose x1 is 0.
    const int32_t width = c.jCtrSpec >= 0 ? c.spec().lx : 0;
    for (size_t i = 0; i < obs.evals.size(); ++i) {
        const TransitionForkEval& ev = obs.evals[i];
        const TransitionForkCand& k = ev.cand;
        std::string side = "unobserved", pocket = "unobserved", recess = "unobserved";
        // Only evaluations with reason 0, 8 or 9 (None, SlotOrientationNarrowed,
        // OverHeightAtPosition) report side, pocket and recess; the others keep "unobserved".
        if (ev.reason == 0 || ev.reason == 8 || ev.reason == 9) {
            const bool lo = ev.placeholder.x0 == 0;
            const bool hi = ev.placeholder.x1 == width;
            // The side is X0 when the placeholder touches x=0, X1 when it reaches the container
            // width, X0+X1 when both hold, else interior.
            side = lo && hi ? "X0+X1" : lo ? "X0" : hi ? "X1" : "interior";
            if (ev.noFace) {
                pocket = recess = "no-face";
            } else {
                // The recess is frontFace minus z1, floored at 0: frontFace 900 and z1 850 give
                // 50, while z1 950 gives 0 and pocket=no.
                pocket = ev.placeholder.z1 < ev.frontFace ? "yes" : "no";
                const int32_t d = int32_t{ev.frontFace} - ev.placeholder.z1;
                recess = std::to_string(d > 0 ? d : 0);
            }
        }
        const Rect4& p = ev.placeholder;
        lines.push_back("[Transition] fork=" + std::to_string(static_cast<uint32_t>(i)) + " border=" + u32(k.border) +
                        " direction=" + directionName(k.direction) + " jeBase=" + u32(k.jeBase) +
                        " jeTopper=" + u32(k.jeTopper) + " jeTop=" + u32(k.jeTop) +
                        " topKind=" + std::to_string(int32_t{k.topKind}) +
                        " death=" + transitionEvalReasonName(ev.reason) + " side=" + side + " pocket=" + pocket +
                        " recess=" + recess + " hStack=" + std::to_string(ev.hStack) +
                        " lzFork=" + std::to_string(ev.lzFork) + " areaFork=" + std::to_string(ev.areaFork) +
                        " nBaFork=" + std::to_string(ev.nBaFork) + " lzSectionIFork=" +
                        std::to_string(ev.lzSectionIFork) + " lzSectionINormal=" + std::to_string(ev.lzSectionINormal) +
                        " placeholder=(" + std::to_string(p.x0) + "," + std::to_string(p.z0) + ")-(" +
                        std::to_string(p.x1) + "," + std::to_string(p.z1) + ")" +
                        " nPlus1Delta=" + std::to_string(ev.plus1) + " msElapsed=" + std::to_string(ev.ms));
    }
    return lines;
}

void TransitionFork::logSolve(const Ctr& c, const TransitionObservation& obs) {
    // Writes the summary line first, then one line per evaluation in index order.
    for (const std::string& line : solveLines(c, obs)) debugLog(utf8ToWStr(line));
}

void TransitionFork::clearObservations(std::vector<TransitionObservation>& list) {
    list.clear();
    // After clear, shrink_to_fit asks the vector to release its capacity as well.
    list.shrink_to_fit();
}
