#pragma once
// Exact-layout documents for the edit engine tests: a 40' container space
// (2352 wide, 12032 long, 2698 high) and one 600 x 400 x 350 carton type.
#include "cli/serve/g4_edit.h"

namespace g4test {

inline G4EditDoc makeDoc(OrientSet orients = kAllOrients, Cuboid space = Cuboid(0, 0, 0, 2352, 12032, 2698)) {
    G4EditDoc doc;
    doc.space = space;
    doc.types.push_back(G4EditType{600, 400, 350, orients});
    return doc;
}

// A block of type jt with its low corner at lo, n cartons per axis.
inline G4EditBlock block(const G4EditDoc& doc, Xzy lo, Xzy n, uint8_t orient = 0, Idx jt = 0) {
    const Xzy u = orientedSize(doc.types[jt], orient);
    G4EditBlock b;
    b.spc = Cuboid(lo.x, lo.z, lo.y, lo.x + n.x * u.x, lo.z + n.z * u.z, lo.y + n.y * u.y);
    b.jt = jt;
    b.orient = orient;
    b.n = n;
    return b;
}

inline Idx addBlock(G4EditDoc& doc, Xzy lo, Xzy n, uint8_t orient = 0, Idx jt = 0) {
    doc.blocks.push_back(block(doc, lo, n, orient, jt));
    return static_cast<Idx>(doc.blocks.size() - 1);
}

inline G4EditCmd cmdOn(const G4EditDoc& doc, uint8_t kind, Idx i) {
    G4EditCmd c;
    c.kind = kind;
    c.i = i;
    c.sig = doc.blocks[i];
    return c;
}

inline G4EditCmd addCmd(Xzy pos, Xz open = Xz(), int32_t orient = -1, Idx jt = 0) {
    G4EditCmd c;
    c.kind = kG4Add;
    c.pos = pos;
    c.open = open;
    c.orient = orient;
    c.jt = jt;
    return c;
}

inline bool hasViolation(const G4EditResult& r, const char* code, Idx i = kNoIdx, Idx j = kNoIdx) {
    for (const G4Violation& v : r.violations)
        if (v.code == code && (i == kNoIdx || v.i == i) && (j == kNoIdx || v.j == j)) return true;
    return false;
}

}  // namespace g4test
