#pragma once
// The nose obstacle of a container: a region at the nose (z = 0) whose floor
// cannot be loaded. Its first four fields form a two-step border: the
// shallower part covers the full width up to dentZ, the deeper part covers
// protrudeW of the width, at the side qDentAtRight names, up to protrudeZ.
//
//   qDentAtRight 0:                      qDentAtRight 1:
//   x: 0 ... protrudeW ... a             x: 0 ... dentW ... a
//      |  full width to dentZ   |           |  full width to dentZ   |
//      | deep to    |                       |           | deep to    |
//      | protrudeZ  |                       |           | protrudeZ  |
//   (a = protrudeW + dentW)
//
// The border is two-step when dentW > 0 and dentZ < protrudeZ; otherwise the
// whole width up to protrudeZ is covered. A plain value, main thread only.
#include <cstdint>
#include <map>

#include "core/geometry.h"
#include "solver/rows/profile.h"

class Exl;

struct CtrDent {
    int16_t protrudeW = 0;  // width of the deeper part, mm
    int16_t protrudeZ = 0;  // depth of the deeper part from the nose, mm
    int16_t dentW = 0;      // width of the shallower part, mm
    int16_t dentZ = 0;      // depth of the shallower part, mm
    uint8_t qDentAtRight = 0;    // 1: the deeper part lies at the right side
    uint8_t qDentExtra = 0;      // a further yes/no setting, kept with the record
    int32_t weightDeduction = 0;  // grams taken off the weight limit while the obstacle applies

    // Sets every field to 0.
    void clear() { *this = CtrDent(); }

    // The four border fields as a border (protrudeW, protrudeZ, dentW, dentZ).
    L2kBorder border() const { return L2kBorder{protrudeW, protrudeZ, dentW, dentZ}; }

    // Same shape (protrudeZ, dentZ and dentW; protrudeW follows from the
    // container's width and is not compared) and equal qDentAtRight,
    // qDentExtra and weightDeduction.
    bool operator==(const CtrDent& other) const;

    // The floor the obstacle takes, each rectangle under a fresh block id
    // (ascending in this order): the full width a = protrudeW + dentW up to
    // dentZ, then for a two-step border the deeper part from dentZ to
    // protrudeZ, (dentW, dentZ, a, protrudeZ) at the right or
    // (0, dentZ, protrudeW, protrudeZ) at the left; a one-step border gives
    // the single rectangle (0, 0, a, protrudeZ). Rectangles are not checked
    // for size.
    std::map<uint32_t, Rect4> obstacles() const;

    // The eight cells of the obstacle from column c of a row:
    //   c     protrudeZ            c + 4  area dentW·dentZ + protrudeZ·protrudeW
    //   c + 1 protrudeZ - dentZ    c + 5  qDentAtRight ("YES"/"NO")
    //   c + 2 dentW                c + 6  qDentExtra ("YES"/"NO")
    //   c + 3 protrudeW            c + 7  weightDeduction, grams
    // Reading ignores c + 3 and rebuilds protrudeW from the area: (area +
    // (c+1)·dentW) / protrudeZ - dentW, the quotient 0 when protrudeZ is 0;
    // so a written obstacle with protrudeZ > 0 reads back exactly. Returns
    // the weight deduction read. Cells are read as rounded numbers.
    int32_t read(const Exl& sheet, int32_t row, int32_t c);
    void write(Exl& sheet, int32_t row, int32_t c) const;

    // Stores the side flag, the further yes/no setting and the weight
    // deduction (grams).
    void setExtras(bool dentAtRight, bool extra, int32_t weight) {
        qDentAtRight = dentAtRight ? 1 : 0;
        qDentExtra = extra ? 1 : 0;
        weightDeduction = weight;
    }
};
