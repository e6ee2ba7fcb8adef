/*
 * Sets global state for the saved-order self-tests: renames articles after their numbers, points a
 * fresh account profile at a test folder, writes order workbooks row by row and wires a synthetic
 * shipment's load to an order cut. SavedOrderScratch copies the receivers, profile and settings on
 * construction and puts them back in its destructor, so a test that changes them through the other
 * helpers gets them restored when the scope ends.
 */
#include "selftest/saved_order_fixtures.h"

#include <stdexcept>
#include <system_error>

#include "core/date.h"
#include "core/text.h"
#include "drawing/load_figures.h"
#include "masterdata/article_sheets.h"
#include "masters/art_master.h"
#include "masters/pallet_columns.h"
#include "orders/order_cut.h"
#include "platform/path_text.h"
#include "shipment/shipment.h"
#include "workbook/exl.h"

void setArticleTextsToNumbers() {
    // Each article gets the same number text for its name, codeText and key; the master is
    // refreshed once after the loop.
    for (Art& art : theArtMaster.arts) {
        const WStr text = intText(art.nArtNo, false, 1);
        art.setName(text);
        art.codeText = text;
        art.nArtKey = art.nArtNo;
    }
    theArtMaster.refresh();
}

void useTestAccountDataPaths(const std::filesystem::path& folder, int32_t accountId) {
    theAccountProfile = AccountProfile();
    // The profile is replaced before setUp so nothing from an earlier test carries into the
    // account.
    theAccountProfile.setUp(accountId, false);
    theAccountProfile.outputDir = pathText(folder);
    // The tmp folder keeps a trailing slash, the output folder does not.
    theAccountProfile.tmpDir = pathText(folder) + u"/";
    theSettings.zxtEmf.qEmf3d.value = false;
}

void numberTestArticles() {
    // Example: an article numbered 17 becomes 1000017, and that number becomes its texts.
    for (Art& art : theArtMaster.arts) art.nArtNo += 1000000;
    setArticleTextsToNumbers();
    for (Art& art : theArtMaster.arts) {
        // The name is overwritten after setArticleTextsToNumbers, so a second refresh follows.
        art.name = pad8Text(art.nArtNo);
        art.fullNameCn = art.name;
    }
    theArtMaster.refresh();
}

void useNumberedTestArticles(const std::filesystem::path& folder, int32_t accountId) {
    numberTestArticles();
    useTestAccountDataPaths(folder, accountId);
    const std::vector<WStr> headers = {u"No",      u"Art_No",   u"Name",     u"中文全称", u"英文全称", u"托拆分",
                                       u"标托件数", u"标托长",   u"标托宽",   u"标托高",   u"标托重",   u"承重",
                                       u"托盘高",   u"托盘重",   u"允许三排竖装", u"50155", u"22737",   u"毛重",
                                       u"净体积",   u"是否拆托", u"拆托1件数", u"拆托2件数", u"拆托1高", u"拆托2高"};
    // The same 24-column header feeds both the article and the split-pallet column lookups.
    findArtColumns(headers);
    readSplitPalletColumns(headers);
}

void writePhase2OrderWorkbook(const WStr& path, const std::vector<Phase2Order>& rows) {
    if (!Exl::createNew(path, u"orders")) throw std::runtime_error("Phase2 order workbook create failed");
    Exl book(ExlRef(path, 0));
    if (!book.isOpen()) throw std::runtime_error("Phase2 order workbook did not reopen");
    const std::vector<WStr> header = {u"Art_No", u"Bal_Qty", u"Rcv",   u"ERcv",    u"Rcv_Date", u"Orig_Date",
                                      u"Need_Dsp_Date", u"Price", u"Order", u"Ord_Seq", u"PM_Code"};
    for (size_t c = 0; c < header.size(); ++c) book.setText(0, static_cast<int32_t>(c), header[c]);
    int32_t r = 1;
    for (const Phase2Order& o : rows) {
        // Art_No comes from the master's number at o.ja, so ja must be a valid master index.
        book.setInt(r, 0, theArtMaster.at(o.ja).nArtNo);
        book.setInt(r, 1, o.qty);
        book.setText(r, 2, RcvUnitKeys::rcvName(o.key));
        book.setInt(r, 3, RcvUnitKeys::qE(o.key) ? 1 : 0);
        book.setDateSerial(r, 4, today());
        book.setDateSerial(r, 5, o.day);
        book.setDateSerial(r, 6, o.day);
        book.setInt(r, 7, o.price);
        book.setText(r, 8, o.order);
        book.setInt(r, 9, o.seq);
        // PM_Code stays blank unless the code is above 0.
        if (o.pmCode > 0) book.setInt(r, 10, o.pmCode);
        ++r;
    }
    if (!book.save()) throw std::runtime_error("Phase2 order workbook create failed");
}

void setupPhase2SyntheticShipment(Shipment& shipment, OrderCut& cut,
                                  const std::vector<std::vector<RcvUnitKey>>& sections) {
    shipment.setName(u"ut_phase2_synthetic_orders");
    shipment.qHasCtrLoad = true;
    shipment.dayShipment = today() + 4;
    CtrLoad& load = shipment.load;
    load.ctr = Ctr(0, 26000000, 0);
    load.setOrderCut(&cut);
    // Route-point lists are set before requestsFromLayout, which builds the requests from that
    // layout.
    load.rpLists = sections;
    std::vector<JnMap> requests;
    for (const auto& section : load.requestsFromLayout()) {
        JnMap map;
        // Article keys are narrowed to uint32_t for the request maps.
        for (const auto& [ja, pieces] : section) map[static_cast<uint32_t>(ja)] = pieces;
        requests.push_back(map);
    }
    load.ctrLit.setRequests(requests);
    std::vector<uint32_t> loaded;
    for (const auto& [ja, pieces] : ncpByJa(load)) loaded.push_back(static_cast<uint32_t>(ja));
    load.setArticleScope(loaded);
}

SavedOrderScratch::SavedOrderScratch(const std::filesystem::path& folder)
    : receivers_(theRcvMaster), profile_(theAccountProfile), settings_(theSettings), folder_(folder) {
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
}

SavedOrderScratch::~SavedOrderScratch() {
    theAccountProfile = profile_;
    theSettings = settings_;
    std::error_code ec;
    // The error_code form keeps a failed removal from throwing out of the destructor.
    std::filesystem::remove_all(folder_, ec);
    theRcvMaster = receivers_;
}
