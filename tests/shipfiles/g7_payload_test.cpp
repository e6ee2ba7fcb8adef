// The G7 shipment data sheet and its JSON: the container row and the
// placement lists as exact texts, the readers' refusals with the library's
// and our own messages, and the sheet written and read back. A G7 account
// with one 40' high cube and two cartons.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "config/account_profile.h"
#include "config/settings.h"
#include "core/text.h"
#include "load/ctr.h"
#include "masters/art_master.h"
#include "masters/ctr_master.h"
#include "masters/masters_fixture.h"
#include "selftest/test_worlds.h"
#include "shipfiles/g7_payload.h"
#include "shipment/shipment.h"
#include "solver/recipes/box_type.h"
#include "workbook/exl.h"
#include "workbook/test_folder.h"

namespace {

using nlohmann::json;

// Fixture: MastersTest is set up first, then the world guard, compute mode 0, the English UI, and
// two articles, 桌A at 600 x 400 x 300 and Chair B at 500 x 500 x 800.
class G7PayloadTest : public MastersTest {
protected:
    void SetUp() override {
        MastersTest::SetUp();
        // Emplaced after the base SetUp and reset in TearDown, so the guard spans each test body.
        world_.emplace();
        theSettings.t.setComputeMode(0);
        theAccountProfile.chineseUi = false;
        desk = theArtMaster.addWhatIfArt(u"桌A", 600, 400, 300, 5000, true, true);
        chair = theArtMaster.addWhatIfArt(u"Chair B", 500, 500, 800, 4000, true, true);
    }
    void TearDown() override { world_.reset(); }

    // The article's jt as the unsigned index that theTMaster.at and TPlacement take.
    uint32_t jtOf(int32_t ja) const { return static_cast<uint32_t>(theArtMaster.at(ja).jt); }
    // nx x nz x 1 cartons of the article from (x0, z0, 0), every box filled.
    FlatItem item(int32_t ja, int nx, int nz, int x0, int z0) const {
        // For example, item(desk, 2, 1, 0, 0) covers Cuboid(0, 0, 0, 1200, 400, 300) and counts 2
        // desks.
        const T& t = theTMaster.at(jtOf(ja));
        FlatItem it(makeTBox(Cuboid(x0, z0, 0, x0 + nx * t.l, z0 + nz * t.w, t.h),
                             TPlacement{jtOf(ja), 0, static_cast<int16_t>(nx), static_cast<int16_t>(nz), 1}));
        it.counts[static_cast<uint32_t>(ja)] = nx * nz;
        return it;
    }
    // Runs the read and returns the exception text, or "read" when nothing was thrown, so a wrong
    // success also fails a contains check.
    static std::string error(const std::function<void()>& read) {
        try {
            read();
        } catch (const std::exception& e) {
            return e.what();
        }
        return "read";
    }
    static bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

