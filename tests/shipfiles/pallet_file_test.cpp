// The J7 pallet file: the data sheet's head and record rows, the reader that
// turns them back into a plan (saved SKUs resolved, counts restored, damaged
// indexes refused), the printable pallet sheet and its 3-D view, and the
// conversion of SKU quantities into article quantities. Expected cells are
// worked out from the carton and pallet sizes of each fixture.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "config/account_profile.h"
#include "config/settings.h"
#include "core/text.h"
#include "load/ctr.h"
#include "masters/art_master.h"
#include "selftest/test_worlds.h"
#include "shipfiles/file_data_tags.h"
#include "shipfiles/pallet_file.h"
#include "shipfiles/shipment_open.h"
#include "shipfiles/shipment_save.h"
#include "shipment/pallet/pallet_world.h"
#include "shipment/shipment.h"
#include "support/emf_scene.h"
#include "support/layout_checker.h"
#include "workbook/exl.h"
#include "workbook/test_folder.h"

namespace {

// Fixture built on the pallet world: an English UI, a caption title, a per-test folder for
// temporary view files, a 1200 x 1000 x 600 test pallet container and two SKUs. Their indexes are
// kept in a_ and b_.
class PalletFileTest : public PalletWorldTest {
protected:
    void SetUp() override {
        PalletWorldTest::SetUp();
        useAccount(u"teql");
        // The profile fields set below are the ones the tests then observe: English sheet names,
        // the UT J7 caption in the view, and the folder that view files go to.
        theAccountProfile.chineseUi = false;
        theAccountProfile.title = u"UT J7";
        // Ends in a slash, so view paths are the folder followed directly by the file name.
        theAccountProfile.tmpDir = utf8ToWStr(dir_.path().string()) + u"/";
        setTestPalletContainer(1200, 1000, 600);
        // A is 500 x 500 x 100 mm at 1000 g and B is 400 x 500 x 200 mm at 2000 g; the expected
        // cells and weights below are worked out from these numbers.
        a_ = addSku(500, 500, 100, 1000, u"Round Trip A", u"RTA");
        b_ = addSku(400, 500, 200, 2000, u"Round Trip B", u"RTB");
    }

    // One pallet 1200 x 1000 x 600 by hand: a 2 x 2 layer of A (4 cartons,
    // 0..100 high), then a 2 x 1 layer of B (2 cartons, 100..300 high).
    PltLayerSeq handSeq() const {
        return twoLayerPallet(a_, b_);
    }
    Shipment handShipment(const WStr& name) const {
        Shipment s(Ctr(0, 26000000, 0));
        s.setName(name);
        // The plan's spec is the same pallet as the hand sequence, so the plan and its sequence
        // agree on size.
        s.pltPlan = PltLoadPlan(PltSpec(1200, 1000, 600, 0));
        s.pltPlan.layerSeqs.push_back(handSeq());
        // Adds one pallet load per layer sequence, made from that sequence's spec; the read-back
        // test expects the two lists to have equal length.
        s.pltPlan.pltLoads.emplace_back(s.pltPlan.layerSeqs.back().spec);
        s.qHasCtrLoad = true;
        return s;
    }
    // Paths inside the per-test folder, converted to wide strings for the workbook API.
    WStr path(const std::string& name) const { return utf8ToWStr((dir_ / name).string()); }
    // A workbook with the shipment's data sheet, saved.
    WStr savedDataSheet(const Shipment& s, const std::string& name) {
        const WStr p = path(name);
        // Creates the file with a sheet named data and opens sheet 0, so readBack can later find
        // the sheet by that name.
        EXPECT_TRUE(Exl::createNew(p, u"data"));
        Exl book(ExlRef(p, 0));
        writeJ7DataSheet(book, s);
        EXPECT_TRUE(book.save());
        return p;
    }
    PltLoadPlan readBack(const WStr& p) {
        // Opening by sheet name lets this work on books that have other sheets before the data
        // sheet.
        Exl book(ExlRef::fromSheetName(p, u"data"));
        return readJ7PltLoadPlan(book);
    }
    // A data sheet written cell by cell: rows of texts from row 4 (row 3 of
    // the sheet is left to the column names), the plan's spec in row 2.
    WStr handSheet(const std::string& name, const std::vector<std::function<void(Exl&, int32_t)>>& rows) {
        const WStr p = path(name);
        EXPECT_TRUE(Exl::createNew(p, u"data"));
        Exl book(ExlRef(p, 0));
        // The tag in A1 is what marks the sheet as pallet plan data, the same as in a written
        // sheet.
        book.setText(0, 0, WStr(kJ7PltLoadPlanTag));
        book.setText(1, 0, u"plan");
        writePltSpecCells(book, 1, PltSpec(1200, 1000, 600, 0));
        // Each writer receives its zero-based row 3 + i, so the order of the vector is the order
        // in which the reader meets the records.
        for (size_t i = 0; i < rows.size(); ++i) rows[i](book, 3 + static_cast<int32_t>(i));
        EXPECT_TRUE(book.save());
        return p;
    }
    // Returns the reader's runtime_error message, or "read" when no exception is thrown, so an
    // accepted damaged sheet shows up as a visible mismatch.
    std::string readError(const WStr& p) {
        try {
            readBack(p);
        } catch (const std::runtime_error& e) {
            return e.what();
        }
        return "read";
    }

