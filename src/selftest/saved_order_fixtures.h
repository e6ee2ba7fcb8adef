#pragma once
// Fixtures of the saved-order self-tests: articles known by numbers, the
// account profile of a test folder, order workbooks written row by row and
// the order context a saved shipment carries. Main thread only; failures
// throw std::runtime_error with the sentence quoted below.
#include <cstdint>
#include <filesystem>
#include <vector>

#include "config/account_profile.h"
#include "config/settings.h"
#include "core/wstr.h"
#include "load/rcv_master.h"
#include "load/rcv_unit_key.h"

struct OrderCut;
struct Shipment;

// Every article's number as its name, name variants, number text and key,
// then a refresh of the article master.
void setArticleTextsToNumbers();

// The profile of the account (set up afresh) with the folder as its output
// and tmp folder, and the 3-D load-plan sheet switched off. The account's own
// shipment template stays: a master data workbook has no "data" sheet, so
// a shipment saved on it would not open again.
void useTestAccountDataPaths(const std::filesystem::path& folder, int32_t accountId);

// Every article's number raised by 1000000 and made its texts
// (setArticleTextsToNumbers); its name and first name variant then the
// number written with at least eight digits.
void numberTestArticles();
// numberTestArticles, useTestAccountDataPaths and the article column slots
// of the 24-column unit-load article header.
void useNumberedTestArticles(const std::filesystem::path& folder, int32_t accountId);

// One order row of writePhase2OrderWorkbook.
struct Phase2Order {
    int32_t ja;
    int32_t qty;      // Bal_Qty, pieces
    RcvUnitKey key;   // Rcv and ERcv
    WStr order;       // the "Order" text
    int32_t seq;      // Ord_Seq
    int32_t day;      // Orig_Date and Need_Dsp_Date
    int32_t price;
    int32_t pmCode;   // written only when above 0
};

// A new workbook with the sheet "orders": the header Art_No, Bal_Qty, Rcv,
// ERcv, Rcv_Date, Orig_Date, Need_Dsp_Date, Price, Order, Ord_Seq, PM_Code
// in row 0, then one row per record (received today). Throws "Phase2 order
// workbook create failed" when it cannot be created and "Phase2 order
// workbook did not reopen" when it does not open again.
void writePhase2OrderWorkbook(const WStr& path, const std::vector<Phase2Order>& rows);

// Names the shipment "ut_phase2_synthetic_orders", marks it as holding a
// load shipped on today + 4 on the container instance (0, 26000000, 0),
// binds the load to the cut with one route-point list per section, and
// takes its light requests from the layout and its article scope from the
// loaded articles.
void setupPhase2SyntheticShipment(Shipment& shipment, OrderCut& cut,
                                  const std::vector<std::vector<RcvUnitKey>>& sections);

// The receivers, the account profile and the settings as a test found them
// and its folder (emptied and made at the start), all put back or removed
// when the scope ends, also when the test throws.
class SavedOrderScratch {
public:
    explicit SavedOrderScratch(const std::filesystem::path& folder);
    ~SavedOrderScratch();
    SavedOrderScratch(const SavedOrderScratch&) = delete;
    SavedOrderScratch& operator=(const SavedOrderScratch&) = delete;

    const std::filesystem::path& path() const { return folder_; }

private:
    RcvMaster receivers_;
    AccountProfile profile_;
    Settings settings_;
    std::filesystem::path folder_;
};
