#pragma once
// The transition fork audit: which transition forks the fork enumerator
// offers at each border of a saved shipment's load. The load's units give a
// mix per section (je -> units; the list runs to the highest section that
// holds a unit, empty maps between), and TransitionFork::enumerate runs on
// it with 3 toppers per base, 96 forks in all, base section below topper
// section.
//
//   shipment, openWarning (only when the open warned), qOrderCutValid,
//   sectionSource, schemaVersion 1, nBa, nUa, nUaNoSection, qPlanCoversCargo
//   nSections   the number of mixes; menuls: per mix [{je, n}] by je
//   borders     per border: iSection, nBaseCands, nTopperCands, nPairs,
//               nAfterTopperCap, nEmitted
//   forks       per emitted fork: iSection, jeBase, jeTopper, hUWholeBase
//               (the base E's unit height), netVolumeTopper (the topper E's
//               unit volume without its base, mm3)
//   nForks, qCapHit
//
// A unit whose section is neither -1 nor 0 to 4095 is refused before the
// mixes are sized (a damaged stored section would ask for billions).
//
// Console line (standard output):
//   [TransitionForkAudit] <shipment> nSections=<n> nForks=<n> qCapHit=yes|no
//
// Main thread only.
#include <cstdint>

#include <nlohmann/json.hpp>

#include "core/wstr.h"
#include "orders/transitions/transition_fork.h"

struct CtrLoad;

// The members that come from the mixes alone: borders, forks, menuls,
// nForks, nSections and qCapHit.
nlohmann::json transitionForkMixesJson(const SectionLists& mixes);

// The report of the load. A section out of range throws std::runtime_error
// "Section index out of range in <shipment>: <section>".
nlohmann::json transitionForkAuditReport(const CtrLoad& load, const WStr& shipmentPath, const WStr& openWarning);

// Boots ("[ZTest]" on a failed boot), opens, writes the report and prints
// the line: true. False after a failed boot or open, with nothing written.
bool TransitionForkAudit(int32_t accountId, const WStr& shipmentPath, const WStr& reportPath);
