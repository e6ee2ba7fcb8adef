/*
 * Checks how a placed block is written to a versioned JSON payload and read back, and how a whole
 * block map is written into spreadsheet rows and read out again. BaPayloadTest builds blocks from
 * the BaWorld articles. Its tests check the exact payload text, round trips, and which exception
 * each kind of bad payload raises: the JSON library's own errors for missing or mistyped keys, and
 * BaMapRowError for values the reader refuses. BaMapRowsTest writes maps into a new workbook in a
 * temporary folder, saves it, then reopens and reads it, for both the payload rows and the older
 * stack rows. The BaMapInterop tests run only when an environment variable names a folder, and
 * skip otherwise.
 */
#include "solver/skeleton/ba_payload.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/text.h"
#include "solver/skeleton/ba_world.h"
#include "workbook/exl.h"
#include "workbook/test_folder.h"

namespace {

using nlohmann::json;

class BaPayloadTest : public BaWorld {
protected:
    // A sofa under a grid of two sofas, 1,200 x 1,000 at the origin.
    Ba example() {
        // The grid of 1 x 1 x 2 holds two units, so together with the single unit element the
        // layout takes three unit values, given in tree order.
        const Ua s = unit(sofa);
        return blockAt(layoutOf({ueOf(s), gridOf(s, Nlwh(1, 1, 2))}, {s, s, s}), BlockPos{0, 0, 1200, 1000, 0});
    }
    // Three blocks: the example, a chair, and a sofa with two stools side by
    // side on top.
    BaMap sampleMap() {
        BaMap map;
        baMapInsert(map, example());
        const Ua c = unit(chair, 2);
        baMapInsert(map, blockAt(layoutOf({ueOf(c)}, {c}), BlockPos{1200, 0, 2000, 1000, 0}));
        const Ua s = unit(sofa, 1), t = unit(stool, 1);
        const uint32_t jep = theEpMemo.intern({ueOf(s)});
        const std::optional<B> b = B::withTopEqPair(jep, theEpMemo.intern({ueOf(t)}), theEpMemo.intern({ueOf(t)}),
                                                    Corner{0, 2});
        // EXPECT rather than ASSERT because gtest's ASSERT macros return from the function, which
        // a function returning a value cannot do; if the pair is refused, the map keeps two blocks
        // and the size check in PayloadRowsReadBackTheSameMap fails.
        EXPECT_TRUE(b.has_value());
        if (b) {
            BLayout layout(theBMemo.intern(*b));
            // The layout built from the interned tree starts with default units; slot 0 is given
            // the sofa and every later slot a stool, so the base unit must come first in slot
            // order.
            for (size_t i = 0; i < layout.uas.size(); ++i) layout.uas[i] = i == 0 ? s : t;
            baMapInsert(map, blockAt(layout, BlockPos{0, 1000, 1200, 2000, 0}));
        }
        return map;
    }
    // Walks both maps side by side in their own order and never compares keys, so blocks that are
    // read back may carry new ids but must come out in the same order; asserting the sizes first
    // keeps the iterator on got from running past its end.
    static void expectSameBlocks(const BaMap& got, const BaMap& want) {
        ASSERT_EQ(got.size(), want.size());
        auto g = got.begin();
        for (const auto& [id, w] : want) {
            EXPECT_EQ(g->second.jb, w.jb);
            EXPECT_EQ(g->second.footprint, w.footprint);
            EXPECT_EQ(g->second.layout.uas, w.layout.uas);
            EXPECT_EQ(g->second.layout, w.layout);
            ++g;
        }
    }
    // Converts to UTF-8 first because the payload is built as a wide string.
    static json parse(const WStr& text) { return json::parse(wstrToUtf8(text)); }
    static std::string text(const Ua& ua) { return wstrToUtf8(ua.payloadText({})); }
};

// Keys come out in alphabetical order because the library's default object type keeps them sorted,
// and the unit text appears once per unit in tree order; BlockPos{0, 0, 1200, 1000, 0} becomes x0
// 0, z0 0, x1 1200, z1 1000 and y0 0.
TEST_F(BaPayloadTest, ThePayloadIsByteForByteStable) {
    const Ba ba = example();
    const std::string u = text(unit(sofa));
    const std::string want =
        "{\"dv\":{\"orient\":0,\"x0\":0,\"x1\":1200,\"y0\":0,\"z0\":0,\"z1\":1000},\"root\":{\"kids\":[{\"t\":\"Ue\"},"
        "{\"lwh\":true,\"nh\":2,\"nl\":1,\"nw\":1,\"t\":\"E8\",\"wlh\":true}],\"t\":\"Ep\"},\"uas\":[\"" +
        u + "\",\"" + u + "\",\"" + u + "\"],\"v\":1}";
    EXPECT_EQ(wstrToUtf8(baPayloadV1(ba, {})), want);
}

// A read draws a fresh block id, so iib grows, while the rebuilt tree interns to the same jb; the
// footprint takes its jd from the base of that B.
TEST_F(BaPayloadTest, ARoundTripKeepsTheBlockUnderANewId) {
    const Ba ba = example();
    const Ba back = baPayloadRoundTrip(ba);
    EXPECT_GT(back.iib, ba.iib);
    EXPECT_EQ(back.jb, ba.jb);
    EXPECT_EQ(back.cPos(), ba.cPos());
    EXPECT_EQ(back.footprint.jd, back.b().jdBase);
    EXPECT_EQ(back.layout.uas, ba.layout.uas);
}

// BlockPos fields run x0, z0, x1, z1, then height, as BlockPos{10, 20, 30, 40, 5} shows: x0 10, z0
// 20, x1 30, z1 40, y0 5. An empty root stack with no texts reads back as a block with no base and
// the same footprint.
TEST_F(BaPayloadTest, ABlockWithoutBaseKeepsItsPlace) {
    Ba blank;
    blank.footprint.pos = BlockPos{10, 20, 30, 40, 5};
    EXPECT_EQ(wstrToUtf8(baPayloadV1(blank, {})),
              "{\"dv\":{\"orient\":0,\"x0\":10,\"x1\":30,\"y0\":5,\"z0\":20,\"z1\":40},"
              "\"root\":{\"kids\":[],\"t\":\"Ep\"},\"uas\":[],\"v\":1}");
    const Ba back = baPayloadRoundTrip(blank);
    EXPECT_FALSE(back.b().hasBase());
    EXPECT_TRUE(back.layout.uas.empty());
    EXPECT_EQ(back.footprint, blank.footprint);
}

// The example's base is 1,200 x 1,000. A rectangle of 1,000 x 1,200 matches only the turned base,
// so orient becomes 1 although the key says 0. A rectangle of 900 x 1,000 matches neither way, so
// the key is read. If it is absent, the library's at() throws. A key of 1 rebuilds the rectangle
// from x0 and z0 at the turned size, giving 100..1100 by 0..1200. A key of 2 is refused with
// std::out_of_range, not with the library's exception.
TEST_F(BaPayloadTest, TheRectangleDecidesTheOrientationBeforeTheKey) {
    const Ba ba = example();
    json p = parse(baPayloadV1(ba, {}));
    p["dv"] = json{{"orient", 0}, {"x0", 100}, {"x1", 1100}, {"y0", 0}, {"z0", 0}, {"z1", 1200}};
    EXPECT_EQ(baFromPayloadV1(p, 0).footprint.orient, 1);

    p["dv"] = json{{"x0", 100}, {"x1", 1000}, {"y0", 0}, {"z0", 0}, {"z1", 1000}};
    EXPECT_THROW(baFromPayloadV1(p, 0), json::out_of_range);
    p["dv"]["orient"] = 1;
    EXPECT_EQ(baFromPayloadV1(p, 0).cPos(), (BlockPos{100, 0, 1100, 1200, 0}));
    p["dv"]["orient"] = 2;
    EXPECT_THROW(baFromPayloadV1(p, 0), std::out_of_range);
}

// A 2 x 3 x 1 grid names six units, so it takes texts 0 to 5 and leaves the cursor at 6; the next
// Ue then takes text 6, the chair.
TEST_F(BaPayloadTest, AGridTakesAllItsUnitTexts) {
    const Ua s = unit(sofa), c = unit(chair);
    std::vector<Ua> uas(6, s);
    uas.push_back(c);
    const json grid{{"t", "E8"}, {"nl", 2}, {"nw", 3}, {"nh", 1}, {"lwh", true}, {"wlh", false}};
    size_t cursor = 0;
    const Jje e = readBaNode(grid, uas, cursor);
    EXPECT_EQ(cursor, 6u);
    EXPECT_EQ(theE8Memo.at(jjeIndex(e)).nlwh, Nlwh(2, 3, 1));
    EXPECT_EQ(readBaNode(json{{"t", "Ue"}}, uas, cursor), ueOf(c));
}

TEST_F(BaPayloadTest, AGridLargerThanAnyFloorIsRefused) {
    // 37 x 36 sofa pallets of 1,200 x 1,000 would cover 44 m by 36 m; its
    // area, 1332 x 1,200,000 mm2, passes 32 bits.
    const std::vector<Ua> uas(37 * 36, unit(sofa));
    const json grid{{"t", "E8"}, {"nl", 37}, {"nw", 36}, {"nh", 1}, {"lwh", true}, {"wlh", true}};
    size_t cursor = 0;
    // A try block instead of EXPECT_THROW, so that the message text can be compared.
    try {
        readBaNode(grid, uas, cursor);
        ADD_FAILURE() << "read";
    } catch (const BaMapRowError& e) {
        EXPECT_EQ(std::string(e.what()),
                  "footprint grid 37 x 36 of 1200 x 1000 mm passes the largest footprint (32767 mm each way)");
    }
}

TEST_F(BaPayloadTest, MemberOffsetsOutsideTheirBitsComeBackChanged) {
    const std::vector<Ua> uas{unit(sofa)};
    // Reads an Eq with one unit member at offset x, interns that member into a new layer and
    // writes it out again, so the offset passes through the stored member field. -5 and a z of
    // 1300 come back as given; 9000 does not, and the test asks only that it differs.
    const auto member = [&](int x) {
        const json eq{{"t", "Eq"}, {"members", json::array({json{{"node", json{{"t", "Ue"}}}, {"o", 0}, {"x", x},
                                                                 {"z", 1300}}})}};
        size_t cursor = 0;
        const EqMember m = theEqMemo.at(jjeIndex(readBaNode(eq, uas, cursor))).members.at(0);
        return baNodeJson(makeJje(kJjeEq, theEqMemo.intern({m})))["members"][0];
    };
    EXPECT_EQ(member(-5)["x"], -5);
    EXPECT_EQ(member(-5)["z"], 1300);
    EXPECT_NE(member(9000)["x"], 9000);
}

// Rows whose counts and indexes do not hold together are refused with a
// message naming the row.
TEST_F(BaPayloadTest, AMissingPlacementMemberIsNamedInReadingOrder) {
    const json good = parse(baPayloadV1(example(), {}));
    struct Case {
        std::vector<const char*> removed;
        const char* named;
    };
    // The coordinates are read z1, x1, z0, x0, then y0: the first of them
    // that is missing is the one the error names.
    const std::vector<Case> cases = {
        {{"x0", "z1"}, "z1"},
        {{"x0", "x1"}, "x1"},
        {{"y0", "x0", "z0"}, "z0"},
        {{"y0", "x0"}, "x0"},
        {{"y0"}, "y0"},
        {{"z1", "x1", "z0", "x0", "y0"}, "z1"},
    };
    for (const Case& c : cases) {
        // Each case damages its own copy of the good payload.
        json p = good;
        for (const char* key : c.removed) p["dv"].erase(key);
        try {
            baFromPayloadV1(p, 0);
            ADD_FAILURE() << "read without " << c.named;
        } catch (const json::out_of_range& e) {
            // The message from the library's at() names the missing key, which shows which
            // coordinate was read first.
            EXPECT_NE(std::string(e.what()).find(std::string("key '") + c.named + "' not found"), std::string::npos)
                << e.what();
        }
    }
}

// A dv given as an array makes the string-keyed at() fail, and a coordinate given as text fails
// the conversion to a number; both keep the library's type_error rather than becoming a
// BaMapRowError.
TEST_F(BaPayloadTest, APlacementOfTheWrongTypeFailsWithTheLibrarysTypeError) {
    const json good = parse(baPayloadV1(example(), {}));
    json notObject = good;
    notObject["dv"] = json::array({1, 2});
    try {
        baFromPayloadV1(notObject, 0);
        ADD_FAILURE() << "read an array as dv";
    } catch (const json::type_error& e) {
        EXPECT_NE(std::string(e.what()).find("cannot use at() with array"), std::string::npos) << e.what();
    }
    json text = good;
    text["dv"]["z1"] = "1000";
    try {
        baFromPayloadV1(text, 0);
        ADD_FAILURE() << "read a text coordinate";
    } catch (const json::type_error& e) {
        EXPECT_NE(std::string(e.what()).find("type must be number, but is string"), std::string::npos) << e.what();
    }
}

TEST_F(BaPayloadTest, DamagedPayloadsAreRefused) {
    const json good = parse(baPayloadV1(example(), {}));
    struct Case {
        const char* name;
        std::function<void(json&)> damage;
    };
    const std::vector<Case> cases = {
        {"unknown kind", [](json& p) { p["root"]["kids"][0]["t"] = "Xx"; }},
        {"root not a stack", [](json& p) { p["root"]["t"] = "Eq"; }},
        {"a text missing", [](json& p) { p["uas"].erase(2); }},
        {"a text too many", [](json& p) { p["uas"].push_back(p["uas"][0]); }},
        {"no texts", [](json& p) { p["uas"] = json::array(); }},
        {"a grid of 0", [](json& p) { p["root"]["kids"][1]["nh"] = 0; }},
        {"a grid of 600", [](json& p) { p["root"]["kids"][1]["nl"] = 600; }},
        // Numbers that a cast to their field could not hold.
        {"a grid of 2.9", [](json& p) { p["root"]["kids"][1]["nh"] = 2.9; }},
        {"a grid of 1e30", [](json& p) { p["root"]["kids"][1]["nw"] = 1e30; }},
        {"a grid of 70000", [](json& p) { p["root"]["kids"][1]["nl"] = 70000; }},
        {"a corner of 1e300", [](json& p) { p["dv"]["x0"] = 1e300; }},
        {"a corner of -1e300", [](json& p) { p["dv"]["z1"] = -1e300; }},
        {"a height of 0.5", [](json& p) { p["dv"]["y0"] = 0.5; }},
        {"an orientation of 1e10",
         [](json& p) {
             p["dv"]["x1"] = 1300;  // a size of no entry: the orientation is read
             p["dv"]["orient"] = 1e10;
         }},
        {"an orientation of 2^40",
         [](json& p) {
             p["dv"]["x1"] = 1300;
             p["dv"]["orient"] = int64_t{1} << 40;
         }},
    };
    // Every case here gets past key lookup and reaches the reader's own checks, so each one must
    // raise BaMapRowError rather than a library exception.
    for (const Case& c : cases) {
        json p = good;
        c.damage(p);
        EXPECT_THROW(baFromPayloadV1(p, 0), BaMapRowError) << c.name;
    }
}

// Stacks nested inside each other, then a unit: depth stacks in all.
json nestedStacks(int32_t depth) {
    // Built in a loop rather than by recursion, so building 100,000 levels does not itself exhaust
    // the stack.
    json node{{"t", "Ue"}};
    // Moving the inner node into the new array avoids copying the whole subtree at every level.
    for (int32_t i = 0; i < depth; ++i) node = json{{"t", "Ep"}, {"kids", json::array({std::move(node)})}};
    return node;
}

TEST_F(BaPayloadTest, StacksNestedTooDeepAreRefusedBeforeTheyAreWalked) {
    json p = parse(baPayloadV1(example(), {}));
    // One text is enough for the single unit at the bottom, so only the depth can make the read
    // fail.
    p["uas"] = json::array({p["uas"][0]});
    // 100,000 levels would run a walk per level out of stack; 64 stacks and
    // their unit are 65 levels below the root, one more than a block may nest.
    for (const int32_t depth : {100000, 64}) {
        p["root"]["kids"] = json::array({nestedStacks(depth)});
        try {
            baFromPayloadV1(p, 0);
            ADD_FAILURE() << depth << " levels read";
        } catch (const BaMapRowError& e) {
            EXPECT_EQ(std::string(e.what()), "elements nest deeper than 64 levels") << depth;
        }
    }
}

class BaMapRowsTest : public BaPayloadTest {
protected:
    // Each test gets a new workbook with one sheet named data, in its own temporary folder.
    void SetUp() override {
        BaPayloadTest::SetUp();
        path_ = utf8ToWStr((dir_ / "load.xlsx").string());
        ASSERT_TRUE(Exl::createNew(path_, u"data"));
    }
    // Written, saved and read again from the file.
    BaMap writeAndRead(const BaMap& map, uint32_t format) {
        {
            Exl sheet(ExlRef(path_, 0));
            writeBaMapAs(sheet, 1, 0, map, {}, format);
            EXPECT_TRUE(sheet.save());
        }
        Exl sheet(ExlRef(path_, 0));
        EXPECT_EQ(sheet.getInt(1, 0), static_cast<int32_t>(map.size()));
        return readBaMap(sheet, 1, 0);
    }
    // Returns the BaMapRowError message, or "not refused" if the read succeeds; any other
    // exception escapes and fails the test.
    std::string refusal(const std::function<void(Exl&)>& write) {
        Exl sheet(ExlRef(path_, 0));
        write(sheet);
        try {
            readBaMap(sheet, 1, 0);
        } catch (const BaMapRowError& e) {
            return e.what();
        }
        return "not refused";
    }

