#include "shipment/anb_memory.h"

#include <algorithm>
#include <utility>

#include "shipment/shipment.h"

bool sameRequestLists(const std::vector<JnMap>& a, const std::vector<JnMap>& b) { return a == b; }

std::vector<JnMap> requestMapsOf(const std::vector<std::map<int32_t, int32_t>>& perSection) {
    std::vector<JnMap> out;
    out.reserve(perSection.size());
    for (const auto& section : perSection) {
        JnMap m;
        for (const auto& [ja, n] : section) m[static_cast<uint32_t>(ja)] = n;
        out.push_back(std::move(m));
    }
    return out;
}

bool sameAnbInputs(const CtrLit& a, const CtrLit& b) {
    if (a.qOk != b.qOk || a.sections.size() != b.sections.size()) return false;
    for (size_t i = 0; i < a.sections.size(); ++i) {
        if (a.sections[i].requests != b.sections[i].requests) return false;
        if (a.sections[i].options != b.sections[i].options) return false;
    }
    return true;
}

void Shipment::rememberAnbSolution(const std::vector<JnMap>& requests) {
    if (!qHasCtrLoad || !load.ctrLit.qOk || load.baMap.empty()) return;
    // Only a layout that holds exactly what was asked is worth restarting from.
    if (!sameRequests(requests, requestMapsOf(load.ncpByJaPerSection()))) return;
    for (AnbSolution& entry : anbSolutions) {
        if (entry.ctr == load.ctr && sameRequestLists(entry.requests, requests)) {
            entry.layout = CtrLoadSnapshot(load);
            return;
        }
    }
    anbSolutions.push_back(AnbSolution{load.ctr, requests, CtrLoadSnapshot(load)});
    if (anbSolutions.size() > kAnbMemoryCap) anbSolutions.erase(anbSolutions.begin());
}

bool Shipment::recallAnbSolution(const CtrLit& inputs, const std::vector<JnMap>& requests) {
    const Ctr current = load.ctr;
    // Entries of the same requests first, then the others; newest first in each.
    for (const bool sameInputs : {true, false}) {
        for (size_t i = anbSolutions.size(); i-- > 0;) {
            AnbSolution& entry = anbSolutions[i];
            if (sameRequestLists(entry.requests, requests) != sameInputs || !(entry.ctr == current)) continue;
            entry.layout.restoreTo(load);
            load.refreshAfterEdit();
            qHasCtrLoad = load.CookCtrLit(inputs);
            if (qHasCtrLoad) return true;
        }
    }
    return false;
}

void Shipment::clearAnbSolutionMemory() { anbSolutions.clear(); }

void Shipment::clearAnbHistory() {
    anbHistory.clear();
    anbHistoryPos = 0;
}

void Shipment::recordAnbInputs(const CtrLit& inputs) {
    if (anbHistory.empty()) {
        anbHistory.push_back(load.ctrLit);
        anbHistoryPos = 1;
    }
    const size_t keep = static_cast<size_t>(std::clamp<int32_t>(anbHistoryPos, 1, static_cast<int32_t>(anbHistory.size())));
    anbHistory.resize(keep);
    anbHistoryPos = static_cast<int32_t>(keep);
    if (sameAnbInputs(anbHistory.back(), inputs)) return;
    anbHistory.push_back(inputs);
    ++anbHistoryPos;
}

bool Shipment::anbUndo(CtrLit& out) {
    if (anbHistoryPos <= 1 || static_cast<size_t>(anbHistoryPos) > anbHistory.size()) return false;
    --anbHistoryPos;
    out = anbHistory[static_cast<size_t>(anbHistoryPos) - 1];
    return true;
}

bool Shipment::anbRedo(CtrLit& out) {
    if (anbHistoryPos < 0 || static_cast<size_t>(anbHistoryPos) >= anbHistory.size()) return false;
    out = anbHistory[static_cast<size_t>(anbHistoryPos)];
    ++anbHistoryPos;
    return true;
}

void Shipment::applyLightInputs(const Ctr& ctr, const CtrLit& inputs, bool qResetAnbSolutionMemory,
                                bool recordHistory) {
    ApplyFk4Inputs(ctr, inputs, qResetAnbSolutionMemory, recordHistory, true);
}
