/*
 * Runs the mixed-block audit on one opened load. deriveMixedBaCargo groups every unit by section,
 * and analyseMixedBlocks finds the mixed blocks. Only when at least one mixed block exists is the
 * trigger replayed on the derived cargo and each block classified. mixedBaAuditOf assembles the
 * whole report, and MixedBaAudit wraps it in the shipment-report runner, whose report and
 * console-line callbacks share one outcome.
 */
#include "audits/mixed_ba_audit.h"

#include <string>

#include "audits/audit_shipment.h"
#include "audits/mixed_ba_analysis.h"
#include "audits/mixed_ba_trigger.h"
#include "config/account_profile.h"
#include "core/text.h"
#include "load/ctr_load.h"
#include "load/ua.h"
#include "masters/art_master.h"
#include "runs/json_file.h"

using nlohmann::json;

void ArticleUnitCounts::add(const Ua& ua) {
    ++nUa;
    // ncp is summed, while nUWhole and nSplit split nUa between them, so nUWhole + nSplit always
    // equals nUa.
    ncp += ua.ncp();
    if (ua.qWhole())
        ++nUWhole;
    else
        ++nSplit;
}

json articleCountsJson(uint32_t ja, const ArticleUnitCounts& c) {
    json o = json::object();
    // The all-bits-set article is none. An index past the article master keeps its ja but gets an
    // empty artId.
    if (ja == 0xFFFFFFFFu) {
        o["ja"] = nullptr;
        o["artId"] = nullptr;
    } else {
        o["ja"] = ja;
        o["artId"] = ja < theArtMaster.arts.size() ? toUtf8Text(theArtMaster.at(static_cast<int32_t>(ja)).name)
                                                   : std::string();
    }
    o["nUa"] = c.nUa;
    o["ncp"] = c.ncp;
    o["nUWhole"] = c.nUWhole;
    o["nSplit"] = c.nSplit;
    return o;
}

DerivedCargo deriveMixedBaCargo(const CtrLoad& load, const WStr& shipmentPath) {
    DerivedCargo cargo;
    for (const auto& [iib, ba] : load.baMap) {
        for (const Ua& ua : ba.layout.uas) {
            ++cargo.nUa;
            const int32_t s = load.sectionOfUa(ua);
            // A -1 section is counted but not grouped. Any other value outside 0 to
            // kAuditSectionLimit throws before it can size the vectors.
            if (s == -1) {
                ++cargo.nUaNoSection;
                continue;
            }
            if (s < 0 || s >= kAuditSectionLimit) throwSectionOutOfRange(shipmentPath, s);
            const size_t i = static_cast<size_t>(s);
            // Both vectors grow together to the highest section plus one, so they keep the same
            // length, and the sections skipped in between stay as empty maps.
            if (cargo.jeBySection.size() < i + 1) {
                cargo.jeBySection.resize(i + 1);
                cargo.articlesBySection.resize(i + 1);
            }
            cargo.jeBySection[i][ua.je()] += 1;
            cargo.articlesBySection[i][static_cast<uint32_t>(ua.ja)].add(ua);
        }
    }
    return cargo;
}

const char* mixedBaSectionSource(bool qOrderCutValid) {
    return qOrderCutValid ? "derived from receiver/order context"
                          : "stored labels where receiver/order context is unavailable";
}

