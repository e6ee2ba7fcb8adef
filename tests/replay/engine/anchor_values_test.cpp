// Reading the anchors of an edit record back from its JSON: what makes a
// value valid, what makes it invalid, and what fails with the JSON library's
// type error; the flat layer at a recorded index, a layer's article counts
// and the text of a block id set.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/text.h"
#include "replay/engine/engine.h"
#include "selftest/test_worlds.h"
#include "solver/blocks/block_type.h"
#include "solver/skeleton/ba.h"
#include "solver/stacks/ep_memo.h"
#include "support/thrown_text.h"

using nlohmann::json;

namespace {

// Wraps json::parse so that each case table can hold raw-string literals. Every text in the tables
// is well-formed JSON, so a throw in a case comes from the reader under test and not from parsing.
json parse(const char* text) { return json::parse(text); }

}  // namespace

// A block position needs x0, z0 and y, and x1 and z1 fall back to 0. For example,
// {"x0":10,"z0":20,"y":300} reads as {10, 20, 0, 0, 300}, since the expected values are written in
// the order x0, z0, x1, z1, y. An array, null, or an object without y or z0 reads as invalid and
// does not throw.
TEST(AnchorValues, BlockPosition) {
    struct Case {
        const char* json;
        bool valid;
        BlockPos pos;
    };
    const std::vector<Case> cases{
        {R"({"x0":10,"x1":1210,"z0":20,"z1":820,"y":300})", true, {10, 20, 1210, 820, 300}},
        {R"({"x0":10,"z0":20,"y":300})", true, {10, 20, 0, 0, 300}},
        {R"({"x0":-5,"z0":0,"y":0,"x1":7})", true, {-5, 0, 7, 0, 0}},
        {R"({"x0":10,"z0":20})", false, {}},
        {R"({"x0":10,"y":300})", false, {}},
        {R"([10,20,300])", false, {}},
        {R"(null)", false, {}},
    };
    for (const Case& c : cases) {
        const ReadValue<BlockPos> r = readBlockPos(parse(c.json));
        EXPECT_EQ(r.valid, c.valid) << c.json;
        // The value of an invalid read is left unchecked, because these cases only fix the flag
        // for such input.
        if (c.valid) {
            EXPECT_EQ(r.value, c.pos) << c.json;
        }
    }
}

// A member of the right name whose value is a string, null or array is not reported as invalid:
// the read throws the library's type_error. This holds for the flat readers and also through
// readBlockPosMember on a nested object. The check searches for a substring because the library
// puts an id prefix before the message.
TEST(AnchorValues, NumbersOfAnotherTypeFailWithTheLibrarysTypeError) {
    const std::vector<std::pair<const char*, std::function<void(const json&)>>> cases{
        {R"({"x0":"10","z0":20,"y":300})", [](const json& j) { readBlockPos(j); }},
        {R"({"y1":"5","mancp":[]})", [](const json& j) { readLayerSig(j); }},
        {R"({"mancp":[{"ja":1,"ncp":"2"}]})", [](const json& j) { readBlockSig(j); }},
        {R"({"segs":[{"type":2,"idx":"0"}]})", [](const json& j) { readSlotPath(j); }},
        {R"({"x":1,"z":2,"y":3,"jSide2":null})", [](const json& j) { readPlacementPointSig(j); }},
        {R"({"blockPos":{"x0":1,"z0":[],"y":0}})", [](const json& j) { readBlockPosMember(j, "blockPos"); }},
    };
    for (const auto& [text, read] : cases) {
        const std::string what = exceptionText([&] { read(parse(text)); });
        EXPECT_NE(what.find("type must be number, but is "), std::string::npos) << text << ": " << what;
    }
}