    TestFolder dir_;
    WStr path_;
};

TEST_F(BaMapRowsTest, PayloadRowsReadBackTheSameMap) {
    const BaMap map = sampleMap();
    ASSERT_EQ(map.size(), 3u);
    expectSameBlocks(writeAndRead(map, kBaMapFormatV1), map);
}

TEST_F(BaMapRowsTest, AnEmptyLoadWritesItsHeaderOnly) {
    EXPECT_TRUE(writeAndRead({}, kBaMapFormatV1).empty());
    Exl sheet(ExlRef(path_, 0));
    // Cell (1, 4) carries the format, and row 2 is already the end of the data.
    EXPECT_EQ(sheet.getInt(1, 4), 1);
    EXPECT_EQ(readBaMapFormat(sheet, 1, 0), 1u);
    EXPECT_TRUE(sheet.isEnd(2, 0));
}

// Three blocks are written but the count says four, so the fourth read meets an empty cell; the
// empty text reaches the JSON parser, whose parse_error escapes instead of a BaMapRowError.
TEST_F(BaMapRowsTest, ACountAboveTheRowsMeetsAnEmptyCell) {
    Exl sheet(ExlRef(path_, 0));
    writeBaMap(sheet, 1, 0, sampleMap(), {});
    sheet.setInt(1, 0, 4);
    EXPECT_THROW(readBaMap(sheet, 1, 0), json::parse_error);
}

TEST_F(BaMapRowsTest, DamagedRowsAreRefusedWithTheirRow) {
    // A payload row of the sample map's written rows, damaged.
    const auto damaged = [this](int32_t row, std::function<void(json&)> damage) {
        // Writes the sample map, parses the payload in the given row, damages it and writes it
        // back into the same cell.
        return [this, row, damage](Exl& s) {
            writeBaMap(s, 1, 0, sampleMap(), {});
            json p = parse(s.getText(row, 0));
            damage(p);
            s.setText(row, 0, utf8ToWStr(p.dump()));
        };
    };
    struct Case {
        const char* name;
        std::function<void(Exl&)> write;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"negative count",
         [](Exl& s) {
             s.setInt(1, 0, -2);
             // The format cell is set to 1 so that the payload reader runs and meets the negative
             // count.
             s.setUInt(1, 4, 1);
         },
         "BaMap row 1: negative block count -2"},
        {"a unit text missing under an Eq member", damaged(3, [](json& p) { p["uas"].erase(0); }),
         "BaMap row 3: more units in the tree than unit texts"},
        // The first block is a sofa under a grid of 1 x 1 x 2 with three texts:
        // a grid of 1 x 1 x 3 names four units, one more than the texts.
        {"a grid naming more units than texts", damaged(2, [](json& p) { p["root"]["kids"][1]["nh"] = 3; }),
         "BaMap row 2: more units in the tree than unit texts"},
        {"a grid starting past the last text",
         damaged(2, [](json& p) { p["uas"] = json::array({p["uas"][0]}); }),
         "BaMap row 2: more units in the tree than unit texts"},
        {"unknown kind", damaged(2, [](json& p) { p["root"]["kids"][0]["t"] = "Ux"; }),
         "BaMap row 2: unknown element kind \"Ux\""},
        // Elements without a footprint, which no walk of the block may meet.
        {"a stack of nothing", damaged(2, [](json& p) {
             p["root"]["kids"] = json::array({json{{"kids", json::array()}, {"t", "Ep"}}});
             p["uas"] = json::array();
         }),
         "BaMap row 2: a stack without elements"},
        {"a layer of nothing", damaged(2, [](json& p) {
             p["root"]["kids"] = json::array({json{{"members", json::array()}, {"t", "Eq"}}});
             p["uas"] = json::array();
         }),
         "BaMap row 2: a layer without members"},
        {"a layer member that is a stack of nothing", damaged(2, [](json& p) {
             const json member = {{"node", {{"kids", json::array()}, {"t", "Ep"}}}, {"o", 0}, {"x", 0}, {"z", 0}};
             p["root"]["kids"] = json::array({json{{"members", json::array({member})}, {"t", "Eq"}}});
             p["uas"] = json::array();
         }),
         "BaMap row 2: a stack without elements"},
    };
    for (const Case& c : cases) EXPECT_EQ(refusal(c.write), c.message) << c.name;
}

