/*
 * Checks the records the fill recipes work with: where each unit of a TBox lies, and the bounds,
 * concatenation and unit counts over TBox lists. It also checks the order TRecipe::betterThan
 * imposes, TRecipe's 16-byte little-endian stream form, and the head makeSideBySide builds from
 * two recipes.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "solver/recipes/fill_records.h"

namespace {

TEST(FillBlock, UnitsRunAlongXFirstInOrientationZeroAndAlongZOtherwise) {
    // The block has 3 x 2 x 2 units of 300 x 400 x 200. In orientation 0 the index is ix + 3·iz +
    // 6·iy, so index 4 is ix 1, iz 1, and index 6 starts the second layer.
    const TBox block = makeTBox(Cuboid(100, 0, 0, 1000, 800, 400), TPlacement{0, 0, 3, 2, 2});
    EXPECT_EQ(TBox::boxAt(block, 0), Cuboid(100, 0, 0, 400, 400, 200));
    EXPECT_EQ(TBox::boxAt(block, 4), Cuboid(400, 400, 0, 700, 800, 200));  // ix 1, iz 1, iy 0
    EXPECT_EQ(TBox::boxAt(block, 6), Cuboid(100, 0, 200, 400, 400, 400));  // first of the second layer
    TBox turned = block;
    // With orientation 1, z runs first: the index is iz + 2·ix + 6·iy. So index 1 is iz 1 at z
    // 400, and index 2 is ix 1 at x 400.
    turned.placement.orientation = 1;
    EXPECT_EQ(TBox::boxAt(turned, 1), Cuboid(100, 400, 0, 400, 800, 200));
    EXPECT_EQ(TBox::boxAt(turned, 2), Cuboid(400, 0, 0, 700, 400, 200));
    EXPECT_EQ(block.unitCount(), 12);
}

TEST(FillBlock, ListsAndBounds) {
    const TBox a = makeTBox(Cuboid(0, 0, 0, 600, 400, 300), TPlacement{0, 0, 1, 1, 1});
    const TBox b = makeTBox(Cuboid(600, 0, 0, 1000, 1200, 300), TPlacement{0, 1, 1, 2, 1});
    // An empty list has the default Cuboid as its bounds. Otherwise the bounds are the union of
    // the boxes.
    EXPECT_EQ(tboxBounds({}), Cuboid());
    EXPECT_EQ(tboxBounds({a, b}), Cuboid(0, 0, 0, 1000, 1200, 300));
    EXPECT_EQ(tboxBounds({b}), b.box);
    const TBoxes both = concatTBoxes({a}, {b});
    EXPECT_EQ(both, twoTBoxes(a, b));
    TBoxes list{a};
    appendTBoxes(list, {b, a});
    EXPECT_EQ(list.size(), 3u);
    // a holds 1 unit and b holds 1 x 2 x 1 = 2, so the list a, b, a holds 4.
    EXPECT_EQ(tboxUnitCount(list), 4);
    EXPECT_EQ(tboxesOf(list.begin(), list.begin() + 2), both);
}

TEST(TRecipeOrder, MoreBoxesThenLowerCentreThenFewerPieces) {
    TRecipe current;
    current.count = 10;
    current.yCenter = 500;
    current.pieces = 3;
    struct Case {
        TRecipeHead candidate;
        bool better;
    };
    // A higher count wins first, then a lower yCenter, then fewer pieces. A candidate equal on all
    // three is not better.
    const Case cases[] = {
        {{11, 900, 9}, true}, {{9, 0, 1}, false},  {{10, 499, 9}, true},
        {{10, 501, 1}, false}, {{10, 500, 2}, true}, {{10, 500, 3}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TRecipe::betterThan(c.candidate, current), c.better)
            << c.candidate.count << " " << c.candidate.yCenter << " " << int(c.candidate.pieces);
    // empty() is the worst placeholder, so any real recipe replaces it. The default recipe ties it
    // on count 0 but wins on yCenter 0 against 32767.
    const TRecipe e = TRecipe::empty();
    EXPECT_EQ(e.count, 0);
    EXPECT_EQ(e.yCenter, 32767);
    EXPECT_EQ(e.pieces, 255);
    EXPECT_TRUE(TRecipe::betterThan(TRecipe().head(), e));  // the zero recipe beats the placeholder
}

TEST(TRecipeStream, SixteenLittleEndianBytes) {
    TRecipe r;
    r.count = 0x01020304;
    r.yCenter = -2;
    r.pieces = 7;
    r.extent = Xzy(1200, 2400, 1000);
    r.kind = 2;
    r.cut = 300;
    std::stringstream s;
    r.write(s);
    const std::string bytes = s.str();
    ASSERT_EQ(bytes.size(), 16u);
    // count takes the first four bytes lowest first, and yCenter takes the next two, so -2 becomes
    // fe ff.
    EXPECT_EQ(bytes.substr(0, 4), std::string("\x04\x03\x02\x01", 4));
    EXPECT_EQ(bytes.substr(4, 2), std::string("\xfe\xff", 2));
    TRecipe back;
    back.read(s);
    EXPECT_TRUE(TRecipe::equals(back, r));
    EXPECT_EQ(TRecipe::hash(back), TRecipe::hash(r));
    // A stream cut to 10 bytes fails, and the target is left equal to empty() rather than partly
    // overwritten.
    std::stringstream shortStream(bytes.substr(0, 10));
    TRecipe untouched = TRecipe::empty();
    untouched.read(shortStream);
    EXPECT_TRUE(shortStream.fail());
    EXPECT_EQ(untouched, TRecipe::empty());
}

TEST(TRecipeStream, SideBySideHeads) {
    TRecipe a;
    a.count = 3;
    a.yCenter = 100;
    a.pieces = 1;
    TRecipe b;
    b.count = 1;
    b.yCenter = 501;
    b.pieces = 2;
    const TRecipeHead h = makeSideBySide(a, b);
    EXPECT_EQ(h.count, 4);
    // The count and the pieces add up, and yCenter is the count-weighted mean: (3·100 + 1·501) / 4
    // = 801 / 4, truncated to 200.
    EXPECT_EQ(h.yCenter, 200);  // (3 x 100 + 501) / 4, truncated
    EXPECT_EQ(h.pieces, 3);
    EXPECT_EQ(makeSideBySide(TRecipe(), TRecipe()).count, 0);
}

}  // namespace