// A block signature is valid when it has an integer jb, a mancp array or a layerSigs array. An
// empty object or a non-array is invalid. On invalid rows the expected jb, mancp and layer count
// are never compared.
TEST(AnchorValues, BlockSignature) {
    struct Case {
        const char* json;
        bool valid;
        int32_t jb;
        JaNcpMap mancp;
        size_t layers;
    };
    // A jb of 3.0 or true does not count as present, so such a signature needs another member and
    // then keeps jb -1. In contrast, 4294967295 is an integer and narrows to -1. Each mancp entry
    // needs an object with ja of at least 0 and ncp above 0. A repeated ja keeps its later count,
    // so {2:3} then {2:8} reads as {2:8}. One bad layer signature makes the whole block signature
    // invalid.
    const std::vector<Case> cases{
        {R"({"jb":7,"mancp":[{"ja":0,"ncp":10},{"ja":4,"ncp":4}],"layerSigs":[{"y1":100,"mancp":[{"ja":0,"ncp":10}]},{"y1":150,"mancp":[{"ja":4,"ncp":4}]}]})",
         true, 7, {{0, 10}, {4, 4}}, 2},
        {R"({"jb":7})", true, 7, {}, 0},
        {R"({"mancp":[]})", true, -1, {}, 0},
        {R"({"layerSigs":[]})", true, -1, {}, 0},
        {R"({})", false, -1, {}, 0},
        {R"({"jb":3.0})", false, -1, {}, 0},
        {R"({"jb":3.0,"mancp":[{"ja":2,"ncp":1}]})", true, -1, {{2, 1}}, 0},
        {R"({"jb":true,"layerSigs":[]})", true, -1, {}, 0},
        {R"({"jb":4294967295})", true, -1, {}, 0},
        {R"({"jb":1,"mancp":[{"ja":2,"ncp":0}]})", false, 1, {}, 0},
        {R"({"jb":1,"mancp":[{"ja":-1,"ncp":3}]})", false, 1, {}, 0},
        {R"({"jb":1,"mancp":[{"ja":2}]})", false, 1, {}, 0},
        {R"({"jb":1,"mancp":{"ja":2,"ncp":3}})", false, 1, {}, 0},
        {R"({"mancp":[{"ja":2,"ncp":3},{"ja":2,"ncp":8}]})", true, -1, {{2, 8}}, 0},
        {R"({"jb":1,"layerSigs":{}})", false, 1, {}, 0},
        {R"({"jb":1,"layerSigs":[{"y1":5}]})", false, 1, {}, 0},
        {R"({"jb":1,"layerSigs":[{"y1":5,"mancp":[{"ja":0,"ncp":0}]}]})", false, 1, {}, 0},
        {R"([1])", false, -1, {}, 0},
    };
    for (const Case& c : cases) {
        const ReadValue<BlockSig> r = readBlockSig(parse(c.json));
        EXPECT_EQ(r.valid, c.valid) << c.json;
        if (!c.valid) continue;
        EXPECT_EQ(r.value.jb, c.jb) << c.json;
        EXPECT_EQ(r.value.mancp, c.mancp) << c.json;
        EXPECT_EQ(r.value.layerSigs.size(), c.layers) << c.json;
    }
}

// Layer signatures keep the JSON order rather than being sorted by y1, so 400 stays ahead of -3.
// An empty mancp is still valid.
TEST(AnchorValues, LayerSignatureKeepsItsOrderInsideABlockSignature) {
    const ReadValue<BlockSig> r = readBlockSig(
        parse(R"({"layerSigs":[{"y1":400,"mancp":[{"ja":1,"ncp":5}]},{"y1":-3,"mancp":[]}]})"));
    ASSERT_TRUE(r.valid);
    ASSERT_EQ(r.value.layerSigs.size(), 2u);
    EXPECT_EQ(r.value.layerSigs[0].y1, 400);
    EXPECT_EQ(r.value.layerSigs[0].mancp, (JaNcpMap{{1, 5}}));
    EXPECT_EQ(r.value.layerSigs[1].y1, -3);
    EXPECT_TRUE(r.value.layerSigs[1].mancp.empty());
}

// A layer signature needs both y1 and a mancp array of objects with positive counts. The JSON
// lists ja 3 before ja 1, yet the result equals the map written {{1,6},{3,2}}.
TEST(AnchorValues, LayerSignature) {
    struct Case {
        const char* json;
        bool valid;
        int16_t y1;
        JaNcpMap mancp;
    };
    const std::vector<Case> cases{
        {R"({"y1":250,"mancp":[{"ja":3,"ncp":2},{"ja":1,"ncp":6}]})", true, 250, {{1, 6}, {3, 2}}},
        {R"({"y1":250,"mancp":[]})", true, 250, {}},
        {R"({"y1":250})", false, 0, {}},
        {R"({"mancp":[]})", false, 0, {}},
        {R"({"y1":250,"mancp":7})", false, 0, {}},
        {R"({"y1":250,"mancp":[5]})", false, 0, {}},
        {R"({"y1":250,"mancp":[{"ja":3,"ncp":-2}]})", false, 0, {}},
    };
    for (const Case& c : cases) {
        const ReadValue<LayerSig> r = readLayerSig(parse(c.json));
        EXPECT_EQ(r.valid, c.valid) << c.json;
        if (!c.valid) continue;
        EXPECT_EQ(r.value.y1, c.y1) << c.json;
        EXPECT_EQ(r.value.mancp, c.mancp) << c.json;
    }
}

