/*
 * Helpers for blocks of equal units (TBox) and for fill recipes. A TBox is a cuboid split into nx
 * by nz by ny units; the list helpers join, bound and count blocks, and boxAt finds one unit's
 * cuboid. TRecipe ranks by count, then lower yCenter, then fewer pieces, and hashes and serializes
 * its fields in one fixed order.
 */
#include "solver/recipes/fill_records.h"

#include <algorithm>

#include "core/binary_io.h"

TBox makeTBox(const Cuboid& box, const TPlacement& placement) { return TBox{box, placement}; }

Cuboid TBox::boxAt(const TBox& block, int32_t i) {
    const TPlacement& p = block.placement;
    const int32_t nx = p.nx & 0x1FF;
    const int32_t nz = p.nz & 0x1FF;
    const int32_t ny = p.ny;
    if (nx <= 0 || nz <= 0 || ny <= 0) return Cuboid();
    const Cuboid& b = block.box;
    // Unit sizes come from integer division of the box's sides by the counts.
    const int32_t ux = b.dx() / nx;
    const int32_t uz = b.dz() / nz;
    const int32_t uy = b.dy() / ny;
    int32_t ix, iz;
    // Orientation 0 numbers units x first, then z; others z first, then x; y layers come last.
    // Example: nx 3, nz 2, i 4: orientation 0 gives ix 1, iz 1; others give iz 0, ix 2; both iy 0.
    if (p.orientation == 0) {
        ix = i % nx;
        iz = (i / nx) % nz;
    } else {
        iz = i % nz;
        ix = (i / nz) % nx;
    }
    const int32_t iy = i / (nx * nz);
    return Cuboid(b.x0 + ix * ux, b.z0 + iz * uz, b.y0 + iy * uy, b.x0 + (ix + 1) * ux, b.z0 + (iz + 1) * uz,
                  b.y0 + (iy + 1) * uy);
}

TBoxes concatTBoxes(const TBoxes& a, const TBoxes& b) {
    TBoxes v = a;
    v.insert(v.end(), b.begin(), b.end());
    return v;
}

TBoxes twoTBoxes(const TBox& a, const TBox& b) { return {a, b}; }

void appendTBoxes(TBoxes& list, const TBoxes& more) { list.insert(list.end(), more.begin(), more.end()); }

Cuboid tboxBounds(const TBoxes& list) {
    // No units gives an empty cuboid; otherwise the bounds grow over every block, zero-unit ones
    // included.
    if (tboxUnitCount(list) == 0 || list.empty()) return Cuboid();
    Cuboid bounds = list.front().box;
    for (const TBox& t : list) bounds.grow(t.box);
    return bounds;
}

int64_t tboxUnitCount(const TBoxes& list) {
    int64_t n = 0;
    for (const TBox& t : list) n += t.unitCount();
    return n;
}

TRecipe TRecipe::empty() {
    TRecipe r;
    // Worst yCenter and piece count: under betterThan a recipe of equal count ranks above this one
    // unless it matches both.
    r.yCenter = 32767;
    r.pieces = 255;
    return r;
}

bool TRecipe::betterThan(const TRecipeHead& c, const TRecipe& current) {
    if (c.count != current.count) return c.count > current.count;
    if (c.yCenter != current.yCenter) return c.yCenter < current.yCenter;
    return c.pieces < current.pieces;
}

uint64_t TRecipe::hash(const TRecipe& r) {
    // Xor-then-multiply over each field in turn, each widened through an unsigned type so negative
    // values hash by their bit pattern.
    auto mix = [](uint64_t h, uint64_t v) { return (h ^ v) * 0x100000001B3ull; };
    uint64_t h = 0xCBF29CE484222325ull;
    h = mix(h, static_cast<uint32_t>(r.count));
    h = mix(h, static_cast<uint16_t>(r.yCenter));
    h = mix(h, r.pieces);
    h = mix(h, static_cast<uint16_t>(r.extent.x));
    h = mix(h, static_cast<uint16_t>(r.extent.z));
    h = mix(h, static_cast<uint16_t>(r.extent.y));
    h = mix(h, r.kind);
    h = mix(h, static_cast<uint16_t>(r.cut));
    return h;
}

void TRecipe::write(std::ostream& out) const {
    binio::writeLE(out, count);
    binio::writeLE(out, yCenter);
    binio::writeLE(out, pieces);
    binio::writeLE(out, extent.x);
    binio::writeLE(out, extent.z);
    binio::writeLE(out, extent.y);
    binio::writeLE(out, kind);
    binio::writeLE(out, cut);
}

void TRecipe::read(std::istream& in) {
    TRecipe r;
    // Reads into a copy so a short or failed stream leaves this recipe unchanged.
    const bool ok = binio::readLE(in, r.count) && binio::readLE(in, r.yCenter) && binio::readLE(in, r.pieces) &&
                    binio::readLE(in, r.extent.x) && binio::readLE(in, r.extent.z) &&
                    binio::readLE(in, r.extent.y) && binio::readLE(in, r.kind) && binio::readLE(in, r.cut);
    if (ok) *this = r;
}

TRecipeHead makeSideBySide(const TRecipe& a, const TRecipe& b) {
    const int32_t count = a.count + b.count;
    // yCenter is the count-weighted mean, truncated by integer division, and 0 when both are
    // empty. Example: counts 2 and 1 at 100 and 400 give 600 / 3 = 200.
    const int64_t weighted = int64_t{b.count} * b.yCenter + int64_t{a.count} * a.yCenter;
    const int16_t yCenter = count == 0 ? int16_t{0} : static_cast<int16_t>(weighted / count);
    // The piece count saturates: a wrapped byte would rank a many-piece
    // recipe as one of few pieces.
    return {count, yCenter, static_cast<uint8_t>(std::min(a.pieces + b.pieces, 255))};
}