// The legacy rows keep one stack of single units per block.
TEST_F(BaMapRowsTest, LegacyRowsReadBack) {
    BaMap map;
    const Ua s = unit(sofa, 1), c = unit(chair, 2);
    // Format 0 writes the older rows; the second block's height of 40 must survive them too.
    baMapInsert(map, blockAt(layoutOf({ueOf(s), ueOf(c)}, {s, c}), BlockPos{0, 0, 1200, 1000, 0}));
    baMapInsert(map, blockAt(layoutOf({ueOf(c)}, {c}), BlockPos{1200, 0, 2000, 1000, 40}));
    expectSameBlocks(writeAndRead(map, 0), map);
}

TEST_F(BaMapRowsTest, TwoLegacyStacksBecomeOneBaseStack) {
    Exl sheet(ExlRef(path_, 0));
    sheet.setInt(1, 0, 1);
    // The older block row: four coordinates and k in column 4.
    BlockPos{0, 0, 1200, 1000, 0}.writeCells(sheet, 2, 0);
    // Column 4 of the block row says two stacks follow; each stack row gives its unit count in
    // column 1 and one text per unit from column 2. The 2 sofas and the 3 sofas end up as one base
    // stack of five elements holding five units.
    sheet.setInt(2, 4, 2);
    const WStr s = unit(sofa).payloadText({});
    sheet.setInt(3, 1, 2);
    sheet.setText(3, 2, s);
    sheet.setText(3, 3, s);
    sheet.setInt(4, 1, 3);
    for (int32_t j = 2; j < 5; ++j) sheet.setText(4, j, s);
    const BaMap map = readBaMap(sheet, 1, 0);
    ASSERT_EQ(map.size(), 1u);
    const Ba& ba = map.begin()->second;
    EXPECT_EQ(ba.cPos(), (BlockPos{0, 0, 1200, 1000, 0}));
    EXPECT_EQ(theEpMemo.at(ba.b().jep).elements, std::vector<Jje>(5, ueOf(unit(sofa))));
    EXPECT_EQ(ba.layout.uas.size(), 5u);
}

