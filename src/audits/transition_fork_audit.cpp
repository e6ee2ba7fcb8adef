/*
 * Builds the fork audit of a loaded shipment. transitionForkAuditReport turns the load's units
 * into a je-count map per section. It then merges in transitionForkMixesJson, which runs
 * TransitionFork::enumerate on those mixes and renders the mixes, the per-border statistics and
 * each emitted fork. TransitionForkAudit hands the builder, and a console line read back from
 * nSections, nForks and qCapHit, to writeShipmentAuditReport.
 */
#include "audits/transition_fork_audit.h"

#include <string>

#include "audits/audit_shipment.h"
#include "audits/section_warnings.h"
#include "core/text.h"
#include "load/ctr_load.h"
#include "masters/e_master.h"
#include "orders/transitions/transition_fork.h"
#include "runs/json_file.h"

using nlohmann::json;

json transitionForkMixesJson(const SectionLists& mixes) {
    const TransitionForkList list = TransitionFork::enumerate(mixes, TransitionFork::kToppersPerBase, TransitionFork::kTwoLevelCap, 0);

    json menuls = json::array();
    for (const JnMap& mix : mixes) {
        json entries = json::array();
        for (const auto& [je, n] : mix) entries.push_back(json{{"je", je}, {"n", n}});
        menuls.push_back(std::move(entries));
    }
    json borders = json::array();
    for (const TransitionBorderStats& b : list.borders)
        borders.push_back(json{{"iSection", static_cast<uint32_t>(b.border)},
                               {"nAfterTopperCap", b.nCapped},
                               {"nBaseCands", b.nBase},
                               {"nEmitted", b.nEnumerated},
                               {"nPairs", b.nPairs},
                               {"nTopperCands", b.nTopper}});
    json forks = json::array();
    for (const TransitionForkCand& c : list.cands) {
        // Each emitted fork looks up both of its Es, for the base's height and the topper's net
        // volume.
        const E& base = theEMaster.get(c.jeBase);
        const E& topper = theEMaster.get(c.jeTopper);
        forks.push_back(json{{"hUWholeBase", static_cast<int32_t>(gEHeight(base))},
                             {"iSection", static_cast<uint32_t>(c.border)},
                             {"jeBase", static_cast<uint32_t>(c.jeBase)},
                             {"jeTopper", static_cast<uint32_t>(c.jeTopper)},
                             {"netVolumeTopper", topper.volNet}});
    }
    json out = json::object();
    out["nSections"] = static_cast<int32_t>(mixes.size());
    out["menuls"] = std::move(menuls);
    out["borders"] = std::move(borders);
    out["nForks"] = static_cast<int32_t>(list.cands.size());
    out["forks"] = std::move(forks);
    out["qCapHit"] = list.capHit;
    return out;
}

json transitionForkAuditReport(const CtrLoad& load, const WStr& shipmentPath, const WStr& openWarning) {
    SectionLists mixes;
    int32_t nUa = 0;
    int32_t nUaNoSection = 0;
    for (const auto& [iib, ba] : load.baMap) {
        for (const Ua& ua : ba.layout.uas) {
            ++nUa;
            const int32_t s = load.sectionOfUa(ua);
            // Units without a section are counted but add to no mix.
            if (s == -1) {
                ++nUaNoSection;
                continue;
            }
            // Checked before resizing, so a damaged section throws instead of growing the list to
            // billions of maps.
            if (s < 0 || s >= kAuditSectionLimit) throwSectionOutOfRange(shipmentPath, s);
            // The list grows only to the highest section seen; a unit in section 5 makes six maps,
            // and sections without units stay empty.
            if (mixes.size() < static_cast<size_t>(s) + 1) mixes.resize(static_cast<size_t>(s) + 1);
            mixes[static_cast<size_t>(s)][ua.je()] += 1;
        }
    }
    const bool cut = load.qOrderCut();
    json report = json::object();
    report["schemaVersion"] = 1;
    report["shipment"] = toUtf8Text(shipmentPath);
    if (!openWarning.empty()) report["openWarning"] = toUtf8Text(openWarning);
    report["qOrderCutValid"] = cut;
    report["sectionSource"] = sectionSourceText(cut);
    report["nBa"] = static_cast<int32_t>(load.baMap.size());
    report["nUa"] = nUa;
    report["nUaNoSection"] = nUaNoSection;
    // True whenever the load has at least one block.
    report["qPlanCoversCargo"] = !load.baMap.empty();
    // Merges in the mix-derived members; their keys do not clash with those set above.
    report.update(transitionForkMixesJson(mixes));
    return report;
}

bool TransitionForkAudit(int32_t accountId, const WStr& shipmentPath, const WStr& reportPath) {
    return writeShipmentAuditReport(
        accountId, shipmentPath, reportPath, "[ZTest]",
        [&](const CtrLoad& load, const WStr& openWarning) {
            return transitionForkAuditReport(load, shipmentPath, openWarning);
        },
        u"[TransitionForkAudit]",
        [](const CtrLoad&, const json& report) {
            return u" nSections=" + utf8ToWStr(std::to_string(report["nSections"].get<int32_t>())) + u" nForks=" +
                   utf8ToWStr(std::to_string(report["nForks"].get<int32_t>())) + u" qCapHit=" +
                   (report["qCapHit"].get<bool>() ? u"yes" : u"no");
        });
}
