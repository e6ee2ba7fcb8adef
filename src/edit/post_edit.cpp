/*
 * Runs the after-edit pass of a load. postEdit guesses sections or order rows for the units of the
 * selected blocks, refits the footprint of a block whose base no longer matches it, pairs partial
 * units, resets the lit requests from the layout, then refreshes placement vertices and the view
 * cache. refreshAfterEdit clears the UI state and refreshes only. Both refresh paths skip
 * rebuilding vertices in the G7 and J7 editions.
 */
#include "edit/post_edit.h"

#include <optional>
#include <stdexcept>
#include <vector>

#include "config/account_profile.h"
#include "edit/placement.h"
#include "edit/sections.h"
#include "orders/order_cut.h"
#include "orders/order_sheet.h"
#include "solver/blocks/b_memo.h"
#include "solver/stacks/d_master.h"

namespace {

bool qRebuildsPvs() { return !theAccountProfile.isG7 && !theAccountProfile.isJ7; }

// The cut's row for the unit among the receivers of one RP list; -1 when
// none fits, also when a receiver of the list has no rows in the sheet (the
// pass has no failure path).
int32_t pickRowInList(const OrderCut& cut, const Ua& ua, const Rp& list) {
    // Turns a thrown out_of_range into no row, so one unmatched unit does not stop the pass.
    try {
        return cut.pickRow(ua.jaNcp(), list);
    } catch (const std::out_of_range&) {
        return -1;
    }
}

}  // namespace

// The UI state is cleared before refreshing, so a replaced layout keeps no selected ids from
// before.
void CtrLoad::refreshAfterEdit() {
    uiState.clear();
    refreshPvs();
}

void CtrLoad::refreshPvs() {
    if (qRebuildsPvs()) rebuildPvs();
    viewCache.reset();
}

// The section guess runs first because the lit requests below count units per section.
void CtrLoad::postEdit(bool qSectionGiven) {
    if (qOrderCut())
        postEditGuessRqe(qSectionGiven);
    else
        postEditGuessISection();

    for (uint32_t iib : uiState.selectedIibs) {
        const auto found = baMap.find(iib);
        if (found == baMap.end()) continue;  // a stale id
        Ba& ba = found->second;
        // A block the edit emptied keeps its own jb (its layout's is kNoJb)
        // and has no base to fit.
        if (ba.layout.jb == kNoJb) continue;
        // The block takes its layout's new jb before its base is looked up.
        ba.jb = ba.layout.jb;
        // A jb outside the memo has no B to check, so the block is left as it is.
        if (ba.jb >= theBMemo.size()) continue;
        const B& b = theBMemo.at(ba.jb);
        if (!b.hasBase()) continue;
        const uint32_t jd = b.jdBase;
        const BlockPos& pos = ba.cPos();
        // The block's current x and z extent, compared with the base stack's footprints below.
        const Xz extent(pos.x1 - pos.x0, pos.z1 - pos.z0);
        bool fits = false;
        // The block fits when both x and z equal one entry of the oriented footprint list.
        for (const Xz& e : orientFootprints(theDMaster.get(jd).fpList))
            if (e.x == extent.x && e.z == extent.z) {
                fits = true;
                break;
            }
        if (fits) continue;
        // Only a block that no longer fits is refit, and it keeps its old footprint when no new
        // one is found.
        if (const std::optional<DvFootprint> placed = refitBlockFootprint(jd, iib)) ba.footprint = *placed;
    }

    // Partial units are paired by the section this load assigns them.
    baMapPairPartialUnits(baMap, [this](const Ua& ua) { return sectionOfUa(ua); });

    std::vector<JnMap> requests;
    // Per-section article counts from the layout become the lit requests.
    for (const auto& m : requestsFromLayout()) {
        JnMap j;
        for (const auto& [ja, n] : m)
            if (ja >= 0) j[static_cast<uint32_t>(ja)] = n;  // placeholder units light nothing
        requests.push_back(std::move(j));
    }
    ctrLit.setRequests(requests);
    ctrLit.qOk = true;
    ctrLit.relightAll();

    // Vertices are rebuilt only after the blocks and their footprints are settled.
    if (qRebuildsPvs()) rebuildPvs();
    viewCache.reset();
    syncLightsToScope();
}

void CtrLoad::postEditGuessISection() {
    const SectionRanges ranges = sectionRanges();
    for (uint32_t iib : uiState.selectedIibs) {
        const auto found = baMap.find(iib);
        if (found == baMap.end()) continue;  // a stale id
        Ba& ba = found->second;
        const std::optional<int32_t> common = ba.commonSection();
        const int32_t section =
            common ? *common : sectionForRange(LRange(ba.cPos().z0, ba.cPos().z1), ranges);
        for (Ua& ua : ba.layout.uas)
            if (ua.iSection == -1) ua.iSection = section;
    }
}

void CtrLoad::postEditGuessRqe(bool qSectionGiven) {
    // Skipped when the edit named a section itself, nothing is selected or there is no order cut.
    if (qSectionGiven || uiState.selectedIibs.empty() || !qOrderCut()) return;
    OrderSheet* sheet = orderCut->sheet;
    const auto nLists = static_cast<uint32_t>(rpLists.size());
    for (uint32_t iib : uiState.selectedIibs) {
        const auto found = baMap.find(iib);
        if (found == baMap.end()) continue;  // a stale id
        Ba& ba = found->second;
        // The block's first receiver key, else the nearest keyed block's, is the fallback for
        // units whose section names no list.
        RcvUnitKey key = ba.firstRqe();
        if (key == kNoRcvUnitKey) key = nearestKeyedBlockRqe(iib);
        for (Ua& ua : ba.layout.uas) {
            // Only unbound units without a remembered receiver key are guessed.
            if (ua.mSectionRqe != kNoRcvUnitKey || !ua.qUnbound()) continue;
            // iSection -1 casts to a huge value and fails this test, falling through to the key
            // path.
            if (static_cast<uint32_t>(ua.iSection) < nLists) {
                const int32_t row = pickRowInList(*orderCut, ua, rpLists[static_cast<size_t>(ua.iSection)]);
                if (row != -1) ua.bindOrderRow(sheet, row);
                continue;
            }
            const int32_t row = sheet->pickRowForUnit(ua.ja, ua.ncp(), static_cast<int32_t>(key));
            if (row != -1) {
                ua.bindOrderRow(sheet, row);
                // A bound unit takes the section of its row's receiver; an unknown key gives the
                // list count, which the test rejects.
                const int32_t s = rpIndexOfKey(ua.rqe());
                if (static_cast<uint32_t>(s) < nLists) ua.iSection = s;
            } else {
                const int32_t s = rpIndexOfKey(key);
                if (static_cast<uint32_t>(s) < nLists) ua.iSection = s;
            }
        }
    }
}