// The accepted paths are a lone type-2 segment and the alternation 2,3,2. The cases reject an
// empty list, a type-3 start, a type-2 straight after a 2,3,2 run, types 1 and 5 after a first
// segment, a negative or missing idx, a segs value that is not an array, and null.
TEST(AnchorValues, LayerPath) {
    struct Case {
        const char* json;
        std::optional<SlotPath> path;
    };
    const std::vector<Case> cases{
        {R"({"segs":[{"type":2,"idx":1}]})", SlotPath{{2, 1}}},
        {R"({"segs":[{"type":2,"idx":1},{"type":3,"idx":0},{"type":2,"idx":2}]})", SlotPath{{2, 1}, {3, 0}, {2, 2}}},
        {R"({"segs":[{"type":2,"idx":1},{"type":3,"idx":0},{"type":2,"idx":2},{"type":2,"idx":0}]})", std::nullopt},
        {R"({"segs":[]})", std::nullopt},
        {R"({"segs":[{"type":3,"idx":0}]})", std::nullopt},
        {R"({"segs":[{"type":2,"idx":0},{"type":5,"idx":0}]})", std::nullopt},
        {R"({"segs":[{"type":2,"idx":-1}]})", std::nullopt},
        {R"({"segs":[{"type":2,"idx":0},{"type":1,"idx":0}]})", std::nullopt},
        {R"({"segs":[{"type":2}]})", std::nullopt},
        {R"({"segs":{"type":2,"idx":0}})", std::nullopt},
        {R"(null)", std::nullopt},
    };
    for (const Case& c : cases) {
        const ReadValue<SlotPath> r = readSlotPath(parse(c.json));
        // An empty optional stands for an invalid read, and a filled one is both the flag and the
        // expected path.
        EXPECT_EQ(r.valid, c.path.has_value()) << c.json;
        if (c.path) {
            EXPECT_EQ(r.value, *c.path) << c.json;
        }
    }
}

// All four members are required, and the value compares as {x, z, y, jSide2}. Unlike x1 and z1 of
// a block position, a missing jSide2 makes the signature invalid rather than defaulting.
TEST(AnchorValues, PlacementPointSignature) {
    const ReadValue<PlacementPointSig> r = readPlacementPointSig(parse(R"({"x":1200,"z":-40,"y":900,"jSide2":3})"));
    ASSERT_TRUE(r.valid);
    EXPECT_EQ(r.value, (PlacementPointSig{1200, -40, 900, 3}));
    EXPECT_FALSE(readPlacementPointSig(parse(R"({"x":1200,"z":-40,"y":900})")).valid);
    EXPECT_FALSE(readPlacementPointSig(parse(R"({"x":1200,"y":900,"jSide2":3})")).valid);
    EXPECT_FALSE(readPlacementPointSig(parse(R"([1200,-40,900,3])")).valid);
}

// The member readers give an empty optional when the key is missing, when the member fails
// validation, or when the outer value is not an object (an array or null). Only a wrongly typed
// number throws, as the type-error test shows.
TEST(AnchorValues, MembersAreAbsentWhenTheObjectOrTheValueIsNotThere) {
    const json edit = parse(R"({"blockPos":{"x0":1,"z0":2,"y":3},"badPos":{"x0":1},"blockSig":{"jb":9},
                                "badSig":{},"layerSigSelect":{"y1":4,"mancp":[]},"badLayer":{"y1":4}})");
    EXPECT_EQ(readBlockPosMember(edit, "blockPos"), (BlockPos{1, 2, 0, 0, 3}));
    EXPECT_FALSE(readBlockPosMember(edit, "badPos"));
    EXPECT_FALSE(readBlockPosMember(edit, "nothing"));
    EXPECT_FALSE(readBlockPosMember(parse("[1,2]"), "blockPos"));
    ASSERT_TRUE(readBlockSigMember(edit, "blockSig"));
    EXPECT_EQ(readBlockSigMember(edit, "blockSig")->jb, 9);
    EXPECT_FALSE(readBlockSigMember(edit, "badSig"));
    EXPECT_FALSE(readBlockSigMember(json(), "blockSig"));
    ASSERT_TRUE(readLayerSigMember(edit, "layerSigSelect"));
    EXPECT_EQ(readLayerSigMember(edit, "layerSigSelect")->y1, 4);
    EXPECT_FALSE(readLayerSigMember(edit, "badLayer"));
}

