#include "runs/human_sample.h"

#include <stdexcept>
#include <string>

#include "edit/edit_records.h"
#include "load/ctr_load.h"
#include "runs/json_file.h"
#include "runs/run_order.h"
#include "shipfiles/shipment_open.h"
#include "shipment/shipment.h"
#include "solver/blocks/block_paths.h"
#include "solver/blocks/block_type.h"
#include "solver/skeleton/ba.h"

namespace {

[[noreturn]] void fail(const std::string& what) { throw std::runtime_error("Human sample: " + what); }

// Turns the first offered single-unit layer into another article.
bool changeOneArticle(CtrLoad& load, HumanSample& out) {
    std::vector<uint32_t> ids;
    for (const auto& [iib, ba] : load.baMap) ids.push_back(iib);
    for (uint32_t iib : ids) {
        for (const FlatLayer& layer : B::layerFlats(load.baMap.at(iib).b())) {
            if (layer.nUa != 1) continue;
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
    OrderFileRun run;
    zOrderFile(run, accountId, orderFile, workFolder, 0);
    if (!run.qSaved) fail("the quick run saved no shipment");
    out.quickPath = run.savedPath;

    Shipment s;
    if (!s.open(run.savedPath, ShipmentOpenOptions())) fail("the quick run's shipment does not open");
    CtrLoad& load = s.load;
    out.quickPieces = load.ncpByJa();
    if (load.baMap.size() < 2) fail("the quick load has fewer than two blocks");

    // The block of the highest id goes.
    const uint32_t last = load.baMap.rbegin()->first;
    for (const Ua& ua : load.baMap.at(last).layout.uas) out.deletedPieces[ua.ja] += ua.ncp();
    CtrLoadEdit del;
    del.iibsSelect = {static_cast<int32_t>(last)};
    del.deleteMark = 1;
    load.doCtrLoadEdit(del);
    if (load.baMap.count(last) != 0) fail("the block was not deleted");

    if (!changeOneArticle(load, out)) fail("no layer is offered another article");

    out.savedPath = s.saveFileTo(targetPath);
    if (out.savedPath.empty()) fail("the edited shipment was not saved");
    return out;
}
