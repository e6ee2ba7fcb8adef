/*
 * Produces edited shipments from a quick run. Both writers run the order, reopen the saved
 * shipment, edit its load, save it at the target path and return what changed. writeHumanSample
 * deletes the block of the highest id and switches one single-unit layer to another article.
 * writeTwoStopHumanSample removes four blocks found by article and section and inserts three
 * two-unit stacks that recombine their units. Every failure throws std::runtime_error prefixed
 * "Human sample: ".
 */
#include "runs/human_sample.h"

#include <memory>
#include <stdexcept>
#include <string>

#include "drawing/load_figures.h"
#include "edit/edit_records.h"
#include "load/ctr_load.h"
#include "runs/json_file.h"
#include "runs/run_order.h"
#include "shipfiles/shipment_open.h"
#include "shipment/shipment.h"
#include "solver/blocks/block_paths.h"
#include "solver/blocks/block_type.h"
#include "masters/art_master.h"
#include "shipfiles/shipment_save.h"
#include "solver/blocks/b_memo.h"
#include "solver/skeleton/ba.h"
#include "solver/skeleton/ba_map.h"
#include "solver/stacks/ep_memo.h"
#include "solver/stacks/stack_element.h"

namespace {

[[noreturn]] void fail(const std::string& what) { throw std::runtime_error("Human sample: " + what); }

// The quick run both samples start from, opened again for editing.
struct QuickRun {
    WStr path;                           // the workbook the run saved
    std::unique_ptr<Shipment> shipment;  // opened from it
};

// Runs the order with a boot into workFolder and opens the shipment it
// saved; the shipment is made after the boot, so its load takes the booted
// masters.
QuickRun openQuickRun(int32_t accountId, const WStr& orderFile, const WStr& workFolder) {
    OrderFileRun run;
    zOrderFile(run, accountId, orderFile, workFolder, 0);
    if (!run.qSaved) fail("the quick run saved no shipment");
    // The shipment is heap-allocated after zOrderFile has booted, so its load is built on the
    // booted masters.
    QuickRun quick{run.savedPath, std::make_unique<Shipment>()};
    if (!openShipment(*quick.shipment, run.savedPath, ShipmentOpenOptions()))
        fail("the quick run's shipment does not open");
    return quick;
}

// Saves the edited shipment at targetPath; returns the written path.
WStr saveEdited(Shipment& s, const WStr& targetPath) {
    WStr saved = saveFileTo(s, targetPath);
    // An empty path from saveFileTo counts as a failed save.
    if (saved.empty()) fail("the edited shipment was not saved");
    return saved;
}

// Turns the first offered single-unit layer into another article.
bool changeOneArticle(CtrLoad& load, HumanSample& out) {
    std::vector<uint32_t> ids;
    // The block ids are collected first, so the loop does not walk baMap itself while selections
    // and the edit act on the load.
    for (const auto& [iib, ba] : load.baMap) ids.push_back(iib);
    for (uint32_t iib : ids) {
        for (const FlatLayer& layer : B::layerFlats(load.baMap.at(iib).b())) {
            if (layer.nUa != 1) continue;
            // Selecting the block and then clicking the layer sets the selection that selectedUa
            // and replaceChoices read, so these two calls must come first and in this order.
            load.selectBlock(iib);
            load.clickLayer(layer.jpath);
            const Ua* ua = load.selectedUa();
            if (ua == nullptr) continue;
            const int32_t from = static_cast<int32_t>(ua->ja);
            const int32_t piecesFrom = ua->ncp();
            int32_t to = -1;
            for (const auto& [ja, variant] : load.uiState.replaceChoices)
                if (ja != from && variant != 0) {
                    to = ja;
                    break;
                }
            // A layer with no usable choice moves the search on, but a refused edit ends the whole
            // sample.
            if (to == -1) continue;
            UaEdit edit;
            edit.iibSelect = static_cast<int32_t>(iib);
            edit.jpathSelect = layer.jpath;
            edit.newJa = to;
            const EditOutcome outcome = load.doUaEdit(edit, 0, 0);
            if (outcome.status != kEditApplied) fail("the article change was refused: " + toUtf8Text(outcome.reason));
            out.changedFrom = from;
            out.changedTo = to;
            out.piecesFrom = piecesFrom;
            // The new piece count is read after the edit, from the same block and layer path.
            out.piecesTo = load.baMap.at(iib).cUaAt(layer.jpath).ncp();
            return true;
        }
    }
    return false;
}

}  // namespace

HumanSample writeHumanSample(int32_t accountId, const WStr& orderFile, const WStr& workFolder,
                             const WStr& targetPath) {
    HumanSample out;
    QuickRun quick = openQuickRun(accountId, orderFile, workFolder);
    out.quickPath = quick.path;
    Shipment& s = *quick.shipment;
    CtrLoad& load = s.load;
    out.quickPieces = ncpByJa(load);
    // At least two blocks are required, so deleting one still leaves a block whose article can be
    // changed.
    if (load.baMap.size() < 2) fail("the quick load has fewer than two blocks");

    // The block of the highest id goes.
    const uint32_t last = load.baMap.rbegin()->first;
    // The deleted pieces are summed per article before the deletion, while the block still exists.
    for (const Ua& ua : load.baMap.at(last).layout.uas) out.deletedPieces[ua.ja] += ua.ncp();
    CtrLoadEdit del;
    del.iibsSelect = {static_cast<int32_t>(last)};
    del.deleteMark = 1;
    load.doCtrLoadEdit(del);
    // The deletion is confirmed by the id's absence from baMap afterwards.
    if (load.baMap.count(last) != 0) fail("the block was not deleted");

    // The article change runs after the deletion, so the deleted block cannot be chosen.
    if (!changeOneArticle(load, out)) fail("no layer is offered another article");

    out.savedPath = saveEdited(s, targetPath);
    return out;
}