// Ids are sorted ascending, joined by commas without spaces and bracketed, so {12,3,40} gives
// "[3,12,40]" and an empty set gives "[]". The result is a wide string, hence the UTF-8 conversion
// before comparing.
TEST(AnchorValues, IdSetText) {
    EXPECT_EQ(wstrToUtf8(idSetText({12, 3, 40})), "[3,12,40]");
    EXPECT_EQ(wstrToUtf8(idSetText({})), "[]");
    EXPECT_EQ(wstrToUtf8(idSetText({0})), "[0]");
    EXPECT_EQ(wstrToUtf8(idSetText({-7, 1234567})), "[-7,1234567]");
}

class AnchorValuesOnBlocks : public testing::Test {
protected:
    void SetUp() override { f = makeBModelTestWorld(); }
    static Jje unitOf(int32_t jue) { return makeJje(kJjeUe, static_cast<uint32_t>(jue)); }
    // Builds a Ba from the fixture's B and binds its units with sections starting at 0, so each
    // block-level test reads a freshly bound copy.
    Ba bound(const B& b) {
        Ba ba = makeTestBaFromB(b);
        BTopologyFixture::bindUaJa(ba, 0);
        return ba;
    }
    BTopologyFixture f;
};

// The three-level stack has three flat layers, at paths (2,0) to (2,2). An absent index gives an
// empty result rather than an error. Index i in range returns flats[i]. Any index outside 0 to 2,
// whether 3, -1 or 1000, throws a message whose prefix is the kind the caller passes in.
TEST_F(AnchorValuesOnBlocks, FlatLayerAtARecordedIndex) {
    const Ba ba = bound(f.threeLevelStackB());
    const std::vector<SlotPath> flats = B::layerFlatJpaths(ba.b());
    ASSERT_EQ(flats.size(), 3u);
    EXPECT_FALSE(layerFlatAt(std::nullopt, flats, "BaEdit"));
    EXPECT_EQ(layerFlatAt(0, flats, "BaEdit"), SlotPath::of(kSegEpElement, 0));
    EXPECT_EQ(layerFlatAt(2, flats, "BaEdit"), SlotPath::of(kSegEpElement, 2));
    struct Bad {
        int32_t index;
        const char* kind;
        const char* text;
    };
    for (const Bad& c : std::vector<Bad>{{3, "UaEdit", "UaEdit invalid iLayerFlatSelect"},
                                         {-1, "BaEdit", "BaEdit invalid iLayerFlatSelect"},
                                         {1000, "CtrLoadEdit", "CtrLoadEdit invalid iLayerFlatSelect"}}) {
        EXPECT_EQ(exceptionText([&] { layerFlatAt(c.index, flats, c.kind); }), c.text) << c.index;
    }
}

// Each path picks one layer, and the counts come from the units it selects. A path past the last
// layer, or an empty path, gives an empty map rather than the whole block or an error.
TEST_F(AnchorValuesOnBlocks, LayerArticleCountsSumTheUnitsThePathSelects) {
    // One piece per unit; articles 0 (UTBASE), 1 (UTTOP) and 4 (UTTINY).
    const Ba stack = bound(f.threeLevelStackB());
    EXPECT_EQ(layerMancp(stack, SlotPath::of(kSegEpElement, 0)), (JaNcpMap{{0, 1}}));
    EXPECT_EQ(layerMancp(stack, SlotPath::of(kSegEpElement, 1)), (JaNcpMap{{1, 1}}));
    EXPECT_EQ(layerMancp(stack, SlotPath::of(kSegEpElement, 2)), (JaNcpMap{{4, 1}}));
    EXPECT_TRUE(layerMancp(stack, SlotPath::of(kSegEpElement, 3)).empty());
    EXPECT_TRUE(layerMancp(stack, SlotPath()).empty());

    // Two UTTOP members side by side on UTBASE: the Eq counts both units,
    // each member's layer its own.
    const Ba pair = bound(f.topEqPairB());
    // The Eq layer at (2,1) holds both UTTOP members, so article 1 counts 2. A path through member
    // (3,0) or (3,1) and then its own layer (2,0) counts one unit each, and a member index of 2,
    // which does not exist, gives an empty map.
    EXPECT_EQ(layerMancp(pair, SlotPath::of(kSegEpElement, 1)), (JaNcpMap{{1, 2}}));
    EXPECT_EQ(layerMancp(pair, (SlotPath{{2, 1}, {3, 0}, {2, 0}})), (JaNcpMap{{1, 1}}));
    EXPECT_EQ(layerMancp(pair, (SlotPath{{2, 1}, {3, 1}, {2, 0}})), (JaNcpMap{{1, 1}}));
    EXPECT_TRUE(layerMancp(pair, (SlotPath{{2, 1}, {3, 2}, {2, 0}})).empty());
}
