// The LoadPlanShare document of a container load (makeSharePlanDoc).
//
// The block-model world: a container 12000 wide, 24000 long and 4000 high
// without corner fittings; UTBASE (article 0) is 300 x 100 x 100 and stands
// LWH, so a block of UTBASE on UTBASE at the floor origin holds the unit
// boxes (0, 0, 0, 300, 100, 100) and (0, 0, 100, 300, 100, 200). Every load
// outside G7 also draws the two top corner pieces: two non-cargo drawables.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/account_profile.h"
#include "config/settings.h"
#include "core/geometry_print.h"
#include "core/text.h"
#include "drawing/share_doc.h"
#include "drawing/share_transport.h"
#include "drawing/viz3d_drawables.h"
#include "load/ctr_load.h"
#include "masters/art_master.h"
#include "masters/ctr_spec.h"
#include "masters/ctr_spec_master.h"
#include "selftest/edit_fixtures.h"
#include "selftest/share_load_tests.h"
#include "selftest/test_worlds.h"
#include "solver/blocks/block_type.h"
#include "solver/skeleton/ba_map.h"
#include "solver/stacks/ep_memo.h"
#include "solver/stacks/stack_element.h"
#include "support/world_state_scope.h"

namespace {

const WStr kSkippedCorners = u"LoadPlanShare skipped 2 non-cargo drawable(s).";

class ShareDocFromLoadTest : public BModelWorldTest {
public:
    // A block of one UTBASE unit of article ja at the cell (i % 40, i / 40)
    // of a 300 x 100 grid, without section.
    Ba singleAt(int32_t i, int32_t ja) const {
        Ba ba = makeTestBaFromB(B(theEpMemo.internOne(makeJje(kJjeUe, static_cast<uint32_t>(f.jueBase)))));
        ba.moveBy(Xz((i % 40) * 300, (i / 40) * 100));
        for (Ua& ua : ba.layout.uas) {
            ua.ja = ja;
            ua.iSection = -1;
        }
        return ba;
    }
    // UTBASE on UTBASE at the cell i of the same grid, without section.
    Ba doubleAt(int32_t i) const {
        Ba ba = makeTestBaFromB(f.doubleBaseB());
        ba.moveBy(Xz((i % 40) * 300, (i / 40) * 100));
        BTopologyFixture::bindUaJa(ba, 0);
        for (Ua& ua : ba.layout.uas) ua.iSection = -1;
        return ba;
    }
    static bool build(const CtrLoad& load, SharePlanDoc& doc, WStr& reason) {
        return makeSharePlanDoc(load, doc, reason);
    }
};

TEST_F(ShareDocFromLoadTest, OneBlockGivesItsUnitBoxesUnderOneEntry) {
    CtrLoad load;
    addDoubleBaseBlock(f, load, 0, std::nullopt);
    SharePlanDoc doc;
    WStr reason = u"left from before";
    ASSERT_TRUE(build(load, doc, reason));

    SharePlanDoc want;
    want.spaceX = 12000;
    want.spaceZ = 24000;
    want.spaceY = 4000;
    want.qColour = false;
    want.entries = {ShareEntry{u"UTBASE", Rgba(0, 0, 0, 255)}};
    want.boxes = {ShareBox{Cuboid(0, 0, 0, 300, 100, 100), 0, 0, 0}, ShareBox{Cuboid(0, 0, 100, 300, 100, 200), 0, 0, 0}};
    EXPECT_EQ(doc, want);
    EXPECT_EQ(reason, kSkippedCorners +
                          u" LoadPlanShare colour omitted for the whole document: 2 cargo block(s) have no fill and 0 "
                          u"have non-opaque fill.");
}

// Blocks of the same article share the entry of its first use; the block
// numbers step by one at each block.
TEST_F(ShareDocFromLoadTest, BlocksOfOneArticleShareTheirEntryAndCountUp) {
    theSettings.ui.qAutoColor.value = true;
    CtrLoad load;
    for (const int16_t z : {0, 1000, 2000}) addDoubleBaseBlock(f, load, z, std::nullopt);
    SharePlanDoc doc;
    WStr reason;
    ASSERT_TRUE(build(load, doc, reason));
    EXPECT_EQ(reason, kSkippedCorners);
    EXPECT_TRUE(doc.qColour);
    ASSERT_EQ(doc.entries.size(), 1u);
    EXPECT_EQ(doc.entries[0].label, u"UTBASE");
    EXPECT_EQ(doc.entries[0].fill.a, 255);
    ASSERT_EQ(doc.boxes.size(), 6u);
    const int32_t blocks[] = {0, 0, 1, 1, 2, 2};
    for (size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(doc.boxes[i].iBa, blocks[i]) << i;
        EXPECT_EQ(doc.boxes[i].iEntry, 0u) << i;
        // Both boxes of a block stand on the same footprint.
        EXPECT_EQ(doc.boxes[i].box.footprint(), doc.boxes[i - i % 2].box.footprint()) << i;
    }
    EXPECT_NE(doc.boxes[0].box.z0, doc.boxes[2].box.z0);
    EXPECT_NE(doc.boxes[2].box.z0, doc.boxes[4].box.z0);
}

TEST_F(ShareDocFromLoadTest, AnUnfilledArticleTurnsColourOffForTheWholeDocument) {
    struct Case {
        const char* name;
        bool autoColour;
        size_t articles;  // the article list cut to this many entries
        bool qColour;
        const char16_t* reason;
    };
    // The test load: UTBASE on UTBASE (article 0) and two UTTOP units
    // (article 1) side by side: four cargo boxes.
    const Case cases[] = {
        {"all articles coloured", true, 6, true, u""},
        {"UTTOP beyond the article list", true, 1, false,
         u" LoadPlanShare colour omitted for the whole document: 2 cargo block(s) have no fill and 0 have "
         u"non-opaque fill."},
        {"automatic colours off", false, 6, false,
         u" LoadPlanShare colour omitted for the whole document: 4 cargo block(s) have no fill and 0 have "
         u"non-opaque fill."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        theSettings.ui.qAutoColor.value = c.autoColour;
        const std::vector<Art> saved = theArtMaster.arts;
        CtrLoad load;
        makeShareDocTestLoad(load, f);
        theArtMaster.arts.resize(c.articles);
        SharePlanDoc doc;
        WStr reason;
        const bool built = build(load, doc, reason);
        theArtMaster.arts = saved;
        ASSERT_TRUE(built);
        EXPECT_EQ(doc.qColour, c.qColour);
        EXPECT_EQ(reason, kSkippedCorners + c.reason);
        EXPECT_EQ(doc.boxes.size(), 4u);
        if (!c.qColour) {
            for (const ShareEntry& e : doc.entries) EXPECT_EQ(e.fill, Rgba(0, 0, 0, 255));
        }
    }
}

TEST_F(ShareDocFromLoadTest, RefusalsLeaveTheDocumentAlone) {
    struct Case {
        const char* name;
        void (*setUp)(ShareDocFromLoadTest&, CtrLoad&);
        const char16_t* reason;
    };
    const Case cases[] = {
        {"no blocks, no flat items", [](ShareDocFromLoadTest&, CtrLoad&) {}, u"LoadPlanShare plan is empty."},
        {"usable width 0",
         [](ShareDocFromLoadTest& t, CtrLoad& load) {
             baMapInsert(load.baMap, t.doubleAt(0));
             theCtrSpecMaster.specs[0].lx = 0;
         },
         u"LoadPlanShare container space dimensions are not positive."},
        {"G7 without placement groups",
         [](ShareDocFromLoadTest& t, CtrLoad& load) {
             baMapInsert(load.baMap, t.doubleAt(0));
             theAccountProfile.isUnitLoad = false;
             theAccountProfile.isG7 = true;
         },
         u"LoadPlanShare drawable plan is empty."},
        {"blocks without units",
         [](ShareDocFromLoadTest& t, CtrLoad& load) {
             Ba empty = t.doubleAt(0);
             empty.layout.uas.clear();
             baMapInsert(load.baMap, empty);
         },
         u"LoadPlanShare skipped 2 non-cargo drawable(s). LoadPlanShare has zero cargo boxes."},
        {"a block past the wall x = 0",
         [](ShareDocFromLoadTest& t, CtrLoad& load) {
             Ba out = t.doubleAt(0);
             out.moveBy(Xz(-300, 0));
             baMapInsert(load.baMap, out);
         },
         u"LoadPlanShare skipped 2 non-cargo drawable(s). LoadPlanShare colour omitted for the whole document: 2 "
         u"cargo block(s) have no fill and 0 have non-opaque fill. LoadPlanShare cargo box has invalid extents. "
         u"box=-300,0,0..0,100,100"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CtrSpecMaster specs = theCtrSpecMaster;
        const AccountProfile profile = theAccountProfile;
        CtrLoad load;
        c.setUp(*this, load);
        SharePlanDoc doc;
        doc.spaceX = 7;
        doc.entries = {ShareEntry{u"kept", Rgba(1, 2, 3, 255)}};
        WStr reason = u"left from before";
        EXPECT_FALSE(build(load, doc, reason));
        theCtrSpecMaster = specs;
        theAccountProfile = profile;
        EXPECT_EQ(reason, c.reason);
        EXPECT_EQ(doc.spaceX, 7);
        ASSERT_EQ(doc.entries.size(), 1u);
        EXPECT_EQ(doc.entries[0].label, u"kept");
    }
}

// 8191 cargo boxes are accepted, 8192 refused.
TEST_F(ShareDocFromLoadTest, BoxLimit) {
    CtrLoad load;
    for (int32_t i = 0; i < 4095; ++i) baMapInsert(load.baMap, doubleAt(i));
    baMapInsert(load.baMap, singleAt(4095, 0));
    SharePlanDoc doc;
    WStr reason;
    ASSERT_TRUE(build(load, doc, reason)) << wstrToUtf8(reason);
    EXPECT_EQ(doc.boxes.size(), 8191u);
    EXPECT_EQ(doc.boxes.back().iBa, 4095);

    baMapInsert(load.baMap, singleAt(4096, 0));
    SharePlanDoc refused;
    EXPECT_FALSE(build(load, refused, reason));
    EXPECT_EQ(reason, kSkippedCorners + u" LoadPlanShare has more than 8191 cargo boxes.");
    EXPECT_TRUE(refused.boxes.empty());
}

// 1023 distinct entries are accepted, the 1024th refused.
TEST_F(ShareDocFromLoadTest, EntryLimit) {
    const int32_t first = static_cast<int32_t>(theArtMaster.arts.size());
    for (int32_t k = 0; k < 1024; ++k) {
        const std::string name = "ART" + std::to_string(1000 + k);
        addTestShapeArticle(f.jeBase, WStr(name.begin(), name.end()));
    }
    theArtMaster.refresh();
    CtrLoad load;
    for (int32_t k = 0; k < 1023; ++k) baMapInsert(load.baMap, singleAt(k, first + k));
    SharePlanDoc doc;
    WStr reason;
    ASSERT_TRUE(build(load, doc, reason)) << wstrToUtf8(reason);
    EXPECT_EQ(doc.entries.size(), 1023u);
    // Entries in first-use order: box i opens entry i.
    for (size_t i = 0; i < doc.boxes.size(); ++i) EXPECT_EQ(doc.boxes[i].iEntry, i) << i;

    baMapInsert(load.baMap, singleAt(1023, first + 1023));
    EXPECT_FALSE(build(load, doc, reason));
    EXPECT_EQ(reason, kSkippedCorners +
                          u" LoadPlanShare colour omitted for the whole document: 1024 cargo block(s) have no fill and "
                          u"0 have non-opaque fill. LoadPlanShare has more than 1023 distinct entries.");
}

// The drawables refresh the view cache and the blocks' support links: on a
// copy, so the stored step limit stays too.
TEST_F(ShareDocFromLoadTest, TheLoadStaysAsItWas) {
    CtrLoad load;
    makeShareDocTestLoad(load, f);
    load.viewCache.stepMode = 2;
    load.viewCache.stepCount = 1;
    const CtrLoad before = load;
    SharePlanDoc doc;
    WStr reason;
    ASSERT_TRUE(build(load, doc, reason));
    EXPECT_EQ(load.viewCache.stepMode, 2);
    EXPECT_EQ(load.viewCache.stepCount, 1u);
    EXPECT_EQ(load.viewCache.baOrder, before.viewCache.baOrder);
    ASSERT_EQ(load.baMap.size(), before.baMap.size());
    for (const auto& [id, ba] : before.baMap) EXPECT_EQ(load.baMap.at(id).box(), ba.box()) << id;
    // All steps are in the document, whatever the stored step limit.
    EXPECT_EQ(doc.boxes.size(), 4u);
}

// Cargo beyond the specification widens the declared space; the document
// round-trips through the bitstream and the compressed payload.
TEST_F(ShareDocFromLoadTest, CargoPastTheWallsWidensTheSpace) {
    CtrLoad load;
    Ba past = doubleAt(0);
    past.moveBy(Xz(11900, 23950));
    baMapInsert(load.baMap, past);
    SharePlanDoc doc;
    WStr reason;
    ASSERT_TRUE(build(load, doc, reason));
    EXPECT_EQ(doc.spaceX, 12200);
    EXPECT_EQ(doc.spaceZ, 24050);
    EXPECT_EQ(doc.spaceY, 4000);
    EXPECT_EQ(decodeSharePlan(encodeSharePlan(doc)), doc);
    EXPECT_EQ(SharePlanDoc::fromPayload(compressSharePayload(doc)), doc);
}

}  // namespace
