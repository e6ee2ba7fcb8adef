#pragma once
// The container type the floor benchmarks run on.
#include "support/high_cube_row.h"

// A 40' high cube with corner fittings and a door frame, as the only container type.
inline const CtrSpec& highCube() {
    useOnlyCtrRow(highCubeRow());
    return theCtrSpecMaster.at(0);
}
