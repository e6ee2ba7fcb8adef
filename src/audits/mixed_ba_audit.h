#pragma once
// The mixed-block audit: a saved shipment whose blocks a person placed is
// taken apart block by block, and for every block that carries the units of
// two or more sections (a mixed block) the audit asks whether the solver's
// transition-fork trigger would have built it, and if not, which screen
// stopped it. It never changes or saves the shipment.
//
// The order of the work: derive the cargo from the loaded units (below);
// analyse every block (audits/mixed_ba_analysis.h); when some block is
// mixed, replay the trigger on the derived cargo and classify each mixed
// block (audits/mixed_ba_trigger.h); write the report and one line.
//
// Report, top level: schemaVersion 1, shipment, account, qSwitchIndependent
// (always true: the replay ignores qTransitionSectionCheck), qOrderCutValid,
// sectionSource, openWarning (only when the open warned), nBa, nUa,
// nUaNoSection, nSections, cargoBySection [{iSection, specs [{je, nUa}],
// articles}], nTraversalFailures, traversalFailures, nMixedBlocks,
// mixedBlocks, classificationCounts {aTriggerFiredAndWon,
// bForkEvaluatedButDiedOrNotSelected, cTriggerNeverFired,
// dShapeOutsideOneBaseOneTopper}, trigger.
//
// A unit whose section is neither -1 nor 0 to 4095 is refused before the
// cargo is sized (a damaged stored section would ask for billions).
//
// Console line (standard output):
//   [MixedBaAudit] <shipment> nMixedBlocks=<n> nForks=<n> firstWinner=<k|-1>
//
// Main thread only. The replay interns stacks and K7 entries in the
// process-wide memos, as every fork evaluation does.
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "orders/transitions/transition_fork.h"
#include "core/wstr.h"

struct CtrLoad;
struct Ua;

// Units of one article (in one section).
struct ArticleUnitCounts {
    int32_t nUa = 0;
    int32_t ncp = 0;     // summed Ua::ncp
    int32_t nUWhole = 0; // units whose variant is the full one
    int32_t nSplit = 0;  // the others

    void add(const Ua& ua);
    bool operator==(const ArticleUnitCounts&) const = default;
};

// {ja, artId (the article's name), nUa, ncp, nUWhole, nSplit}; ja and artId
// are null for the article -1.
nlohmann::json articleCountsJson(uint32_t ja, const ArticleUnitCounts& counts);

// The cargo of the loaded units, by section (0, 1, ...; as long as the
// highest section met plus one, empty entries between).
struct DerivedCargo {
    SectionLists jeBySection;                                       // je -> units
    std::vector<std::map<uint32_t, ArticleUnitCounts>> articlesBySection;  // ja -> counts
    int32_t nUa = 0;
    int32_t nUaNoSection = 0;
};

// Walks the blocks in ascending id and their units in stored order. A
// section out of range throws std::runtime_error "Section index out of
// range in <shipment>: <section>".
DerivedCargo deriveMixedBaCargo(const CtrLoad& load, const WStr& shipmentPath);

// "derived from receiver/order context" with an active order cut, else
// "stored labels where receiver/order context is unavailable".
const char* mixedBaSectionSource(bool qOrderCutValid);

// The report and what the console line says.
struct MixedBaOutcome {
    nlohmann::json report;
    int32_t nMixedBlocks = 0;
    int32_t nForks = 0;
    int32_t firstWinner = -1;
};
// The whole audit of an opened load. accountEligible: the account's edition
// family is the unit-load family or H7.
MixedBaOutcome mixedBaAuditOf(const CtrLoad& load, const WStr& shipmentPath, const WStr& openWarning,
                              bool accountEligible);

// Boots ("[MixedBaAudit] initSolver failed" on a failed boot), opens, writes
// the report and prints the line: true. False after a failed boot or open,
// with nothing written. A failed write throws std::runtime_error "Could not
// write JSON file: ..." and the line is not printed.
bool MixedBaAudit(int32_t accountId, const WStr& shipmentPath, const WStr& reportPath);