    // Stay -1 until SetUp adds the articles.
    int32_t desk = -1;
    int32_t chair = -1;
    // Folder whose paths, dir_ / name, hold the workbooks written here.
    TestFolder dir_;

private:
    std::optional<Ctr40HWorldGuard> world_;
};

// nlohmann::json keeps object keys sorted, so dump() gives them alphabetically. shortName is
// written as name_cn, fullName as name_en, and qSwitch 1 as "q":true.
TEST_F(G7PayloadTest, TheContainerRowIsCompactJsonInKeyOrder) {
    CtrRow row;
    row.id = u"40H";
    row.shortName = u"40尺高柜";
    row.fullName = u"40ft HC";
    row.lz = 12000;
    row.lx = 2350;
    row.ly = 2600;
    // 2350 * 12000 * 2600 = 73320000000, past 32 bits, so vol must survive as a 64-bit number.
    row.vol = 73320000000;
    row.dzNose = 1;
    row.dxNose = 2;
    row.dyNose = 3;
    row.dzDoor = 7;
    row.lxb = 2300;
    row.lyb = 2550;
    row.clearanceZ = 4;
    row.clearanceX = 5;
    row.clearanceY = 6;
    row.wv = 26000000;
    row.qSwitch = 1;
    EXPECT_EQ(g7ContainerRowToJson(row).dump(),
              "{\"clearanceX\":5,\"clearanceY\":6,\"clearanceZ\":4,\"dxNose\":2,\"dyNose\":3,\"dzDoor\":7,"
              "\"dzNose\":1,\"id\":\"40H\",\"lx\":2350,\"lxb\":2300,\"ly\":2600,\"lyb\":2550,\"lz\":12000,"
              "\"name_cn\":\"40尺高柜\",\"name_en\":\"40ft HC\",\"q\":true,\"vol\":73320000000,\"wv\":26000000}");

    // Reading the written JSON back restores the names, the volume, the switch and all twelve
    // sizes.
    const CtrRow back = g7ContainerRowFromJson(g7ContainerRowToJson(row));
    EXPECT_EQ(back.id, row.id);
    EXPECT_EQ(back.shortName, row.shortName);
    EXPECT_EQ(back.fullName, row.fullName);
    EXPECT_EQ(back.vol, row.vol);
    EXPECT_EQ(back.qSwitch, 1);
    EXPECT_EQ(back.geometryIssue(back.lz, back.lx, back.ly), row.geometryIssue(row.lz, row.lx, row.ly));
    EXPECT_EQ((std::vector<Len>{back.lz, back.lx, back.ly, back.dzNose, back.dxNose, back.dyNose, back.dzDoor,
                                back.lxb, back.lyb, back.clearanceZ, back.clearanceX, back.clearanceY}),
              (std::vector<Len>{12000, 2350, 2600, 1, 2, 3, 7, 2300, 2550, 4, 5, 6}));
}

// name_cn "" and a missing name_en both fall back to the id "C". vol is computed as 200 * 300 *
// 100 = 6000000. lxb and lyb default to 10000, wv to 30000000, the switch to 0, jRow and jCtrSpec
// to -1, and a missing id to an empty one.
TEST_F(G7PayloadTest, AContainerRowReadsWithItsDefaultsAndWholeSixteenBitSizes) {
    const CtrRow bare = g7ContainerRowFromJson(json::parse(R"({"id":"C","lx":200,"ly":300,"lz":100,"name_cn":""})"));
    EXPECT_EQ(bare.shortName, u"C");
    EXPECT_EQ(bare.fullName, u"C");
    EXPECT_EQ(bare.vol, 6000000);
    EXPECT_EQ(bare.lxb, 10000);
    EXPECT_EQ(bare.lyb, 10000);
    EXPECT_EQ(bare.wv, 30000000);
    EXPECT_EQ(bare.qSwitch, 0);
    EXPECT_EQ(bare.dzNose, 0);
    EXPECT_EQ(bare.jRow, -1);
    EXPECT_EQ(bare.jCtrSpec, -1);
    EXPECT_EQ(g7ContainerRowFromJson(json::parse(R"({"lx":1,"ly":1,"lz":1})")).id, u"");

    struct Case {
        const char* lz;
        int want;  // the size read, or -1 when the read fails with `error`
        const char* error;
    };
    // Sizes must be whole and fit 16 bits: true reads as 1, 12.0 and 1.2e1 as 12, while 70000,
    // -32769 and 12.9 are refused with our message. A string or a missing key gets the library's
    // message.
    const std::vector<Case> cases = {
        {"32767", 32767, ""},
        {"-32768", -32768, ""},
        {"true", 1, ""},
        {"12.0", 12, ""},
        {"1.2e1", 12, ""},
        {"70000", -1, "\"lz\" is 70000, not a whole number from -32768 to 32767"},
        {"-32769", -1, "\"lz\" is -32769, not a whole number from -32768 to 32767"},
        {"12.9", -1, "\"lz\" is 12.9, not a whole number from -32768 to 32767"},
        {"\"12\"", -1, "type must be number, but is string"},
        {nullptr, -1, "key 'lz' not found"},
    };
    for (const Case& c : cases) {
        // Only lz varies; a null case leaves the key out entirely.
        const std::string text = c.lz ? std::string(R"({"lx":1,"ly":1,"lz":)") + c.lz + "}" : R"({"lx":1,"ly":1})";
        if (c.want >= 0) {
            EXPECT_EQ(g7ContainerRowFromJson(json::parse(text)).lz, c.want) << text;
        } else {
            EXPECT_TRUE(contains(error([&] { g7ContainerRowFromJson(json::parse(text)); }), c.error)) << text;
        }
    }
}

// The list is written as version 2. 桌A stays raw UTF-8, not escaped. The chair's zero count is
// still written. The box's second and third values appear as z1 400 and y1 300.
TEST_F(G7PayloadTest, APlacementListIsCompactJsonInKeyOrderWithRawUtf8) {
    FlatItem it = item(desk, 2, 1, 0, 0);
    it.counts[static_cast<uint32_t>(chair)] = 0;
    EXPECT_EQ(wstrToUtf8(g7PlacementListToJson({it})),
              "{\"sa8s\":[{\"mancp\":[{\"id\":\"桌A\",\"ncp\":2},{\"id\":\"Chair B\",\"ncp\":0}],\"nx\":2,\"ny\":1,"
              "\"nz\":1,\"orient\":0,\"spc\":{\"x0\":0,\"x1\":1200,\"y0\":0,\"y1\":300,\"z0\":0,\"z1\":400},"
              "\"t\":{\"h\":300,\"l\":600,\"qBaseDorVek\":false,\"qu\":true,\"w\":400,\"wt\":5000}}],\"v\":2}");
    // An empty list still carries its version.
    EXPECT_EQ(wstrToUtf8(g7PlacementListToJson({})), "{\"sa8s\":[],\"v\":2}");
}

// Our own message refuses versions 0 and 3. Everything else comes from the library: missing keys,
// wrong types, a top-level array and an empty text. A cuboid with no corners names y1 first. A
// known id without "ncp" is refused, whereas an unknown one is dropped, as a later test shows.
TEST_F(G7PayloadTest, PlacementListsAreRefusedWithTheLibrarysOrOurMessage) {
    const std::string t = R"("t":{"h":300,"l":600,"qu":true,"w":400,"wt":5000})";
    const std::string spc = R"("spc":{"x0":0,"x1":1200,"y0":0,"y1":300,"z0":0,"z1":400})";
    struct Case {
        std::string text;
        std::string error;  // contained in the message
    };
    const std::vector<Case> cases = {
        {R"({"sa8s":[],"v":3})", "Unsupported G7 shipment payload version: 3"},
        {R"({"sa8s":[],"v":0})", "Unsupported G7 shipment payload version: 0"},
        {R"({"sa8s":[]})", "key 'v' not found"},
        {R"([1,2])", "cannot use at() with array"},
        {R"({"v":2})", "key 'sa8s' not found"},
        {"", "parse error"},
        {R"({"sa8s":[{"mancp":[],"nx":2,"nz":1,"orient":0,)" + spc + "," + t + R"(}],"v":2})", "key 'ny' not found"},
        {R"({"sa8s":[{"mancp":[],"nx":2,"ny":1,"nz":1,"orient":0,)" + spc + R"(}],"v":2})", "key 't' not found"},
        {R"({"sa8s":[{"mancp":[],"nx":2,"ny":1,"nz":1,"orient":0,)" + spc +
             R"(,"t":{"h":300,"l":600,"qu":1,"w":400,"wt":5000}}],"v":2})",
         "type must be boolean, but is number"},
        {R"({"sa8s":[{"mancp":[],"nx":2,"ny":1,"nz":1,"orient":0,"spc":{},)" + t + R"(}],"v":2})",
         "key 'y1' not found"},
        {R"({"sa8s":[{"mancp":[{"id":7,"ncp":1}],"nx":2,"ny":1,"nz":1,"orient":0,)" + spc + "," + t + R"(}],"v":2})",
         "type must be string, but is number"},
        {R"({"sa8s":[{"mancp":[{"id":"桌A"}],"nx":2,"ny":1,"nz":1,"orient":0,)" + spc + "," + t + R"(}],"v":2})",
         "key 'ncp' not found"},
    };
    // On failure the actual message is printed beside the text.
    for (const Case& c : cases)
        EXPECT_TRUE(contains(error([&] { g7PlacementListFromJson(utf8ToWStr(c.text), 0); }), c.error))
            << c.text << " -> " << error([&] { g7PlacementListFromJson(utf8ToWStr(c.text), 0); });
}

// Numbers the fields cannot hold and box types the account does not have
// are refused as the payload is read, with the member and its value; whole
// numbers written as floats and the extremes of each field still read.
TEST_F(G7PayloadTest, NumbersOutsideTheirFieldsAndUnknownBoxTypesAreRefused) {
    const std::string spc = R"("spc":{"x0":0,"x1":1200,"y0":0,"y1":300,"z0":0,"z1":400})";
    const std::string t = R"("t":{"h":300,"l":600,"qu":true,"w":400,"wt":5000})";
    const std::string desk1 = R"("mancp":[{"id":"桌A","ncp":1}])";
    // A version-2 list of one placement with the members given, the others
    // those of a sound placement.
    const auto v2 = [&](const std::string& counts, const std::string& mancp, const std::string& space,
                        const std::string& type) {
        // Joins the members into a one-placement version 2 list.
        return R"({"sa8s":[{)" + mancp + "," + counts + "," + space + "," + type + R"(}],"v":2})";
    };
    const std::string counts = R"("nx":2,"ny":1,"nz":1,"orient":0)";
    // A version 1 list names its box type by "jt" and carries no "t".
    const auto v1 = [&](const std::string& jt) {
        return R"({"sa8s":[{"jt":)" + jt + "," + desk1 + "," + counts + "," + spc + R"(}],"v":1})";
    };
    // At least two box types exist, so both 0 and last are valid picks.
    const size_t types = theTMaster.size();
    ASSERT_GE(types, 2u);
    const std::string last = std::to_string(types - 1);
    const std::string boxTypes = ", not one of the account's box types 0 to " + last;
    const std::string int16 = ", not a whole number from -32768 to 32767";
    const std::string int32 = ", not a whole number from -2147483648 to 2147483647";
    struct Case {
        std::string text;
        std::string error;  // the whole message; empty: the list reads
    };
    // Box types from -1 up to types are checked against the account, but 4294967295 fails the
    // 32-bit range first. v must be whole and fit 64 bits, so 2.0 reads and 2.5 does not. orient 6
    // fits its number type but not the six orientations, while -1 fails the unsigned range. Each
    // article's counts are summed in the order written, and every partial sum must fit 32 bits.
    const std::vector<Case> cases = {
        {v1("999999"), "\"jt\" is 999999" + boxTypes},
        {v1("-1"), "\"jt\" is -1" + boxTypes},
        {v1(std::to_string(types)), "\"jt\" is " + std::to_string(types) + boxTypes},
        {v1("4294967295"), "\"jt\" is 4294967295" + int32},
        {v1(last), ""},
        {v1("0"), ""},
        {R"({"sa8s":[],"v":1e30})",
         "\"v\" is 1e+30, not a whole number from -9223372036854775808 to 9223372036854775807"},
        {R"({"sa8s":[],"v":2.5})",
         "\"v\" is 2.5, not a whole number from -9223372036854775808 to 9223372036854775807"},
        {R"({"sa8s":[],"v":2.0})", ""},
        {v2(R"("nx":70000,"ny":1,"nz":1,"orient":0)", desk1, spc, t), "\"nx\" is 70000" + int16},
        {v2(R"("nx":2,"ny":-32769,"nz":1,"orient":0)", desk1, spc, t), "\"ny\" is -32769" + int16},
        {v2(R"("nx":2,"ny":1,"nz":1.5,"orient":0)", desk1, spc, t), "\"nz\" is 1.5" + int16},
        {v2(R"("nx":32767,"ny":-32768,"nz":1e0,"orient":5)", desk1, spc, t), ""},
        {v2(R"("nx":2,"ny":1,"nz":1,"orient":6)", desk1, spc, t), "\"orient\" is 6, not an orientation from 0 to 5"},
        {v2(R"("nx":2,"ny":1,"nz":1,"orient":-1)", desk1, spc, t),
         "\"orient\" is -1, not a whole number from 0 to 4294967295"},
        {v2(counts, desk1, R"("spc":{"x0":0,"x1":1e10,"y0":0,"y1":300,"z0":0,"z1":400})", t),
         "\"x1\" is 10000000000.0" + int16},
        {v2(counts, desk1, spc, R"("t":{"h":1e300,"l":600,"qu":true,"w":400,"wt":5000})"), "\"h\" is 1e+300" + int16},
        {v2(counts, desk1, spc, R"("t":{"h":300,"l":600,"qu":true,"w":400,"wt":3000000000})"),
         "\"wt\" is 3000000000" + int32},
        {v2(counts, R"("mancp":[{"id":"桌A","ncp":2147483648}])", spc, t), "\"ncp\" is 2147483648" + int32},
        {v2(counts, R"("mancp":[{"id":"桌A","ncp":0.5}])", spc, t), "\"ncp\" is 0.5" + int32},
        {v2(counts, R"("mancp":[{"id":"桌A","ncp":2147483647},{"id":"桌A","ncp":2147483647}])", spc, t),
         "the counts of article \"桌A\" add up to 4294967294, more than 2147483647"},
        {v2(counts, R"("mancp":[{"id":"桌A","ncp":-2147483648},{"id":"桌A","ncp":-1}])", spc, t),
         "the counts of article \"桌A\" add up to -2147483649, less than -2147483648"},
        // What is added and what is taken away each fit: so does every
        // partial sum.
        {v2(counts, R"("mancp":[{"id":"桌A","ncp":2147483647},{"id":"桌A","ncp":-2147483648}])", spc, t), ""},
        // What is added passes 32 bits, though the sum would not: a partial
        // sum would, in the order written.
        {v2(counts, R"("mancp":[{"id":"桌A","ncp":2147483647},{"id":"桌A","ncp":1},{"id":"桌A","ncp":-5}])", spc, t),
         "the counts of article \"桌A\" add up to 2147483648, more than 2147483647"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        if (c.error.empty()) {
            EXPECT_NO_THROW(g7PlacementListFromJson(utf8ToWStr(c.text), 0));
            continue;
        }
        // Starts as "read" so that an unexpected success fails the comparison; only G7PayloadError
        // is caught, so any other exception fails the test.
        std::string what = "read";
        try {
            g7PlacementListFromJson(utf8ToWStr(c.text), 0);
        } catch (const G7PayloadError& e) {
            what = e.what();
        }
        EXPECT_EQ(what, c.error);
    }
}

// A 700-long box would be a new type, but its weight of 1e10 fails 32 bits, and the type count
// stays the same.
TEST_F(G7PayloadTest, ARefusedPlacementAddsNoBoxType) {
    const size_t types = theTMaster.size();
    // A new box size refused on its weight: nothing is interned.
    EXPECT_THROW(g7PlacementListFromJson(
                     utf8ToWStr(R"({"sa8s":[{"mancp":[],"nx":1,"ny":1,"nz":1,"orient":0,)"
                                R"("spc":{"x0":0,"x1":700,"y0":0,"y1":300,"z0":0,"z1":400},)"
                                R"("t":{"h":300,"l":700,"qu":true,"w":400,"wt":1e10}}],"v":2})"),
                     0),
                 G7PayloadError);
    EXPECT_EQ(theTMaster.size(), types);
}

// An empty sa8s gives no items.
TEST_F(G7PayloadTest, PlacementsReadTheirBoxTypeCountsAndArticles) {
    EXPECT_TRUE(g7PlacementListFromJson(u"{\"sa8s\":[],\"v\":2}", 0).empty());

    // Twice the same article adds up; an unknown one is dropped without its
    // "ncp"; a new key interns a box type, flagged dorvek when it says so.
    const size_t typesBefore = theTMaster.size();
    // 桌A counts 1 + 2 = 3, and "nobody" is dropped. The corners x0 50 and x1 10 are kept in that
    // order rather than sorted. The new size, 600 x 333 x 300 at 7000, adds one box type, flagged
    // because qBaseDorVek is true.
    const FlatItems items = g7PlacementListFromJson(
        utf8ToWStr(R"({"sa8s":[{"mancp":[{"id":"桌A","ncp":1},{"id":"nobody"},{"id":"桌A","ncp":2}],)"
                   R"("nx":3,"ny":1,"nz":1,"orient":1,"spc":{"x0":50,"x1":10,"y0":0,"y1":300,"z0":0,"z1":1800},)"
                   R"("t":{"h":300,"l":600,"qBaseDorVek":true,"qu":false,"w":333,"wt":7000}}],"v":2})"),
        0);
    ASSERT_EQ(items.size(), 1u);
    const FlatItem& it = items[0];
    EXPECT_EQ(it.counts, (JnMap{{static_cast<uint32_t>(desk), 3}}));
    EXPECT_EQ(it.box.box, Cuboid(50, 0, 0, 10, 1800, 300)) << "the corners as they stand";
    EXPECT_EQ(it.box.placement.orientation, 1);
    EXPECT_EQ(it.box.placement.nx, 3);
    EXPECT_EQ(theTMaster.size(), typesBefore + 1);
    EXPECT_EQ(tKeyOfT(theTMaster.at(it.box.placement.jt)), tKeyOf(600, 333, 300, 7000, false));
    EXPECT_EQ(theTMaster.at(it.box.placement.jt).qBaseDorVek, 1);

    // Without "qBaseDorVek" the flag of an existing type stays as it was.
    theTMaster.at(jtOf(desk)).qBaseDorVek = 1;
    const FlatItems again = g7PlacementListFromJson(
        utf8ToWStr(R"({"sa8s":[{"mancp":[],"nx":1,"ny":1,"nz":1,"orient":0,)"
                   R"("spc":{"x0":0,"x1":600,"y0":0,"y1":300,"z0":0,"z1":400},)"
                   R"("t":{"h":300,"l":600,"qu":true,"w":400,"wt":5000}}],"v":2})"),
        0);
    EXPECT_EQ(again[0].box.placement.jt, jtOf(desk));
    EXPECT_EQ(theTMaster.at(jtOf(desk)).qBaseDorVek, 1);
    // Cleared again; a list with qBaseDorVek false then leaves it at 0.
    theTMaster.at(jtOf(desk)).qBaseDorVek = 0;
    g7PlacementListFromJson(utf8ToWStr(R"({"sa8s":[{"mancp":[],"nx":1,"ny":1,"nz":1,"orient":0,)"
                                       R"("spc":{"x0":0,"x1":600,"y0":0,"y1":300,"z0":0,"z1":400},)"
                                       R"("t":{"h":300,"l":600,"qBaseDorVek":false,"qu":true,"w":400,"wt":5000}}],"v":2})"),
                            0);
    EXPECT_EQ(theTMaster.at(jtOf(desk)).qBaseDorVek, 0);
}

// Corners are read in the order y1, z1, x1, y0, z0, x0, so the first missing one in that order is
// named.
TEST_F(G7PayloadTest, ACuboidNamesItsFirstMissingCorner) {
    struct Case {
        const char* text;
        const char* missing;
    };
    const std::vector<Case> cases = {
        {R"({})", "y1"},
        {R"({"y1":1})", "z1"},
        {R"({"y1":1,"z1":1})", "x1"},
        {R"({"y1":1,"z1":1,"x1":1})", "y0"},
        {R"({"y1":1,"z1":1,"x1":1,"y0":0})", "z0"},
        {R"({"y1":1,"z1":1,"x1":1,"y0":0,"z0":0})", "x0"},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(contains(error([&] { cuboidFromJson(json::parse(c.text)); }),
                             std::string("key '") + c.missing + "' not found"))
            << c.text;
}

TEST_F(G7PayloadTest, TheSheetReadsListsOfBothVersionsAndRefusesANegativeCount) {
    const WStr path = utf8ToWStr((dir_ / "lists.xlsx").string());
    ASSERT_TRUE(Exl::createNew(path, u"data"));
    const std::string v1 = R"({"sa8s":[{"jt":)" + std::to_string(jtOf(chair)) +
                           R"(,"mancp":[{"id":"Chair B","ncp":1}],"nx":1,"ny":1,"nz":1,"orient":0,)"
                           R"("spc":{"x0":0,"x1":500,"y0":0,"y1":800,"z0":0,"z1":500}}],"v":1})";
    {
        Exl book(ExlRef(path, 0));
        book.setText(3, 0, utf8ToWStr(v1));
        book.setText(4, 0, g7PlacementListToJson({item(desk, 2, 1, 0, 500)}));
        ASSERT_TRUE(book.save());
    }
    struct Case {
        double count;
        size_t lists;        // read
        const char* error;   // or refused
    };
    const std::vector<Case> cases = {
        {2, 2, ""},
        {1, 1, ""},
        {0, 0, ""},
        {3, 0, "parse error"},
        {-1, 0, "G7 shipment data has an invalid placement list count: -1"},
        {-4294967295.0, 0, "G7 shipment data has an invalid placement list count: -4294967295"},
    };
    for (const Case& c : cases) {
        Exl book(ExlRef(path, 0));
        book.setNumber(2, 0, c.count);
        // A non-empty error means the case expects a refusal.
        if (*c.error) {
            EXPECT_TRUE(contains(error([&] { readG7PlacementLists(book, 0); }), c.error))
                << c.count << ": " << error([&] { readG7PlacementLists(book, 0); });
            continue;
        }
        const FlatLists lists = readG7PlacementLists(book, 0);
        ASSERT_EQ(lists.size(), c.lists);
        if (c.lists == 2) {
            EXPECT_EQ(lists[0][0].box.placement.jt, jtOf(chair));
            EXPECT_EQ(lists[0][0].counts, (JnMap{{static_cast<uint32_t>(chair), 1}}));
            EXPECT_EQ(lists[1][0].box.box, item(desk, 2, 1, 0, 500).box.box);
        }
    }
}

// The sheet readers name the cell of a refused payload, and the load's
// requests, which add every list's counts up, stay within 32 bits.
TEST_F(G7PayloadTest, TheSheetNamesTheCellOfARefusedPayload) {
    const WStr path = utf8ToWStr((dir_ / "refused.xlsx").string());
    ASSERT_TRUE(Exl::createNew(path, u"data"));
    const auto list = [](int32_t deskUnits) {
        return R"({"sa8s":[{"mancp":[{"id":"桌A","ncp":)" + std::to_string(deskUnits) +
               R"(}],"nx":1,"ny":1,"nz":1,"orient":0,"spc":{"x0":0,"x1":600,"y0":0,"y1":300,"z0":0,"z1":400},)"
               R"("t":{"h":300,"l":600,"qu":true,"w":400,"wt":5000}}],"v":2})";
    };
    const std::string container = R"({"id":"40H","lx":2350,"ly":2600,"lz":12000})";
    struct Case {
        const char* what;
        std::vector<std::string> lists;  // A4 down
        std::string u2;
        std::string error;  // of the lists, or of U2 when the lists read
    };
    // In the first case the running total is 1 + 2147483647 = 2147483648 at A5, so A5 is named,
    // although A6 follows. In the second, 2147483646 + 1 = 2147483647 just fits. vol 1e19 is past
    // the 64-bit maximum of about 9.22e18, and wv 2147483648 is past 32 bits.
    const std::vector<Case> cases = {
        {"two lists whose counts pass 32 bits together",
         {list(1), list(2147483647), list(1)},
         container,
         "cell A5: the counts of article \"桌A\" add up to 2147483648, more than 2147483647"},
        {"two lists that reach 2147483647 together", {list(2147483646), list(1)}, container, ""},
        {"a version of 1e30 on the third list",
         {list(1), list(1), R"({"sa8s":[],"v":1e30})"},
         container,
         "cell A6: \"v\" is 1e+30, not a whole number from -9223372036854775808 to 9223372036854775807"},
        {"a container length of 1e10", {list(1)}, R"({"id":"40H","lx":2350,"ly":2600,"lz":1e10})",
         "cell U2: \"lz\" is 10000000000.0, not a whole number from -32768 to 32767"},
        {"a corner fitting of 1e300", {list(1)}, R"({"dyNose":1e300,"id":"40H","lx":2350,"ly":2600,"lz":12000})",
         "cell U2: \"dyNose\" is 1e+300, not a whole number from -32768 to 32767"},
        {"a volume past 64 bits", {list(1)}, R"({"id":"40H","lx":2350,"ly":2600,"lz":12000,"vol":1e19})",
         "cell U2: \"vol\" is 1e+19, not a whole number from -9223372036854775808 to 9223372036854775807"},
        {"a weight limit past 32 bits", {list(1)}, R"({"id":"40H","lx":2350,"ly":2600,"lz":12000,"wv":2147483648})",
         "cell U2: \"wv\" is 2147483648, not a whole number from -2147483648 to 2147483647"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Exl book(ExlRef(path, 0));
        // Cleared, so that lists left over from an earlier, longer case do not stay below the new
        // count.
        book.clearSheet();
        book.setInt(2, 0, static_cast<int32_t>(c.lists.size()));
        for (size_t i = 0; i < c.lists.size(); ++i) book.setText(3 + static_cast<int32_t>(i), 0, utf8ToWStr(c.lists[i]));
        book.setText(1, 20, utf8ToWStr(c.u2));
        std::string what = "read";
        // The container is read only after the lists have read, so U2 errors are expected only for
        // sound lists.
        try {
            readG7PlacementLists(book, 0);
            readG7ContainerRow(book);
        } catch (const G7PayloadError& e) {
            what = e.what();
        }
        EXPECT_EQ(what, c.error.empty() ? "read" : c.error);
    }
}

// The lists are saved as high at z 4000, empty, low at z 0. They must come back as low then high,
// with the empty one left out of the count.
TEST_F(G7PayloadTest, TheDataSheetComesBackWithItsContainerAndListsReorderedByLowZ) {
    Shipment s(Ctr(0, 26000000, 0));
    s.setName(u"ut_g7");
    const FlatItems high = {item(desk, 2, 1, 0, 4000), item(chair, 1, 1, 1200, 4000)};
    const FlatItems low = {item(chair, 2, 2, 0, 0)};
    s.load.flatLists = {high, FlatItems{}, low};
    const WStr path = utf8ToWStr((dir_ / "g7.xlsx").string());
    ASSERT_TRUE(Exl::createNew(path, u"Load Plan"));
    {
        Exl book(ExlRef(path, 0));
        writeG7DataSheet(book, s);
        ASSERT_TRUE(book.save());
    }
    // Opened at the data sheet that writeG7DataSheet added beside Load Plan.
    const Exl book(ExlRef::fromSheetName(path, u"data"));
    EXPECT_EQ(book.currentSheetName(), u"data");
    // The head row: A1 the tag, B1 version 2, C1 the shipment name, D1 "YES".
    EXPECT_EQ(book.getText(0, 0), u"Quillstack G7 shipment data");
    EXPECT_EQ(book.getInt(0, 1), 2);
    EXPECT_EQ(book.getText(0, 2), u"ut_g7");
    EXPECT_EQ(book.getText(0, 3), u"YES");
    EXPECT_EQ(book.getInt(2, 0), 2) << "the empty list is not written";

    Ctr ctr;
    // The shipment's container as written to row 2 reads back equal.
    ctr.read(book, 1);
    EXPECT_TRUE(ctr == s.load.ctr);
    const std::optional<CtrRow> row = readG7ContainerRow(book);
    ASSERT_TRUE(row.has_value());
    EXPECT_EQ(row->id, u"40H");
    // vol is 2350 * 12000 * 2600 = 73320000000, so it is written as that product.
    EXPECT_EQ((std::vector<int64_t>{row->lx, row->lz, row->ly, row->wv, row->vol}),
              (std::vector<int64_t>{2350, 12000, 2600, 26000000, int64_t{2350} * 12000 * 2600}));

    const FlatLists back = readG7PlacementLists(book, 0);
    const std::vector<FlatItems> want = {low, high};
    ASSERT_EQ(back.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        ASSERT_EQ(back[i].size(), want[i].size());
        for (size_t k = 0; k < want[i].size(); ++k) {
            EXPECT_EQ(back[i][k].box.box, want[i][k].box.box);
            EXPECT_EQ(back[i][k].box.placement.jt, want[i][k].box.placement.jt);
            EXPECT_EQ(back[i][k].box.placement.nx, want[i][k].box.placement.nx);
            EXPECT_EQ(back[i][k].box.placement.nz, want[i][k].box.placement.nz);
            EXPECT_EQ(back[i][k].counts, want[i][k].counts);
        }
    }

    // A sheet without U2 has no container row.
    Exl plain(ExlRef(path, 0));
    plain.selectSheet(u"data");
    plain.clearSheet();
    EXPECT_FALSE(readG7ContainerRow(plain).has_value());
}

}  // namespace