// What the older reader dropped silently (the whole map) is refused.
TEST_F(BaMapRowsTest, ALegacyStackCountOfFourIsRefused) {
    // A fourth stack is refused outright; in the second case the unit row announces three units
    // but holds only one text.
    EXPECT_EQ(refusal([](Exl& s) {
                  s.setInt(1, 0, 1);
                  BlockPos{0, 0, 1200, 1000, 0}.writeCells(s, 2, 0);
                  s.setInt(2, 4, 4);
              }),
              "BaMap row 2: stack count 4 is not 1, 2 or 3");
    EXPECT_EQ(refusal([&](Exl& s) {
                  s.setInt(1, 0, 1);
                  BlockPos{0, 0, 1200, 1000, 0}.writeCells(s, 2, 0);
                  s.setInt(2, 5, 1);
                  s.setInt(3, 1, 3);
                  s.setText(3, 2, unit(sofa).payloadText({}));
              }),
              "BaMap row 3: announces 3 units and holds 1");
}

// A stack count past 32 bits names itself, not the column bound it would
// wrap.
TEST_F(BaMapRowsTest, ALegacyStackOfBillionsOfUnitsIsRefusedWithItsCount) {
    // 2147483647 is the largest signed 32-bit value, 4294967296 is 2^32 and would wrap to 0 in 32
    // bits, and 1e10 is past both; each is written as a floating number.
    for (const double count : {1e10, 2147483647.0, 4294967296.0}) {
        // Cast to int64 first so the expected text reads 10000000000, not the six-decimal text
        // std::to_string gives for a double.
        const std::string text = std::to_string(static_cast<int64_t>(count));
        EXPECT_EQ(refusal([&](Exl& s) {
                      s.setInt(1, 0, 1);
                      BlockPos{0, 0, 1200, 1000, 0}.writeCells(s, 2, 0);
                      s.setInt(2, 5, 1);
                      s.setNumber(3, 1, count);
                      s.setText(3, 2, unit(sofa).payloadText({}));
                  }),
                  "BaMap row 3: announces " + text + " units and holds 1");
    }
}