MixedBaOutcome mixedBaAuditOf(const CtrLoad& load, const WStr& shipmentPath, const WStr& openWarning,
                              bool accountEligible) {
    // The cargo counts every unit of every block, mixed or not.
    const DerivedCargo cargo = deriveMixedBaCargo(load, shipmentPath);
    MixedBlockAnalysis analysis = analyseMixedBlocks(load);
    MixedBaReplay replay;
    replay.accountEligible = accountEligible;
    // Without mixed blocks, the replay is skipped, and the default replay, carrying only
    // accountEligible, feeds the report.
    if (!analysis.blocks.empty()) replay = replayMixedBaTrigger(load.ctr, cargo.jeBySection, accountEligible);

    json blocks = json::array();
    int32_t counts[4] = {0, 0, 0, 0};
    for (size_t i = 0; i < analysis.blocks.size(); ++i) {
        const MixedBlock& block = analysis.blocks[i];
        json o = mixedBlockJson(block, static_cast<uint32_t>(i));
        const MixedBlockClass cls = classifyMixedBlock(block, replay);
        o["screens"] = mixedBlockScreensJson(block, replay);
        o["adjacentBorders"] = mixedBlockAdjacentBordersJson(block, replay);
        o["classification"] = cls.object;
        // The category letters 'a' to 'd' index counts 0 to 3, in the same order as
        // classificationCounts below.
        ++counts[cls.category - 'a'];
        blocks.push_back(std::move(o));
    }

    json sections = json::array();
    // Empty sections between others still get an entry, with empty specs and articles, so each
    // array index equals its iSection.
    for (size_t s = 0; s < cargo.jeBySection.size(); ++s) {
        json specs = json::array();
        for (const auto& [je, n] : cargo.jeBySection[s]) specs.push_back(json{{"je", je}, {"nUa", n}});
        json articles = json::array();
        for (const auto& [ja, c] : cargo.articlesBySection[s]) articles.push_back(articleCountsJson(ja, c));
        sections.push_back(json{{"iSection", static_cast<uint32_t>(s)},
                                {"specs", std::move(specs)},
                                {"articles", std::move(articles)}});
    }

    const bool cut = load.qOrderCut();
    MixedBaOutcome out;
    out.nMixedBlocks = static_cast<int32_t>(analysis.blocks.size());
    // nForks is the number of default-cap candidates, and the replay evaluated each one.
    out.nForks = static_cast<int32_t>(replay.defaults.cands.size());
    out.firstWinner = replay.firstWinner;
    json& r = out.report;
    r = json::object();
    r["schemaVersion"] = 1;
    r["shipment"] = toUtf8Text(shipmentPath);
    r["account"] = toUtf8Text(theAccountProfile.code);
    r["qSwitchIndependent"] = true;
    r["qOrderCutValid"] = cut;
    r["sectionSource"] = mixedBaSectionSource(cut);
    if (!openWarning.empty()) r["openWarning"] = toUtf8Text(openWarning);
    r["nBa"] = analysis.nBa;
    r["nUa"] = cargo.nUa;
    r["nUaNoSection"] = cargo.nUaNoSection;
    r["nSections"] = static_cast<int32_t>(cargo.jeBySection.size());
    r["cargoBySection"] = std::move(sections);
    r["nTraversalFailures"] = static_cast<int32_t>(analysis.traversalFailures.size());
    r["traversalFailures"] = std::move(analysis.traversalFailures);
    r["nMixedBlocks"] = out.nMixedBlocks;
    r["mixedBlocks"] = std::move(blocks);
    r["classificationCounts"] = json{{"aTriggerFiredAndWon", counts[0]},
                                     {"bForkEvaluatedButDiedOrNotSelected", counts[1]},
                                     {"cTriggerNeverFired", counts[2]},
                                     {"dShapeOutsideOneBaseOneTopper", counts[3]}};
    r["trigger"] = mixedBaTriggerJson(replay);
    return out;
}

bool MixedBaAudit(int32_t accountId, const WStr& shipmentPath, const WStr& reportPath) {
    // out is filled by the report callback and read by the line callback, so the line must be
    // built after the report.
    MixedBaOutcome out;
    return writeShipmentAuditReport(
        accountId, shipmentPath, reportPath, "[MixedBaAudit]",
        [&](const CtrLoad& load, const WStr& openWarning) {
            // The family is the booted account's.
            const bool eligible = theAccountProfile.isUnitLoad || theAccountProfile.isH7;
            out = mixedBaAuditOf(load, shipmentPath, openWarning, eligible);
            return out.report;
        },
        u"[MixedBaAudit]",
        [&](const CtrLoad&, const json&) {
            return u" nMixedBlocks=" + utf8ToWStr(std::to_string(out.nMixedBlocks)) + u" nForks=" +
                   utf8ToWStr(std::to_string(out.nForks)) + u" firstWinner=" +
                   utf8ToWStr(std::to_string(out.firstWinner));
        });
}
