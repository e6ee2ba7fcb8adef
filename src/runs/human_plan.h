#pragma once
// What a hand-made plan loads, seen in whole units: the pieces per article
// over the load and per section, how many of them make whole units of each
// article, the remainders that do not, their volumes, and whether the
// solver's own checks accept the same demand (the K7 start test on the
// whole units, and a fresh cook of the per-section pieces).
//
// Reads the shipment's load and changes nothing of it; the cook check runs on
// a fresh load. Main thread only: the checks use the process's masters and
// fill the solver's caches.
#include <vector>

#include <nlohmann/json.hpp>

#include "core/id_count.h"

struct Shipment;

// Per article the pieces beyond whole units (count modulo the article's
// pieces per unit), for articles whose pieces per unit is above 0; only
// positive remainders are kept.
JnMap unitRemainders(const JnMap& pieces);
// unitRemainders of each map, summed over the maps; zero counts dropped.
JnMap sectionUnitRemainders(const std::vector<JnMap>& sections);

// The analysis of the shipment's load. Keys in byte order: analysisVfr,
// baCount, cookCtrLitWholeUnitProjection, loadedQty, netVolumeOms,
// netVolumePms, qWholeUnitRepresentableBySection,
// qWholeUnitRepresentableInTotal, qvaK7WholeUnitProjection, s8Count,
// savedDncFloor, sectionCount, sectionFullUnitRemainderQty,
// sectionFullUnitRemainderVfr, topLoadedArticles, topSectionRemainders,
// totalFullUnitRemainderQty, totalFullUnitRemainderVfr,
// wholeUnitProjectionVfr. Volumes are in the profile's volume mode, mm3.
nlohmann::json humanPlanAnalysisJson(Shipment& shipment);
