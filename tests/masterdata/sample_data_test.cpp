// The committed sample master data below data/: the same bytes as the
// built-in copies, and read by the boot's checks and the masters into what
// their descriptions say.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "config/account_profile.h"
#include "core/sha256.h"
#include "load/rcv_master.h"
#include "masterdata/article_book_fixture.h"
#include "masterdata/article_master_check.h"
#include "masterdata/container_master_check.h"
#include "masterdata/dunnage_master.h"
#include "masterdata/honeycomb_master.h"
#include "masterdata/milk_run_master.h"
#include "masterdata/receiver_master_check.h"
#include "masterdata/sheet_book.h"
#include "masters/art_master.h"
#include "masters/ctr_master.h"
#include "masters/e_master.h"
#include "masters/ey.h"
#include "masters/route_match.h"
#include "solver/skeleton/global_resets.h"
#include "support/scoped_state.h"
#include "workbook/builtin_workbook_table.h"
#include "workbook/test_folder.h"
#include "support/source_dir.h"

namespace {

// Resolves a path relative to the source tree named by VUZI_SOURCE_DIR and returns it as WStr for
// the ExlRef and loader calls.
WStr dataFile(const std::string& relative) {
    return u16((std::filesystem::path(VUZI_SOURCE_DIR) / relative).string());
}

TEST(SampleData, CommittedMasterdataHasTheBuiltinCopysBytes) {
    uint64_t count = 0;
    // count is filled with the number of entries in the returned table.
    const BuiltinWorkbookEntry* table = builtinWorkbookTable(count);
    for (const char* file : {"data/h7/masterdata.xlsx", "data/g7/masterdata.xlsx", "data/vamo0/masterdata.xlsx",
                             "data/quav/masterdata.xlsx"}) {
        const BuiltinWorkbookEntry* entry = nullptr;
        // The scan has no early exit, so if two entries shared a pathKey the last one would be the
        // one checked.
        for (uint64_t i = 0; i < count; ++i) {
            if (WStr(table[i].pathKey) == u16(file)) entry = &table[i];
        }
        ASSERT_NE(entry, nullptr) << file;
        // The entry's tag must equal the SHA-256 hex digest of the committed file's contents, so
        // any byte change to either copy fails here.
        EXPECT_EQ(sha256Hex(readText(std::filesystem::path(VUZI_SOURCE_DIR) / file)), entry->tag) << file;
    }
}

// A pallet's name and three sizes; the tests compare only the name and the height with what is
// read.
struct H7Cargo {
    const char16_t* name;
    int16_t length, width, height;
};
// The twenty H7 pallets, as the account ships them.
const std::vector<H7Cargo> kH7Cargos = {
    {u"标托A全", 1219, 1067, 800},   {u"标托A半", 1219, 1067, 400},   {u"标托B全", 1200, 1000, 780},
    {u"标托B半", 1200, 1000, 390},   {u"标托C", 1165, 1165, 1000},    {u"标托D", 1067, 1067, 950},
    {u"标托E", 1100, 1100, 420},     {u"标托F", 1200, 800, 450},      {u"标托G", 1219, 1016, 700},
    {u"标托H", 1219, 1219, 850},     {u"标托I", 1016, 1016, 900},     {u"标托J", 1143, 1219, 1050},
    {u"标托K", 1118, 1118, 1000},    {u"非标托A全", 2000, 1200, 900}, {u"非标托A半", 2000, 1200, 450},
    {u"非标托B", 1500, 800, 700},    {u"非标托C", 1200, 700, 700},    {u"非标托D", 900, 650, 550},
    {u"非标托E", 800, 550, 450},     {u"非标托F", 700, 450, 450},
};

class SampleDataTest : public MastersTest {
protected:
    ArticleBookScope articles_;
    ScopedRestore<RcvMaster> receivers_{theRcvMaster};
};

// Expects the four container rows in sheet order. The last vector holds figures shared by all four
// rows except lyb, which is 2580 for rows 0 and 1 and 2270 for rows 2 and 3.
void expectH7Containers() {
    // ASSERT_EQ in a void helper returns only from the helper; the calling test goes on.
    ASSERT_EQ(theCtrMaster.count, 4u);
    struct Row {
        const char16_t* id;
        Len lz, lx, ly;
        int32_t wv;
    };
    const std::vector<Row> expected = {{u"40HC", 12000, 2340, 2690, 26000000},
                                       {u"45HC", 13500, 2340, 2690, 26000000},
                                       {u"40GP", 12000, 2340, 2330, 26000000},
                                       {u"20GP", 5810, 2340, 2330, 22000000}};
    for (size_t i = 0; i < expected.size(); ++i) {
        const CtrRow& row = theCtrMaster.row(static_cast<int32_t>(i));
        EXPECT_EQ(row.id, expected[i].id) << i;
        EXPECT_EQ((std::vector<int32_t>{row.lz, row.lx, row.ly, row.wv}),
                  (std::vector<int32_t>{expected[i].lz, expected[i].lx, expected[i].ly, expected[i].wv}))
            << i;
        EXPECT_EQ((std::vector<int32_t>{row.dzNose, row.dxNose, row.dyNose, row.dzDoor, row.lyb, row.clearanceZ,
                                        row.clearanceX, row.clearanceY}),
                  (std::vector<int32_t>{110, 110, 85, 150, i < 2 ? 2580 : 2270, 150, 20, 80}))
            << i;
    }
}

TEST_F(SampleDataTest, H7MasterdataInBothLanguages) {
    useAccount(u"h7");
    for (const char* file : {"data/h7/masterdata.xlsx", "data/h7/en/masterdata.xlsx"}) {
        // The English copy is recognised by its /en/ folder. Its names are not compared with
        // kH7Cargos; they only need to be ASCII and distinct.
        const bool english = std::string(file).find("/en/") != std::string::npos;
        const WStr path = dataFile(file);
        // In both files, sheet index 0 holds the articles and index 1 the containers. The Boot
        // checks are expected not to throw, but the reads below run either way.
        EXPECT_NO_THROW(Boot::ArticleMaster(ExlRef(path, 0))) << file;
        EXPECT_NO_THROW(Boot::ContainerMaster(ExlRef(path, 1))) << file;
        std::vector<Art> rows;
        ArtMaster::readArticleWorkbook(rows, path);
        ASSERT_EQ(rows.size(), kH7Cargos.size()) << file;
        std::set<WStr> names;
        for (size_t i = 0; i < rows.size(); ++i) {
            if (!english) { EXPECT_EQ(rows[i].name, kH7Cargos[i].name) << i; }
            names.insert(rows[i].name);
            for (char16_t c : rows[i].name) {
                if (english) { EXPECT_LT(c, 0x80) << file << " row " << i; }
            }
            // The height takes two lookups: the article's je into theEMaster, then that entry's
            // jey into theEyMaster.
            const E& e = theEMaster.at(rows[i].je);
            const Ey& ey = theEyMaster.at(e.jey);
            EXPECT_EQ(ey.height, kH7Cargos[i].height) << file << " row " << i;
        }
        EXPECT_EQ(names.size(), kH7Cargos.size()) << file << ": the names are distinct";
        // import reports failure by returning false. The container rows are checked only after it
        // succeeded.
        ASSERT_TRUE(theCtrMaster.import(ExlRef(path, 1))) << file;
        expectH7Containers();
    }
}

// The milk runs of the current shipping guide, head to tail.
const std::vector<std::vector<int>> kQuavRuns = {
    {236, 639}, {236, 603}, {236, 675}, {610, 236}, {610, 639}, {610, 603}, {610, 638}, {610, 675}, {610, 689},
    {638, 639}, {638, 603}, {638, 236}, {639, 603}, {675, 639}, {675, 603}, {689, 639}, {689, 603}, {689, 638},
    {689, 675},
    {236, 603, 639}, {610, 638, 675}, {610, 639, 603}, {610, 675, 639}, {610, 675, 603}, {610, 638, 639},
    {610, 638, 603}, {610, 638, 236}, {638, 603, 639}, {675, 639, 603}, {689, 610, 638}, {689, 638, 675},
    {689, 639, 603}, {689, 610, 639}, {689, 675, 639}, {689, 610, 603}, {689, 675, 603}, {689, 610, 675},
    {689, 638, 639}, {689, 638, 603}, {689, 638, 236},
    {689, 610, 638, 675, 603, 639}, {610, 638, 675, 603, 639}, {689, 638, 675, 603, 639}, {689, 610, 638, 603, 639},
    {689, 610, 638, 675, 639}, {610, 638, 675, 639}, {689, 638, 675, 639}, {689, 610, 638, 639},
    {689, 610, 638, 675, 603}, {610, 638, 675, 603}, {689, 638, 675, 603}, {689, 610, 638, 675},
    {689, 610, 638, 603},
};

// For example, sto(603) gives u"603-STO", the receiver naming of the quav book.
WStr sto(int store) { return u16(std::to_string(store)) + u"-STO"; }

TEST_F(SampleDataTest, QuavReceiversAndMilkRuns) {
    useAccount(u"quav");
    const WStr path = dataFile("data/quav/masterdata.xlsx");
    // The receiver sheet is found by name. The same ExlRef then feeds the Boot check, theRcvMaster
    // and, through receiverSheet, MilkRunMaster::load.
    const ExlRef receivers = ExlRef::fromSheetName(path, u"收货方");
    EXPECT_NO_THROW(Boot::ReceiverMaster(receivers));
    theRcvMaster.load(receivers);
    EXPECT_EQ(theRcvMaster.names, (std::vector<WStr>{u"236-STO", u"603-STO", u"610-STO", u"638-STO", u"639-STO",
                                                     u"675-STO", u"689-STO"}));
    theAccountProfile.receiverSheet = receivers;
    MilkRunMaster m;
    m.load();
    // 53 routes: 19 with two stops, 21 with three and 13 longer ones, listed in kQuavRuns in sheet
    // order.
    ASSERT_EQ(m.routes.size(), 53u);
    for (size_t i = 0; i < kQuavRuns.size(); ++i) {
        std::vector<WStr> route;
        for (int store : kQuavRuns[i]) route.push_back(sto(store));
        // The sheet row is i + 2 because row 1 is the header and i starts at 0.
        EXPECT_EQ(m.routes[i], route) << "sheet row " << i + 2;
        // Keys given tail first still give the sheet's order, head first.
        std::vector<RcvUnitKey> keys;
        for (auto it = route.rbegin(); it != route.rend(); ++it) keys.push_back(RcvUnitKeys::make(*it, false));
        // Expecting exactly index i relies on no earlier route having the same receiver set, which
        // the sheet reader refuses anyway.
        EXPECT_EQ(m.findRoute(keys), static_cast<int32_t>(i));
        const std::vector<RpSequence> seqs = m.sequencesFor(keys);
        ASSERT_EQ(seqs.size(), 1u) << i;
        ASSERT_EQ(seqs[0].size(), route.size()) << i;
        // Each section here holds a single key, so [k][0] is compared with stop k of the route.
        for (size_t k = 0; k < route.size(); ++k) EXPECT_EQ(RcvUnitKeys::rcvName(seqs[0][k][0]), route[k]) << i;
    }
    // Routes the guide no longer lists.
    for (const std::vector<int>& stores :
         std::vector<std::vector<int>>{{236, 638, 603}, {689, 236}, {675, 610, 236}, {689, 675, 610, 236, 603, 639},
                                       {638, 689, 675, 610, 236, 603, 639}}) {
        // None of these receiver sets is a route in the book; for example, the three-stop routes
        // containing 236 are 236-603-639, 610-638-236 and 689-638-236, not 236-638-603. So
        // findRoute gives nullopt.
        std::vector<RcvUnitKey> keys;
        for (int store : stores) keys.push_back(RcvUnitKeys::make(sto(store), false));
        EXPECT_EQ(m.findRoute(keys), std::nullopt) << stores.size();
    }
    // The lookup keeps the route rule of the masters: the first route whose
    // stops are exactly the receivers of the keys.
    for (const std::vector<int>& stores :
         std::vector<std::vector<int>>{{603, 236}, {236, 603, 603}, {639, 603, 236, 603}, {689, 610}, {610, 689},
                                       {236, 236}, {689, 610, 638, 675, 603, 639, 639}}) {
        std::vector<RcvUnitKey> keys;
        // Every second key has make's flag set, so the cases mix flagged keys with repeated
        // stores.
        for (size_t i = 0; i < stores.size(); ++i) keys.push_back(RcvUnitKeys::make(sto(stores[i]), i % 2 == 1));
        std::optional<int32_t> first;
        // The expected index comes from routeMatchesUnits applied to the routes in order, taking
        // the first hit. findRoute must agree, including nullopt when nothing matches.
        for (size_t i = 0; i < m.routes.size() && !first; ++i) {
            if (routeMatchesUnits(m.routes[i], keys, [](RcvUnitKey k) { return RcvUnitKeys::rcvName(k); })) {
                first = static_cast<int32_t>(i);
            }
        }
        EXPECT_EQ(m.findRoute(keys), first) << stores.size();
    }
    const RcvUnitKey e603 = RcvUnitKeys::make(u"603-STO", true);
    // The keys are 236, 603, 603 (flag set) and 639; the route they fall on is 236, 603, 639, and
    // the sequence has four sections.
    const std::vector<RpSequence> withTwin = m.sequencesFor(
        {RcvUnitKeys::make(u"236-STO", false), RcvUnitKeys::make(u"603-STO", false), e603, RcvUnitKeys::make(u"639-STO", false)});
    ASSERT_EQ(withTwin.size(), 1u);
    ASSERT_EQ(withTwin[0].size(), 4u);
    // Index 2 holds only the flagged 603, right after the unflagged 603 at index 1.
    EXPECT_EQ(withTwin[0][2], Rp{e603}) << "603e follows 603 as its own section";
}

TEST_F(SampleDataTest, QuavArticlesContainersAndGapFill) {
    useAccount(u"quav");
    const WStr path = dataFile("data/quav/masterdata.xlsx");
    // Here each sheet is found by its name rather than by its index.
    EXPECT_NO_THROW(Boot::ArticleMaster(ExlRef::fromSheetName(path, u"产品表")));
    const ExlRef containers = ExlRef::fromSheetName(path, u"集装箱");
    EXPECT_NO_THROW(Boot::ContainerMaster(containers));
    ASSERT_TRUE(theCtrMaster.import(containers));
    ASSERT_EQ(theCtrMaster.count, 3u);
    EXPECT_EQ((std::vector<WStr>{theCtrMaster.row(0).id, theCtrMaster.row(1).id, theCtrMaster.row(2).id}),
              (std::vector<WStr>{u"20GP", u"40GP", u"40HQ"}));

    // loadArticlesAndCook fills theArtMaster from the book. The loop below reaches each article's
    // record through je, then jey.
    loadArticlesAndCook(path);
    EXPECT_GE(theArtMaster.nArt, 20);
    EXPECT_LE(theArtMaster.nArt, 30);
    std::vector<WStr> wantBase;
    bool pallet = false, carton = false;
    for (int32_t ja = 0; ja < theArtMaster.nArt; ++ja) {
        const Art& art = theArtMaster.at(ja);
        EXPECT_EQ(art.codeText.size(), 8u) << u8(art.codeText);
        const Ey& ey = theEyMaster.at(theEMaster.at(art.je).jey);
        // Articles whose record reports isOverCapacitySingle are collected, and exactly one is
        // expected. An ncp above 1 counts as a pallet article and anything else as a carton; both
        // kinds must occur.
        if (ey.isOverCapacitySingle()) wantBase.push_back(art.codeText);
        (ey.ncp > 1 ? pallet : carton) = true;
    }
    EXPECT_EQ(wantBase.size(), 1u) << "one article is heavier than it bears, in one variant, below 1600 mm";
    EXPECT_TRUE(pallet && carton) << "articles on pallets and as single cartons";

    // The dunnage and honeycomb sheets are imported into local masters, and each is expected to
    // yield three entries.
    DunnageMaster bags;
    bags.import(ExlRef::fromSheetName(path, u"充气袋"));
    EXPECT_EQ(bags.count(), 3);
    HoneycombPanelMaster panels;
    panels.import(ExlRef::fromSheetName(path, u"蜂窝块"));
    EXPECT_EQ(panels.count(), 3);
}

}  // namespace