    // Per-test folder that holds every workbook and view file written here.
    TestFolder dir_;
    // Set by SetUp from addSku; -1 is only the value before SetUp runs.
    int32_t a_ = -1;
    int32_t b_ = -1;
};

// The texts of n cells of a row from a column on.
std::vector<WStr> cells(const Exl& book, int32_t row, int32_t col, int32_t n) {
    std::vector<WStr> out;
    for (int32_t i = 0; i < n; ++i) out.push_back(book.getText(row, col + i));
    return out;
}

// Record-row writers of the hand sheets.
std::function<void(Exl&, int32_t)> seqRow(int pallet) {
    return [=](Exl& b, int32_t r) {
        b.setText(r, 0, u"seq");
        b.setInt(r, 1, pallet);
        writePltSpecCells(b, r, PltSpec(1200, 1000, 600, 0));
    };
}
// A layer record has the pallet in B, the layer in C, the SKU index in E, the carton count in H
// and the box type in I; columns D, F and G are left empty, as in a written sheet.
std::function<void(Exl&, int32_t)> layerRow(int pallet, int layer, int32_t jSku, int32_t jt, int n) {
    return [=](Exl& b, int32_t r) {
        b.setText(r, 0, u"layer");
        b.setInt(r, 1, pallet);
        b.setInt(r, 2, layer);
        // Written unsigned, so a SKU of -1 would become 4294967295, the same way the writer stores
        // none.
        b.setUInt(r, 4, static_cast<uint32_t>(jSku));
        b.setUInt(r, 8, static_cast<uint32_t>(jt));
        b.setInt(r, 7, n);
    };
}
// A SKU record has the saved index in E, the full and short names in F and G only when they are
// non-empty, the count in H, and the box type's key cells from column I.
std::function<void(Exl&, int32_t)> mancpRow(int pallet, int layer, int64_t saved, const WStr& full,
                                            const WStr& shortName, int32_t jt, int n) {
    return [=](Exl& b, int32_t r) {
        b.setText(r, 0, u"mancp");
        b.setInt(r, 1, pallet);
        b.setInt(r, 2, layer);
        // Written as a plain number, so negative and out-of-range saved indexes reach the reader.
        b.setNumber(r, 4, static_cast<double>(saved));
        if (!full.empty()) b.setText(r, 5, full);
        if (!shortName.empty()) b.setText(r, 6, shortName);
        b.setInt(r, 7, n);
        writeTKeyCells(b, r, jt);
    };
}
// A grid of nx x nz cartons of box type jt in orientation 0 from (x0, z0, y0).
std::function<void(Exl&, int32_t)> s8Row(int pallet, int layer, int32_t jt, int nx, int nz, int x0, int z0, int y0) {
    return [=](Exl& b, int32_t r) {
        // The box type's l, w and h give the far corner of the grid.
        const T& t = theTMaster.at(static_cast<uint32_t>(jt));
        b.setText(r, 0, u"s8");
        b.setInt(r, 1, pallet);
        b.setInt(r, 2, layer);
        writeTKeyCells(b, r, jt);
        // Columns O to R hold orientation 0, nx, nz and a single level, like the written rows (0,
        // 2, 2, 1).
        b.setInt(r, 14, 0);
        b.setInt(r, 15, nx);
        b.setInt(r, 16, nz);
        b.setInt(r, 17, 1);
        // Columns S to X hold the near corner, then the far corner; A at 2 x 2 from the origin
        // gives 0, 0, 0, 1000, 1000, 100, and B at 2 x 1 from height 100 gives 0, 0, 100, 800,
        // 500, 300.
        const int c[] = {x0, z0, y0, x0 + nx * t.l, z0 + nz * t.w, y0 + t.h};
        for (int k = 0; k < 6; ++k) b.setInt(r, 18 + k, c[k]);
    };
}

// Sheet names count from one: index 9 becomes Pallet Load 10. The view path takes a stem with the
// outer blanks trimmed and ':' and '*' turned into '_', adds the index plus one, and puts it under
// tmpDir. A '/' is added when tmpDir lacks a separator, and outputDir is used when tmpDir is
// empty.
TEST_F(PalletFileTest, SheetNamesAndViewPathsFollowTheLanguageAndTheSafeStem) {
    struct NameCase {
        bool zh;
        int32_t index;
        WStr name;
    };
    for (const NameCase& c : std::vector<NameCase>{{true, 0, u"打托图1"}, {false, 1, u"Pallet Load 2"},
                                                  {false, 9, u"Pallet Load 10"}}) {
        theAccountProfile.chineseUi = c.zh;
        EXPECT_EQ(palletSheetName(c.index), c.name);
    }

    Shipment s = handShipment(u" Plan:A*B ");
    struct PathCase {
        WStr tmp, output, want;
    };
    for (const PathCase& c : std::vector<PathCase>{{u"tmp/", u"out/", u"tmp/Plan_A_B_plt_3.emf"},
                                                  {u"tmp", u"out/", u"tmp/Plan_A_B_plt_3.emf"},
                                                  {u"tmp\\", u"out/", u"tmp\\Plan_A_B_plt_3.emf"},
                                                  {u"", u"out", u"out/Plan_A_B_plt_3.emf"}}) {
        theAccountProfile.tmpDir = c.tmp;
        theAccountProfile.outputDir = c.output;
        // Index 2 gives plt_3, because view files are numbered from one like the sheets.
        EXPECT_EQ(palletViewEmfPath(s, 2), c.want);
    }
}

// Row 1 is the head with the tag and the shipment name, row 2 is the plan with its spec from
// column Y, row 3 holds the column names, and each record gets one row after that.
TEST_F(PalletFileTest, TheDataSheetHoldsTheHeadAndOneRowPerRecord) {
    const Shipment s = handShipment(u"ut_j7");
    const WStr p = savedDataSheet(s, "rows.xlsx");
    const Exl book(ExlRef::fromSheetName(p, u"data"));
    EXPECT_EQ(book.getText(0, 0), u"Quillstack J7 PltLoadPlan data");
    EXPECT_EQ(book.getInt(0, 1), 1);
    EXPECT_EQ(book.getText(0, 2), u"ut_j7");
    EXPECT_EQ(book.getInt(0, 3), 1);
    EXPECT_EQ(book.getText(1, 0), u"plan");
    // The plan spec takes seven cells from column Y; the seq row repeats the same seven cells,
    // which is checked at the end.
    EXPECT_EQ(cells(book, 1, 24, 7), (std::vector<WStr>{u"1200", u"1000", u"0", u"600", u"0", u"NO", u"NO"}));
    EXPECT_EQ(book.getText(2, 0), u"Record");
    EXPECT_EQ(book.getText(2, 13), u"qu");
    EXPECT_EQ(book.getText(2, 30), u"qAllowOverhangZ");

    // Box type cells are expected in the text intText makes with these arguments.
    const WStr ja = intText(jtOf(a_), false, 1);
    const WStr jb = intText(jtOf(b_), false, 1);
    // Columns A to X of each record row; "" for an empty cell.
    const std::vector<std::vector<WStr>> want = {
        {u"seq", u"0"},
        {u"layer", u"0", u"0", u"", u"0", u"", u"", u"4", ja},
        {u"mancp", u"0", u"0", u"", u"0", u"Round Trip A", u"RTA", u"4", ja, u"500", u"500", u"100", u"1000",
         u"YES"},
        {u"s8", u"0", u"0", u"0", u"", u"", u"", u"", ja, u"500", u"500", u"100", u"1000", u"YES", u"0", u"2",
         u"2", u"1", u"0", u"0", u"0", u"1000", u"1000", u"100"},
        {u"layer", u"0", u"1", u"", u"1", u"", u"", u"2", jb},
        {u"mancp", u"0", u"1", u"", u"1", u"Round Trip B", u"RTB", u"2", jb, u"400", u"500", u"200", u"2000",
         u"YES"},
        {u"s8", u"0", u"1", u"0", u"", u"", u"", u"", jb, u"400", u"500", u"200", u"2000", u"YES", u"0", u"2",
         u"1", u"1", u"0", u"0", u"100", u"800", u"500", u"300"},
    };
    // Each layer writes a layer row, a mancp row and an s8 row, after one seq row for the pallet;
    // two layers therefore give seven records in sheet rows 4 to 10. Counts are 4 for the 2 x 2
    // layer of A and 2 for the 2 x 1 layer of B.
    for (size_t i = 0; i < want.size(); ++i) {
        const int32_t row = 3 + static_cast<int32_t>(i);
        for (size_t c = 0; c < want[i].size(); ++c)
            EXPECT_EQ(book.getText(row, static_cast<int32_t>(c)), want[i][c]) << "row " << row + 1 << " col " << c;
    }
    EXPECT_EQ(cells(book, 3, 24, 7), (std::vector<WStr>{u"1200", u"1000", u"0", u"600", u"0", u"NO", u"NO"}));
    EXPECT_FALSE(book.hasData(10, 0)) << "seven records only";
}

// With an empty name, C1 stays empty. Setting layer 1's SKU to -1 writes 4294967295, the uint32
// form of -1, into column E of row index 7, which is that layer's record; reading it back gives -1
// again.
TEST_F(PalletFileTest, AnUnnamedPlanLeavesC1EmptyAndNoneIsWrittenAsAllBitsSet) {
    Shipment s = handShipment(u"");
    s.pltPlan.layerSeqs[0].layers[1].jSku = -1;
    const WStr p = savedDataSheet(s, "unnamed.xlsx");
    const Exl book(ExlRef::fromSheetName(p, u"data"));
    EXPECT_TRUE(book.isEmpty(0, 2));
    EXPECT_EQ(book.getInt64(7, 4), 4294967295LL);
    const PltLoadPlan back = readBack(p);
    EXPECT_EQ(back.layerSeqs[0].layers[1].jSku, -1);
}

// A plan built for 8 A and 2 B survives the write and the read. Its pallets, layer counts,
// per-layer quantities, SKUs, box cuboids, extents and totals all match.
TEST_F(PalletFileTest, ABuiltPlanComesBackWithItsPalletsLayersAndQuantities) {
    Shipment s(Ctr(0, 26000000, 0));
    s.setName(u"ut_j7_roundtrip");
    s.pltPlan = PltLoadPlan::buildLayerSeqs(PltSpec(1200, 1000, 600, 0), demandOf({{a_, 8}, {b_, 2}}));
    ASSERT_FALSE(s.pltPlan.layerSeqs.empty());
    const PltLoadPlan back = readBack(savedDataSheet(s, "built.xlsx"));
    // The second argument is the carton total, 8 + 2.
    EXPECT_TRUE(layout::checkPalletPlan(back, 10));
    ASSERT_EQ(back.layerSeqs.size(), s.pltPlan.layerSeqs.size());
    EXPECT_EQ(back.pltLoads.size(), back.layerSeqs.size());
    EXPECT_EQ(back.qtyBySku(), demandOf({{a_, 8}, {b_, 2}}));
    EXPECT_EQ(back.netVolume(), s.pltPlan.netVolume());
    EXPECT_EQ(back.weight(), s.pltPlan.weight());
    EXPECT_EQ(back.spec, s.pltPlan.spec);
    for (size_t i = 0; i < back.layerSeqs.size(); ++i) {
        const PltLayerSeq& got = back.layerSeqs[i];
        const PltLayerSeq& want = s.pltPlan.layerSeqs[i];
        EXPECT_EQ(got.spec, want.spec);
        EXPECT_EQ(back.pltLoads[i].spec, want.spec);
        ASSERT_EQ(got.layers.size(), want.layers.size());
        for (size_t j = 0; j < got.layers.size(); ++j) {
            EXPECT_EQ(got.layers[j].count, want.layers[j].count);
            EXPECT_EQ(got.layers[j].skuQty, want.layers[j].skuQty);
            EXPECT_EQ(got.layers[j].jSku, want.layers[j].jSku);
            EXPECT_EQ(got.layers[j].boxCuboids(), want.layers[j].boxCuboids());
            EXPECT_EQ(got.layers[j].extent, want.layers[j].extent);
        }
    }
}

// The seq row's empty spec cells fall back to the plan spec in row 2. The saved layer count of 0
// is rebuilt from the s8 placements, 2 x 2 = 4, with an extent of 2 x 500 by 2 x 500 by 100. The
// unknown note row is skipped.
TEST_F(PalletFileTest, TheReaderRestoresCountsSkipsUnknownRecordsAndFallsBackToThePlanSpec) {
    const int32_t jt = jtOf(a_);
    const WStr p = handSheet("counts.xlsx", {
                                                [](Exl& b, int32_t r) {
                                                    b.setText(r, 0, u"seq");
                                                    b.setInt(r, 1, 0);  // spec cells left empty: invalid
                                                },
                                                layerRow(0, 0, a_, jt, 0),
                                                mancpRow(0, 0, a_, u"Round Trip A", u"RTA", jt, 4),
                                                [](Exl& b, int32_t r) { b.setText(r, 0, u"note"); },
                                                s8Row(0, 0, jt, 2, 2, 0, 0, 0),
                                            });
    const PltLoadPlan plan = readBack(p);
    ASSERT_EQ(plan.layerSeqs.size(), 1u);
    const PltLayerSeq& seq = plan.layerSeqs[0];
    EXPECT_EQ(seq.spec, PltSpec(1200, 1000, 600, 0)) << "the pallet of row 2";
    ASSERT_EQ(seq.layers.size(), 1u);
    EXPECT_EQ(seq.layers[0].count, 4) << "a saved count of 0 becomes the 2 x 2 cartons";
    EXPECT_EQ(seq.layers[0].extent, Xzy(1000, 1000, 100));
    EXPECT_EQ(seq.qtyBySku(), demandOf({{a_, 4}}));
}

TEST_F(PalletFileTest, DamagedRecordsAreRefusedWithTheirMessage) {
    const int32_t jt = jtOf(a_);
    const std::string kSeq = "J7 PltLoadPlan data contains an invalid pallet layer sequence";
    const std::string kSku = "J7 PltLoadPlan data references a SKU that is not in current masterdata";
    struct Case {
        const char* name;
        std::vector<std::function<void(Exl&, int32_t)>> rows;
        std::string error;
    };
    // Pallet and layer indexes must be no more than the number of record rows, so seqRow(2) in a
    // two-row sheet is refused. Pallets in between without layers are refused too, and so is a
    // count of 5 against a 2 x 2 grid. A nameless SKU record whose index matches nothing gives the
    // masterdata message.
    const std::vector<Case> cases = {
        {"pallets 0 and 3 only: 1 and 2 have no layers",
         {seqRow(0), layerRow(0, 0, a_, jt, 4), mancpRow(0, 0, a_, u"Round Trip A", u"RTA", jt, 4),
          s8Row(0, 0, jt, 2, 2, 0, 0, 0), seqRow(3), layerRow(3, 0, a_, jt, 4),
          mancpRow(3, 0, a_, u"Round Trip A", u"RTA", jt, 4), s8Row(3, 0, jt, 2, 2, 0, 0, 0)},
         kSeq},
        {"a pallet index far beyond the rows",
         {seqRow(0), layerRow(1000000, 0, a_, jt, 4)},
         kSeq},
        {"a layer index far beyond the rows", {seqRow(0), layerRow(0, 2000000000, a_, jt, 4)}, kSeq},
        {"a negative pallet index", {seqRow(-1)}, kSeq},
        {"a pallet index equal to the record rows", {seqRow(0), seqRow(2)}, kSeq},
        {"a layer of more cartons than its placements",
         {seqRow(0), layerRow(0, 0, a_, jt, 5), mancpRow(0, 0, a_, u"Round Trip A", u"RTA", jt, 5),
          s8Row(0, 0, jt, 2, 2, 0, 0, 0)},
         kSeq},
        {"a SKU row without names that no SKU matches",
         {seqRow(0), mancpRow(0, 0, 99, u"", u"", jt, 4)},
         kSku},
    };
    // Every case writes the same file name in turn and reads it straight back.
    for (const Case& c : cases) EXPECT_EQ(readError(handSheet("damaged.xlsx", c.rows)), c.error) << c.name;
}

// The master is rebuilt with A 10 mm longer, so A's saved key no longer matches and the reader
// adds a third SKU with the saved size and names; B still matches its saved key.
TEST_F(PalletFileTest, ASavedSkuOfChangedSizeComesBackAsANewSku) {
    const Shipment s = handShipment(u"ut_j7");
    const WStr p = savedDataSheet(s, "changed.xlsx");
    theSkuMaster.clear();
    const int32_t a = addSku(510, 500, 100, 1000, u"Round Trip A", u"RTA");
    const int32_t b = addSku(400, 500, 200, 2000, u"Round Trip B", u"RTB");
    const TKey currentA = tKeyOfT(theTMaster.at(static_cast<uint32_t>(jtOf(a))));

    const PltLoadPlan plan = readBack(p);
    ASSERT_EQ(theSkuMaster.size, 3) << "A's saved size is added, B matches";
    const Sku& added = theSkuMaster.at(2);
    EXPECT_EQ(added.id9cn, u"Round Trip A");
    EXPECT_EQ(added.id5cn, u"RTA");
    // The added SKU's box type carries A's saved 500 x 500 x 100 size and 1000 g weight.
    EXPECT_EQ(tKeyOfT(theTMaster.at(static_cast<uint32_t>(added.jT))), (TKey{500, 500, 100, 1000, 1, 1}));
    EXPECT_EQ(tKeyOfT(theTMaster.at(static_cast<uint32_t>(jtOf(a)))), currentA) << "the master's SKU is unchanged";
    // A's four cartons now belong to the added SKU 2, and B keeps its two.
    EXPECT_EQ(plan.qtyBySku(), demandOf({{2, 4}, {b, 2}}));
    EXPECT_TRUE(layout::checkPalletPlan(plan, 6));
}

// Each case starts from three SKUs: A, B, and a third with A's full name but B's box type and the
// short name RTA2. A SKU is reused only when what was saved agrees with it. Otherwise a new SKU is
// appended as index 3 when names and a valid box type are given, and -1 comes back without them or
// for a box type beyond the master.
TEST_F(PalletFileTest, SavedSkusResolveByIndexFullNameShortNameOrAreAdded) {
    const int32_t ja = jtOf(a_);
    const int32_t jb = jtOf(b_);
    struct Case {
        const char* name;
        int64_t saved;
        WStr full, shortName;
        int32_t jt;
        int32_t want;  // 3: appended after the three SKUs of the master
    };
    const std::vector<Case> cases = {
        {"the saved index matches", 0, u"Round Trip A", u"RTA", ja, 0},
        {"an index beyond the master, then the full name", 7, u"Round Trip A", u"RTA", ja, 0},
        {"the saved index names another SKU", 1, u"Round Trip A", u"RTA", ja, 0},
        {"the first full name has another box type", -1, u"Round Trip A", u"RTA2", jb, 2},
        {"by short name alone", -1, u"", u"RTB", -1, 1},
        {"no box type to compare", 0, u"", u"", -1, 0},
        {"unknown names are added", -1, u"New", u"N", ja, 3},
        {"a changed box type is added", 0, u"Round Trip A", u"RTA", jb, 3},
        {"no names", -1, u"", u"", ja, -1},
        {"no box type for a new SKU", -1, u"New", u"N", -1, -1},
        {"a box type beyond the master", -1, u"New", u"N", 9999, -1},
    };
    for (const Case& c : cases) {
        theSkuMaster.clear();
        addSku(500, 500, 100, 1000, u"Round Trip A", u"RTA");
        addSku(400, 500, 200, 2000, u"Round Trip B", u"RTB");
        addSku(400, 500, 200, 2000, u"Round Trip A", u"RTA2");
        EXPECT_EQ(resolveSavedSku(c.saved, c.full, c.shortName, c.jt), c.want) << c.name;
        // The master grows by one only when the result is the appended index 3.
        EXPECT_EQ(theSkuMaster.size, c.want == 3 ? 4 : 3) << c.name;
    }

    // An added SKU takes the other name where one is empty.
    theSkuMaster.clear();
    EXPECT_EQ(theSkuMaster.addSavedSku(u"", u"Short", ja), 0);
    EXPECT_EQ(theSkuMaster.addSavedSku(u"Full", u"", ja), 1);
    EXPECT_EQ(theSkuMaster.at(0).id9cn, u"Short");
    EXPECT_EQ(theSkuMaster.at(1).id5cn, u"Full");
    EXPECT_EQ(theSkuMaster.at(1).jT, ja);
}

TEST_F(PalletFileTest, SkuQuantitiesBecomeArticleQuantitiesByShortName) {
    // SKUs: 0 RTA, 1 RTB, 2 ORPH. Articles: 0 "RTB", 1 "RTB", 2 "RTA".
    addSku(300, 300, 100, 500, u"Orphan", u"ORPH");
    for (const WStr& name : {WStr(u"RTB"), WStr(u"RTB"), WStr(u"RTA")}) {
        Art art;
        // Each article's ja is its position in the article master.
        art.ja = static_cast<int32_t>(theArtMaster.arts.size());
        art.setName(name);
        theArtMaster.arts.push_back(art);
    }
    struct Case {
        const char* name;
        JnMap sku;
        JnMap art;
    };
    // SKU 0 (RTA) goes to article 2, the only RTA. SKU 1 (RTB) goes to article 1, its own index,
    // although article 0 is also RTB. SKU 2 (ORPH) has no article.
    const std::vector<Case> cases = {
        {"no article of its name at the SKU's own index: the lowest of its name", demandOf({{0, 5}}),
         demandOf({{2, 5}})},
        {"the article at the SKU's own index before a lower one", demandOf({{1, 3}}), demandOf({{1, 3}})},
        {"every SKU to its article", demandOf({{0, 2}, {1, 3}}), demandOf({{2, 2}, {1, 3}})},
        {"no article, zero, negative and unknown SKUs are left out",
         demandOf({{2, 4}, {0, 0}, {1, -2}, {7, 9}}), JnMap()},
    };
    for (const Case& c : cases) EXPECT_EQ(artQtyFromSkuQty(c.sku), c.art) << c.name;
}

// Pallet 0 gets a sheet named Pallet Load 1, and index 1 has no pallet, so the book keeps two
// sheets. SKU rows appear in index order, with weight = qty x carton weight: 4 x 1000 = 4000, 1 x
// 2000 and 1 x 2500. The head's Qty 6 is the pallet's carton total.
TEST_F(PalletFileTest, ThePalletSheetListsItsSkusByShortNameWithTheirWeights) {
    // A third SKU shares B's short name; the layer of B holds both.
    const int32_t b2 = addSku(400, 500, 200, 2500, u"Round Trip B2", u"RTB");
    Shipment s = handShipment(u"ut");
    PltLayer& top = s.pltPlan.layerSeqs[0].layers[1];
    top.skuQty = demandOf({{b2, 1}, {b_, 1}});
    // With jSku at -1, the layer's SKUs are listed from skuQty, so B and B2 each get a row.
    top.jSku = -1;
    const WStr p = path("sheet.xlsx");
    ASSERT_TRUE(Exl::createNew(p, u"first"));
    {
        Exl book(ExlRef(p, 0));
        writeJ7PalletSheet(book, s, 0);
        writeJ7PalletSheet(book, s, 1);  // no such pallet: nothing
        ASSERT_TRUE(book.save());
    }
    const Exl book(ExlRef::fromSheetName(p, u"Pallet Load 1"));
    EXPECT_EQ(book.currentSheetName(), u"Pallet Load 1");
    EXPECT_EQ(book.sheetCount(), 2);
    EXPECT_EQ(book.getText(0, 0), u"Pallet Load 1 ut");
    EXPECT_EQ(cells(book, 1, 0, 5), (std::vector<WStr>{u"Pallet", u"1200x1000x600mm", u"", u"Qty", u"6"}));
    EXPECT_EQ(cells(book, 3, 0, 5), (std::vector<WStr>{u"No.", u"SKU", u"Short", u"Qty", u"Weight g"}));
    EXPECT_EQ(cells(book, 4, 0, 5), (std::vector<WStr>{u"1", u"Round Trip A", u"RTA", u"4", u"4000"}));
    EXPECT_EQ(cells(book, 5, 0, 5), (std::vector<WStr>{u"2", u"Round Trip B", u"RTB", u"1", u"2000"}));
    EXPECT_EQ(cells(book, 6, 0, 5), (std::vector<WStr>{u"3", u"Round Trip B2", u"RTB", u"1", u"2500"}));
    EXPECT_FALSE(book.hasData(7, 0));
    EXPECT_FALSE(std::filesystem::exists(dir_ / "ut_plt_1.emf")) << "the view file is deleted once inserted";
}

// saveFileTo writes one pallet sheet per pallet, then the data sheet and a meta sheet. Reopening
// with an empty SKU master recreates SKUs 0 and 1 from the saved names, so two pallets of 4 A and
// 2 B come back as 8 and 4, or 12 cartons.
TEST_F(PalletFileTest, ASavedPlanOfTwoPalletsHasFourSheetsAndReopensWhole) {
    Shipment s = handShipment(u"ut_two");
    s.pltPlan.layerSeqs.push_back(handSeq());
    s.pltPlan.pltLoads.emplace_back(s.pltPlan.layerSeqs.back().spec);
    const WStr p = path("two.mrwd.xlsx");
    // The returned text must be non-empty for the save to count as written.
    ASSERT_FALSE(saveFileTo(s, p).empty());
    {
        const Exl book(ExlRef(p, 0));
        std::vector<WStr> names;
        for (int32_t i = 0; i < book.sheetCount(); ++i) names.push_back(book.sheetName(i));
        EXPECT_EQ(names, (std::vector<WStr>{u"Pallet Load 1", u"Pallet Load 2", u"data", u"_mrwd_meta"}));
    }
    theSkuMaster.clear();
    Shipment back;
    ASSERT_TRUE(openShipment(back, p)) << wstrToUtf8(back.openError);
    EXPECT_EQ(back.pltPlan.layerSeqs.size(), 2u);
    EXPECT_EQ(back.pltPlan.qtyBySku(), demandOf({{0, 8}, {1, 4}}));
    EXPECT_EQ(back.pltPlan.netVolume(), s.pltPlan.netVolume());
    EXPECT_TRUE(layout::checkPalletPlan(back.pltPlan, 12));
}

// The view file read back must parse, show the profile title exactly once as the caption, and
// carry at least one label for each short name.
TEST_F(PalletFileTest, ThePalletViewShowsEveryCartonWithItsShortNameAndTheTitle) {
    const PltLayerSeq seq = handSeq();
    const std::string file = (dir_ / "view.emf").string();
    seq.drawViewEmf(utf8ToWStr(file));
    const EmfScene scene = readEmfSceneFile(file);
    ASSERT_TRUE(scene.walk.ok) << scene.walk.error;
    EXPECT_EQ(scene.textsEqual(u"UT J7").size(), 1u) << "the caption";
    EXPECT_FALSE(scene.textsEqual(u"RTA").empty());
    EXPECT_FALSE(scene.textsEqual(u"RTB").empty());
}

}  // namespace
