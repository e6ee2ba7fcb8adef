/*
 * Realises a load from per-section requests. zBaMap turns the requests into vectors, computes the
 * wanted pieces and clears the blocks. All-zero requests go straight to TransitionFork. Otherwise
 * the skeletons are solved per section and applied, and the result is checked for overlapping
 * blocks and for pieces that differ from the request; either failure clears the blocks and returns
 * false. Every path ends by refreshing after the edit and clearing the selection state.
 */
#include "load/realise.h"

#include <algorithm>

#include "core/debug_log.h"
#include "core/text.h"
#include "edit/post_edit.h"
#include "orders/transitions/transition_fork.h"
#include "shipment/ctr_lit.h"

namespace {

using SectionMaps = std::vector<std::map<int32_t, int32_t>>;

// Units -> pieces, per section.
SectionMaps piecesOf(const std::vector<JnVec>& vecs) {
    SectionMaps out(vecs.size());
    for (size_t s = 0; s < vecs.size(); ++s)
        for (const JnPair& p : vecs[s])
            out[s][static_cast<int32_t>(p.id)] += p.count * ctrLitPiecesPerUnit(p.id);
    return out;
}

// The same pieces section by section; a count of 0 asks for nothing, so it
// matches an absent entry.
bool samePieces(SectionMaps want, SectionMaps got) {
    // The shorter list is padded with empty sections, so a missing trailing section equals one
    // that asks for nothing.
    const size_t n = std::max(want.size(), got.size());
    want.resize(n);
    got.resize(n);
    for (size_t s = 0; s < n; ++s) {
        // Both maps are taken by value, so removing zero entries leaves the caller's maps
        // untouched.
        std::erase_if(want[s], [](const auto& e) { return e.second == 0; });
        std::erase_if(got[s], [](const auto& e) { return e.second == 0; });
        if (want[s] != got[s]) return false;
    }
    return true;
}

}  // namespace

std::vector<Ska> makeSkaList(size_t n) { return std::vector<Ska>(n); }

std::vector<Ska> solveSkeletons(const Ctr& c, const std::vector<JnVec>& sections) {
    std::vector<size_t> indexes;
    std::vector<JnVec> asked;
    for (size_t i = 0; i < sections.size(); ++i) {
        // All-zero sections are left out of the solve and keep the empty Ska at their index.
        if (JnVec::allZero(sections[i])) continue;
        indexes.push_back(i);
        asked.push_back(sections[i]);
    }
    std::vector<Ska> skas = makeSkaList(sections.size());
    if (asked.empty()) return skas;
    std::vector<Ska> solved = makeSkas(c, asked);
    // Bounded by both sizes; if the solver returns fewer results, the remaining sections stay
    // empty.
    for (size_t k = 0; k < indexes.size() && k < solved.size(); ++k) skas[indexes[k]] = std::move(solved[k]);
    return skas;
}

WStr sectionsText(const SectionMaps& sections) {
    WStr out = u"{";
    for (size_t s = 0; s < sections.size(); ++s) {
        if (s != 0) out += u", ";
        out += u"s" + intText(static_cast<int32_t>(s), false, 1) + u"=";
        for (const auto& [ja, n] : sections[s]) out += intText(ja, false, 1) + u"," + intText(n, false, 0) + u" ";
    }
    return out + u"}";
}

void CtrLoad::applySkas(const std::vector<Ska>& skas) {
    baMap.clear();
    flatLists.clear();
    // A single skeleton is copied whole and marked section 0.
    if (skas.size() == 1) {
        baMap = skas[0].blocks;
        baMapSetSection(baMap, 0);
        flatLists = skas[0].flatLists;
        return;
    }
    for (size_t i = 0; i < skas.size(); ++i) {
        BaMap copy = skas[i].blocks;
        baMapSetSection(copy, static_cast<int32_t>(i));
        // emplace keeps the first block under an iib, so a later skeleton's block with the same
        // iib is dropped.
        for (auto& [iib, ba] : copy) baMap.emplace(iib, std::move(ba));
        flatLists.insert(flatLists.end(), skas[i].flatLists.begin(), skas[i].flatLists.end());
    }
}

void CtrLoad::applySka(const Ska& ska) { applySkas(std::vector<Ska>{ska}); }

bool CtrLoad::zBaMap(const std::vector<JnMap>& requests) {
    std::vector<JnVec> vecs;
    vecs.reserve(requests.size());
    for (const JnMap& m : requests) vecs.push_back(JnVec::fromJnMap(m));
    const SectionMaps want = piecesOf(vecs);
    baMap.clear();
    flatLists.clear();
    // When the load cannot start, nothing is solved, but the refresh and the state clear below
    // still run.
    bool ok = qCanStart(ctr, requests);
    if (ok) {
        if (JnVec::allZeroAll(vecs)) {
            TransitionFork::solve(*this, requests);
        } else {
            applySkas(solveSkeletons(ctr, vecs));
            if (qBaMapOverlap(baMap)) {
                debugLog(u"CtrLoad::zBaMap solver produced overlapping blocks");
                baMap.clear();
                flatLists.clear();
                ok = false;
            } else {
                SectionMaps got = ncpByJaPerSection();
                if (!samePieces(want, got)) {
                    // A padded copy is made only so the log shows both sides with the same
                    // sections.
                    SectionMaps wantText = want;
                    const size_t n = std::max(wantText.size(), got.size());
                    wantText.resize(n);
                    got.resize(n);
                    debugLog(u"CtrLoad::zBaMap realized qty mismatch, req=" + sectionsText(wantText) + u", loaded=" +
                             sectionsText(got));
                    baMap.clear();
                    flatLists.clear();
                    ok = false;
                } else {
                    TransitionFork::solve(*this, requests);
                }
            }
        }
    }
    // Runs on every path, failure included.
    refreshAfterEdit();
    uiState.clear();
    return ok;
}
