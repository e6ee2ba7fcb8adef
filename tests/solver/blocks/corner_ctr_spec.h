#pragma once
// The small container type of the side-avoid tests (index 0, the only one):
// `width` wide (1000 unless given), `length` long and 300 high; its nose
// corner fittings, 150 wide and 200 long, hang 101 down and leave 199 under
// them; the door zone is 100 deep with an opening 200 narrower than the
// container (recesses of 100 at each side) and 190 high.
#include <cstdint>

#include "masters/ctr_spec_master.h"

inline void installCornerCtrSpec(int16_t length, int16_t width = 1000) {
    CtrSpec spec;
    spec.jCtrSpec = 0;
    spec.lx = width;
    spec.lz = length;
    spec.ly = 300;
    spec.dxCorner = 150;
    spec.dzCorner = 200;
    spec.dyCorner = 101;
    spec.lyNose = 199;
    spec.dzDoor = 100;
    spec.lxDoor = static_cast<int16_t>(width - 200);
    spec.lyDoor = 190;
    spec.derive();
    theCtrSpecMaster.specs = {spec};
    theCtrSpecMaster.finish();
}