namespace {

// The articles of the two-stop sample's stacks.
constexpr int32_t kBedFrameArtNo = 70412336;
constexpr int32_t kCoffeeTableArtNo = 70412312;
constexpr int32_t kDeskArtNo = 70412343;

// The scan returns the first article with this number that is not marked deleted. fail never
// returns, so the function needs no final return.
int32_t jaOfArtNo(int32_t artNo) {
    for (const Art& a : theArtMaster.arts)
        if (a.nArtNo == artNo && a.qDeleted == 0) return a.ja;
    fail("no article " + std::to_string(artNo));
}

// The block of two units lower, upper (base stack bottom up) in the place
// of `where`: its footprint rectangle and the base D's orientation there.
Ba twoUnitStack(const Ua& lower, const Ua& upper, const Ba& where) {
    // The block is built from the two unit elements, lower first, interned in the element memo and
    // then in the block memo. cooked is the memo's stored block, read for its base orientation.
    const B b(theEpMemo.intern({makeJje(kJjeUe, lower.jue), makeJje(kJjeUe, upper.jue)}));
    const uint32_t jb = theBMemo.intern(b);
    const B& cooked = theBMemo.at(jb);
    const BlockPos& p = where.cPos();
    // The footprint takes where's rectangle. The interned layout's units are then overwritten with
    // the given units, which must number exactly two.
    Ba ba(BLayout(jb), DvFootprint::fromRect(cooked.jdBase, p.rect(), 0));
    if (ba.layout.uas.size() != 2) fail("a two-unit stack does not hold two units");
    ba.layout.uas[0] = lower;
    ba.layout.uas[1] = upper;
    return ba;
}

// The blocks of exactly the given units' articles, bottom up, in a section.
std::vector<uint32_t> blocksOf(const CtrLoad& load, const std::vector<int32_t>& jas, int32_t section) {
    std::vector<uint32_t> out;
    for (const auto& [iib, ba] : load.baMap) {
        // A block matches only if it has exactly as many units as jas, with each unit in position
        // holding that article and in the given section. For example, {bed, coffee} matches a bed
        // at the bottom with a coffee table above, never the reverse.
        if (ba.layout.uas.size() != jas.size()) continue;
        bool match = true;
        for (size_t i = 0; i < jas.size(); ++i)
            match = match && ba.layout.uas[i].ja == jas[i] && load.sectionOfUa(ba.layout.uas[i]) == section;
        // Matches follow baMap key order, so the first element is the lowest id.
        if (match) out.push_back(iib);
    }
    return out;
}

}  // namespace

TwoStopHumanSample writeTwoStopHumanSample(int32_t accountId, const WStr& orderFile, const WStr& workFolder,
                                           const WStr& targetPath) {
    TwoStopHumanSample out;
    QuickRun quick = openQuickRun(accountId, orderFile, workFolder);
    out.quickPath = quick.path;
    Shipment& s = *quick.shipment;
    CtrLoad& load = s.load;
    if (load.sectionCount() != 2) fail("the quick run did not give two sections");
    const int32_t bed = jaOfArtNo(kBedFrameArtNo);
    const int32_t coffee = jaOfArtNo(kCoffeeTableArtNo);
    const int32_t desk = jaOfArtNo(kDeskArtNo);
    const std::vector<uint32_t> beds = blocksOf(load, {bed, bed}, 0);
    const std::vector<uint32_t> coffees = blocksOf(load, {bed, coffee}, 0);
    const std::vector<uint32_t> desks = blocksOf(load, {desk}, 1);
    if (beds.empty() || coffees.empty() || desks.size() < 2)
        fail("the quick run has no two bed frames, no coffee table on a bed frame or fewer than two desks");

    // The blocks are copied before the erase, because the new stacks are built from these copies'
    // units and positions.
    const Ba twoBeds = load.baMap.at(beds[0]);
    const Ba bedCoffee = load.baMap.at(coffees[0]);
    const Ba desk1 = load.baMap.at(desks[0]);
    const Ba desk2 = load.baMap.at(desks[1]);
    for (uint32_t iib : {beds[0], coffees[0], desks[0], desks[1]}) load.baMap.erase(iib);

    // The first stack puts the lower bed frame of the two-bed block under the first desk's unit,
    // in the two-bed block's place.
    out.forwardIib = baMapInsert(load.baMap, twoUnitStack(twoBeds.layout.uas[0], desk1.layout.uas[0], twoBeds));
    // The reversed stack puts the second desk's unit under the coffee table, in that desk's place.
    out.reversedIib = baMapInsert(load.baMap, twoUnitStack(desk2.layout.uas[0], bedCoffee.layout.uas[1], desk2));
    // The third stack pairs the bed frame under the coffee table with the upper bed frame of the
    // two-bed block, in the coffee block's place. The four removed blocks' six units thus become
    // three two-unit stacks.
    baMapInsert(load.baMap, twoUnitStack(bedCoffee.layout.uas[0], twoBeds.layout.uas[1], bedCoffee));
    // The relink runs once, after all three inserts.
    baMapRelink(load.baMap);

    out.savedPath = saveEdited(s, targetPath);
    return out;
}