// ---- Interop with openpyxl (run by ba_map_rows_check.py) ---------------------

const char* checkDir() {
    const char* dir = std::getenv("VUZI_BAMAP_CHECK_DIR");
    // An unset variable and an empty one both mean no folder, and the interop tests then skip.
    return dir != nullptr && *dir != '\0' ? dir : nullptr;
}

class BaMapInterop : public BaPayloadTest {};

TEST_F(BaMapInterop, WritesTheRows) {
    const char* dir = checkDir();
    if (dir == nullptr) GTEST_SKIP() << "run by ba_map_rows_check.py";
    // Writes the sample map to ours.xlsx in the shared folder, for the script to check.
    const WStr path = utf8ToWStr((std::filesystem::path(dir) / "ours.xlsx").string());
    ASSERT_TRUE(Exl::createNew(path, u"data"));
    Exl sheet(ExlRef(path, 0));
    writeBaMap(sheet, 1, 0, sampleMap(), {});
    ASSERT_TRUE(sheet.save());
}

TEST_F(BaMapInterop, ReadsTheRows) {
    const char* dir = checkDir();
    if (dir == nullptr) GTEST_SKIP() << "run by ba_map_rows_check.py";
    const BaMap want = sampleMap();
    // Both files in the folder must read back as the sample map, block for block.
    for (const char* name : {"ours.xlsx", "openpyxl.xlsx"}) {
        Exl sheet(ExlRef(utf8ToWStr((std::filesystem::path(dir) / name).string()), 0));
        // Names the file in any failure below.
        SCOPED_TRACE(name);
        expectSameBlocks(readBaMap(sheet, 1, 0), want);
    }
}

}  // namespace
