/*
 * Builds the shared floor-planner test world. It resets the process-wide profile, settings,
 * footprint masters, K7 tables and DPP memo, installs one container row as the only container, and
 * interns four footprints whose ids it returns. Everything it touches is global, so each call
 * discards all state left by the previous world.
 */
#include "selftest/dpp_test_world.h"

#include "config/account_profile.h"
#include "config/settings.h"
#include "core/geometry.h"
#include "masters/ctr_master.h"
#include "masters/ctr_spec_master.h"
#include "masters/dd_master.h"
#include "solver/k7dpp/dpp_memo.h"
#include "solver/k7dpp/k7_lookups.h"
#include "solver/k7dpp/k7_table.h"
#include "solver/stacks/d_master.h"

DppTestWorld makeDppTestWorld(int16_t width, int16_t length, int16_t doorWidth, int16_t doorDepth,
                              int16_t noseWidth, int16_t noseHeight, int16_t noseLength, int32_t njdMax) {
    DppTestWorld world;
    // The profile and settings are replaced with defaults before the few DPP and clearance fields
    // are set, so no earlier test's values carry over.
    theAccountProfile = AccountProfile();
    theSettings = Settings();
    theSettings.clearance.xClearance.value = 0;
    theSettings.dpp.beamWidth.value = 10;
    theSettings.dpp.njdMax.value = njdMax;
    theSettings.dpp.djSegCap.value = 10;
    theDMaster.reset();
    theDDMaster.clear();
    // Height (ly) and door height (lyb) are fixed at 100; the floor, door and nose sizes come from
    // the arguments.
    CtrRow row;
    row.jRow = 0;
    row.lx = width;
    row.lz = length;
    row.ly = 100;
    row.lxb = doorWidth;
    row.lyb = 100;
    row.dzDoor = doorDepth;
    row.dxNose = noseWidth;
    row.dyNose = noseHeight;
    row.dzNose = noseLength;
    row.vol = xzyVolume(width, 100, length);
    // This single row replaces any earlier containers, and rebuild derives spec 0 from it; that is
    // why jCtrSpec stays 0.
    theCtrMaster.rows = {row};
    theCtrMaster.count = 1;
    theCtrSpecMaster.rebuild();
    // The K7 tables and the memo are emptied after the masters are reset, so no cached entry
    // survives from the previous world.
    theK7SeedTable.clear();
    clearK7ETable();
    clearK7DTable();
    theDppMemo.reset();
    const std::pair<int16_t, int16_t> sizes[] = {{40, 30}, {60, 60}, {60, 40}, {80, 30}};
    // slots[i] receives the id of sizes[i], each interned with OrientSet(1).
    int32_t* slots[] = {&world.jd40x30, &world.jd60x60, &world.jd60x40, &world.jd80x30};
    for (size_t i = 0; i < 4; ++i)
        *slots[i] = static_cast<int32_t>(theDMaster.findOrAdd(OrientedFootprint(sizes[i].first, sizes[i].second,
                                                                                OrientSet(1))));
    return world;
}
