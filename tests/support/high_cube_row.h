#pragma once
// The 40' high cube that tests and benchmarks plan on: corner fittings at the
// nose and a door frame, as a container-sheet row.
#include "masters/ctr_master.h"
#include "masters/ctr_spec_master.h"

inline CtrRow highCubeRow() {
    CtrRow row;
    row.id = WStr(u"40HQ");
    row.lz = 12032;
    row.lx = 2352;
    row.ly = 2698;
    row.dzNose = 150;
    row.dxNose = 50;
    row.dyNose = 100;
    row.dzDoor = 80;
    row.lxb = 2340;
    row.lyb = 2585;
    return row;
}

// Makes the row the only container type and rebuilds the specifications.
inline void useOnlyCtrRow(const CtrRow& row) {
    theCtrMaster.rows = {row};
    theCtrMaster.count = 1;
    theCtrSpecMaster.rebuild();
}
