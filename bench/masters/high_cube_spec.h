#pragma once
// The container type the floor benchmarks run on.
#include "masters/ctr_master.h"
#include "masters/ctr_spec_master.h"

// A 40' high cube with corner fittings and a door frame, as the only container type.
inline const CtrSpec& highCube() {
    CtrRow row;
    row.id = u"40HQ";
    row.lz = 12032;
    row.lx = 2352;
    row.ly = 2698;
    row.dzNose = 150;
    row.dxNose = 50;
    row.dyNose = 100;
    row.dzDoor = 80;
    row.lxb = 2340;
    row.lyb = 2585;
    theCtrMaster.rows = {row};
    theCtrMaster.count = 1;
    theCtrSpecMaster.rebuild();
    return theCtrSpecMaster.at(0);
}
