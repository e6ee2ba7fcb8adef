/*
 * Compares the Anb panel's cargo-request inputs and converts per-section piece maps into request
 * maps; clearing the history also resets its position.
 */
#include "shipment/anb_memory.h"

#include <stdexcept>

#include "shipment/shipment.h"

bool sameRequestLists(const std::vector<JnMap>& a, const std::vector<JnMap>& b) { return a == b; }

std::vector<JnMap> requestMapsOf(const std::vector<std::map<int32_t, int32_t>>& perSection) {
    std::vector<JnMap> out;
    out.reserve(perSection.size());
    for (const auto& section : perSection) {
        JnMap m;
        // Keys become unsigned article indexes, and each section's map keeps that section's
        // position in the output.
        for (const auto& [ja, n] : section) m[static_cast<uint32_t>(ja)] = n;
        out.push_back(std::move(m));
    }
    return out;
}

bool sameAnbInputs(const CtrLit& a, const CtrLit& b) {
    // qOk and the section count are compared first, which also keeps the index loop inside both
    // lists.
    if (a.qOk != b.qOk || a.sections.size() != b.sections.size()) return false;
    for (size_t i = 0; i < a.sections.size(); ++i) {
        if (a.sections[i].requests != b.sections[i].requests) return false;
        if (a.sections[i].options != b.sections[i].options) return false;
    }
    return true;
}

void Shipment::rememberAnbSolution(const std::vector<JnMap>&) { throw std::logic_error("not built yet"); }
bool Shipment::recallAnbSolution(const CtrLit&, const std::vector<JnMap>&) { throw std::logic_error("not built yet"); }
void Shipment::clearAnbSolutionMemory() { anbSolutions.clear(); }
void Shipment::clearAnbHistory() {
    // The position drops to 0 along with the entries, so it counts no entries of an emptied
    // history.
    anbHistory.clear();
    anbHistoryPos = 0;
}
void Shipment::recordAnbInputs(const CtrLit&) { throw std::logic_error("not built yet"); }
bool Shipment::anbUndo(CtrLit&) { throw std::logic_error("not built yet"); }
bool Shipment::anbRedo(CtrLit&) { throw std::logic_error("not built yet"); }
void Shipment::applyLightInputs(const Ctr&, const CtrLit&, bool, bool) { throw std::logic_error("not built yet"); }
