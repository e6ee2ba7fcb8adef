#pragma once
// The records the box-type counts, cooks, fills and request services pass
// among themselves: a uniform grid block of one box type (TPlacement inside a
// TBox), and the recipe of one grid cell (TRecipe). The space-fill key and
// request they are asked with are the core's SpaceFillKey and SpaceFillReq.
//
// Frame: x across, z along, y up; sizes and counts in (x, z, y) order.
#include <cstdint>
#include <istream>
#include <ostream>
#include <vector>

#include "core/geometry.h"
#include "solver/recipes/space_fill.h"

// nx x nz x ny boxes of box type jt standing in one orientation (0..5).
// The operations that read the type's sizes live with the placements.
struct PlacedBlock;

struct TPlacement {
    uint32_t jt = 0;
    uint8_t orientation = 0;
    int16_t nx = 0;
    int16_t nz = 0;
    int16_t ny = 0;

    // The type's oriented size times the counts.
    Xzy extent() const;
    // nx * nz * ny in 64 bits, capped at kNumMax.
    int32_t count() const;
    // ny times the oriented height.
    int16_t height() const;
    // count() times the type's volume (mm3).
    int64_t volume() const;
    // count() times the type's weight (grams, 32-bit product).
    int32_t weight() const;
    bool operator==(const TPlacement&) const = default;
};

TPlacement makeTPlacement(uint32_t jt, uint8_t orientation, Xzy counts);
// The oriented size of one box of the placement.
Xzy gTOrientedSize(const TPlacement& p);

// A uniform block set down in a space: its box and what fills it. Read unit
// by unit it is called a FillBlock.
struct TBox {
    Cuboid box;
    TPlacement placement;

    int64_t unitCount() const { return int64_t{placement.nx} * placement.nz * placement.ny; }
    // The i-th unit of a block (0-based). Orientation 0 counts along x
    // first, every other orientation along z first; layers fill bottom-up.
    // The counts along x and z are read as 9-bit numbers, so blocks of at
    // most 511 boxes along x and along z are served.
    static Cuboid boxAt(const TBox& block, int32_t i);
    // A placed block of type jt: its box, orientation and the counts its
    // extents hold (space_fill.cpp).
    static TBox fromPlaced(const PlacedBlock& block, uint32_t jt);
    // Keeps k / (units of one slice across the side's axis) whole slices
    // against the face opposite the side; nothing when k >= the units
    // (count_fill.cpp).
    void shrinkTo(int64_t k, uint8_t side);
    // A copy one box thick just beyond the side's face.
    TBox nextSlab(uint8_t side) const;
    bool operator==(const TBox&) const = default;
};
using FillBlock = TBox;
using TBoxes = std::vector<TBox>;

TBox makeTBox(const Cuboid& box, const TPlacement& placement);

TBoxes concatTBoxes(const TBoxes& a, const TBoxes& b);
TBoxes twoTBoxes(const TBox& a, const TBox& b);
template <class It>
TBoxes tboxesOf(It first, It last) {
    return TBoxes(first, last);
}
void appendTBoxes(TBoxes& list, const TBoxes& more);
// The union of all boxes, starting from the first; all zero when the list
// holds no unit.
Cuboid tboxBounds(const TBoxes& list);
// Units over all blocks.
int64_t tboxUnitCount(const TBoxes& list);

// The count, centre height and piece count of a recipe: the part by which
// recipes are ranked.
struct TRecipeHead {
    int32_t count = 0;
    int16_t yCenter = 0;
    uint8_t pieces = 0;

    TRecipeHead() = default;
    TRecipeHead(int32_t count_, int16_t yCenter_, uint8_t pieces_) : count(count_), yCenter(yCenter_), pieces(pieces_) {}
};

// One recipe of one grid cell of a box type.
//   kind 0: first cut along x, cut = x extent of the first part
//   kind 1: first cut along z, cut = z extent of the first part
//   kind 2: a block at the bottom, the rest on top, cut = the block's height
// A single uniform block is kind 0 with cut equal to its own x extent.
struct TRecipe {
    int32_t count = 0;     // boxes placed
    int16_t yCenter = 0;   // height of the boxes' common centre above the floor
    uint8_t pieces = 0;    // uniform blocks placed
    Xzy extent;            // the box of space the recipe occupies
    uint8_t kind = 0;
    int16_t cut = 0;

    TRecipeHead head() const { return {count, yCenter, pieces}; }

    // The placeholder at index 0 of a type's recipes: count 0, yCenter
    // 32767, pieces 255, the rest 0. The zero recipe (every field 0) is the
    // recipe of a cell in which nothing fits.
    static TRecipe empty();
    // More boxes; at an equal count a lower centre; then fewer pieces.
    // Nothing else breaks ties: the first of equals stays.
    static bool betterThan(const TRecipeHead& candidate, const TRecipe& current);
    static bool equals(const TRecipe& a, const TRecipe& b) { return a == b; }
    static uint64_t hash(const TRecipe& r);

    // 16 bytes, little-endian: count (4), yCenter (2), pieces (1), extent
    // x, z, y (2 each), kind (1), cut (2).
    void write(std::ostream& out) const;
    // Reads those 16 bytes; a short stream fails and leaves the record.
    void read(std::istream& in);

    bool operator==(const TRecipe&) const = default;
};

// A and b side by side: counts added, centre the count-weighted mean
// (64-bit, truncating), pieces added.
TRecipeHead makeSideBySide(const TRecipe& a, const TRecipe& b);
// The block's boxes with the top recipe standing on it (64-bit centre,
// pieces saturated at 255).
TRecipeHead makeStack(const TPlacement& block, const TRecipe& top);
