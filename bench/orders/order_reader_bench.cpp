// readOrderRows of a 2,000-row order workbook of 20 articles (10 pieces a
// unit), with receivers, dates and prices on every row.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "config/account_profile.h"
#include "core/orientation.h"
#include "core/text.h"
#include "load/rcv_master.h"
#include "masters/art_master.h"
#include "masters/e_master.h"
#include "orders/order_reader.h"
#include "solver/skeleton/global_resets.h"
#include "solver/stacks/d_master.h"
#include "solver/stacks/ue_master.h"
#include "workbook/exl.h"

namespace fs = std::filesystem;

namespace {

void BM_ReadOrderRows2000(benchmark::State& state) {
    // Only the account profile is saved; the masters are reset and are not restored to their
    // earlier contents.
    const AccountProfile savedProfile = theAccountProfile;
    resetAllMasters();
    theAccountProfile = AccountProfile();
    int32_t id = 0;
    // If the code is not found, id keeps its initial 0.
    accountIdFromCode(u"vamo0", id);
    theAccountProfile.setUp(id, false);
    // A single unit entry, with 10 as its first argument, is shared by all 20 articles; the unit
    // master is cooked right after it.
    const int32_t je = theEMaster.intern(10, 778, 592, 1184, 145, 20, OrientedFootprint(1000, 800, kUprightOrients, 0),
                                         u"1", {});
    theUeMaster.cook();
    for (int32_t i = 0; i < 20; ++i) {
        Art a;
        a.ja = i;
        a.nArtNo = 40000000 + i;
        a.nArtKey = 40000000 + i;
        // The catalog entry ties the code text, such as 40000007, to the shared unit.
        a.setCatalogEntry(intText(a.nArtNo, false, 1), je);
        theArtMaster.append(a);
    }
    // Refreshed once, after all 20 articles are appended.
    theArtMaster.refresh();

    // The folder is removed as a whole after the run.
    const fs::path folder = fs::temp_directory_path() / "vuzi_order_reader_bench";
    fs::create_directories(folder);
    const WStr path = utf8ToWStr((folder / "orders.xlsx").string());
    Exl::createNew(path, u"orders");
    {
        Exl book(ExlRef(path, 0));
        // Row 0 holds the 13 headers in the same column order the data rows below use.
        book.setRowTexts(0, {u"Order", u"Order_Seq", u"Art_No", u"Rcv", u"ERcv", u"PM_Code", u"Bkd_Qty", u"Price",
                             u"Rcv_Date", u"Orig_Date", u"Need_Dsp_Date", u"Csm_No", u"CsmPlanDate"});
        for (int32_t r = 1; r <= 2000; ++r) {
            // Integer division makes every 20 rows share an order: r = 39 gives 4500000001, with
            // sequence 20 and article 40000019.
            book.setNumber(r, 0, 4500000000.0 + r / 20);
            book.setInt(r, 1, r % 20 + 1);
            book.setInt(r, 2, 40000000 + r % 20);
            // Three receivers in turn, and every seventh row is flagged in the ERcv column.
            book.setText(r, 3, r % 3 == 0 ? u"236-STO" : r % 3 == 1 ? u"603-STO" : u"639-STO");
            book.setInt(r, 4, r % 7 == 0 ? 1 : 0);
            book.setInt(r, 5, 1);
            // Quantities cycle through 10, 20, 30, 40, all whole multiples of the unit's 10
            // pieces.
            book.setInt(r, 6, 10 * (1 + r % 4));
            book.setNumber(r, 7, 19.95 + r % 50);
            book.setDateSerial(r, 8, 20500 + r % 5);
            book.setDateSerial(r, 9, 20520 + r % 5);
            // Only every ninth row gets a need-dispatch date; the others leave that cell empty.
            if (r % 9 == 0) book.setDateSerial(r, 10, 20523 + r % 5);
            book.setText(r, 11, u"CSM-1");
            book.setDateSerial(r, 12, 20522);
        }
        book.save();
    }
    size_t rows = 0;
    for (auto _ : state) {
        OrderImportCounts counts;
        // A fresh counts object for each read, so the counts of one pass don't add to the next.
        const auto read = readOrderRows(ExlRef(path, 0), 0, false, &counts);
        rows = read.size();
        benchmark::DoNotOptimize(read.data());
    }
    // The check uses the count from the last pass only.
    if (rows != 2000) state.SkipWithError("not every row was read");
    std::error_code ec;
    fs::remove_all(folder, ec);
    resetAllMasters();
    // The receiver master is also set back to an empty one before the saved profile returns.
    theRcvMaster = RcvMaster();
    theAccountProfile = savedProfile;
}

}  // namespace

BENCHMARK(BM_ReadOrderRows2000)->Unit(benchmark::kMillisecond);
