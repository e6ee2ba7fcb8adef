/*
 * Supplies GoogleTest PrintTo overloads, so failed comparisons and PrintToString show each record
 * field by field. They are inline so the header can be included from several test files.
 */
#pragma once
// Readable GoogleTest output for the geometry records.
#include <ostream>

#include "core/geometry.h"

inline void PrintTo(const Xz& p, std::ostream* os) { *os << "Xz(" << p.x << ", " << p.z << ")"; }
inline void PrintTo(const Xzy& p, std::ostream* os) {
    *os << "Xzy(" << p.x << ", " << p.z << ", " << p.y << ")";
}
inline void PrintTo(const Rect4& r, std::ostream* os) {
    *os << "Rect4(" << r.x0 << ", " << r.z0 << ", " << r.x1 << ", " << r.z1 << ")";
}
inline void PrintTo(const Cuboid& c, std::ostream* os) {
    *os << "Cuboid(" << c.x0 << ", " << c.z0 << ", " << c.y0 << ", " << c.x1 << ", " << c.z1 << ", " << c.y1 << ")";
}
// int{} makes the sides print as numbers even if they are held in a character-sized type.
inline void PrintTo(const Corner& c, std::ostream* os) {
    *os << "Corner(" << int{c.xSide} << ", " << int{c.zSide} << ")";
}
inline void PrintTo(const Anchor& a, std::ostream* os) {
    *os << "Anchor(" << a.x << ", " << a.z << ", code " << int{Corner::code(a.dir)} << ")";
}
