#include "sample_orders.h"

#include <vector>

namespace {

// One order line of the sample: the article, how many whole pallets of it,
// the order weekday (0 Monday .. 4 Friday) and the days the needed
// dispatch date lies after the planned one (0: none given).
struct SampleLine {
    int artNo;
    int pallets;
    int weekday;
    int needLater;
};

struct SampleOrder {
    double orderNo;
    const char16_t* receiver;
    int eReceiver;
    std::vector<SampleLine> lines;
};

// The quav articles of the sample with their pieces per pallet and the price
// of one piece.
struct SampleArticle {
    int artNo;
    int piecesPerPallet;
    double price;
};

const std::vector<SampleArticle>& sampleArticles() {
    static const std::vector<SampleArticle> articles = {
        {70378683, 2, 389.00},  {50378684, 4, 459.50},  {70412213, 6, 219.90},  {70412220, 8, 149.00},
        {70412237, 24, 39.95},  {70412244, 10, 69.90},  {70412251, 20, 45.00},  {70412268, 12, 99.00},
        {70412305, 14, 129.00}, {70412312, 4, 259.00},  {70412329, 2, 549.00},  {70412336, 10, 119.00},
        {70412343, 12, 89.90},  {70412350, 8, 139.00},  {70412367, 16, 35.50},
        // The forp articles of the legacy-shift fixture.
        {40110386, 6, 179.00},  {40110393, 8, 149.00},  {40110409, 16, 59.00},
        // The benk articles of the one-seam fixture.
        {11560018, 2, 499.00},  {11560025, 6, 239.00},  {11560032, 24, 42.50},  {11560049, 10, 89.00},
        // The benk article of the door-frame fixture.
        {11560063, 12, 129.00},
        // The quav article of the simple-stack fixture.
        {70499013, 6, 329.00},
        // The carton pallet of its carton order.
        {70499501, 64, 12.90},
        // The articles of its second-attempt order.
        {70499518, 300, 1.49},  {70499525, 12, 59.00},  {70499532, 49, 8.90},
        // The gort box pallet of the order-worksheet replacement fixture.
        {60200183, 174, 6.50},
    };
    return articles;
}

const SampleArticle& sampleArticle(int artNo) {
    for (const SampleArticle& a : sampleArticles()) {
        if (a.artNo == artNo) return a;
    }
    return sampleArticles().front();
}

// The week of 2026-03-09 (Monday) to 2026-03-13 (Friday).
const char16_t* const kWeek[] = {u"2026-03-09", u"2026-03-10", u"2026-03-11", u"2026-03-12", u"2026-03-13"};
// Receipt dates: 14 to 20 days before the order day, by the line's place.
const char16_t* const kReceipt[5][7] = {
    {u"2026-02-23", u"2026-02-22", u"2026-02-21", u"2026-02-20", u"2026-02-19", u"2026-02-18", u"2026-02-17"},
    {u"2026-02-24", u"2026-02-23", u"2026-02-22", u"2026-02-21", u"2026-02-20", u"2026-02-19", u"2026-02-18"},
    {u"2026-02-25", u"2026-02-24", u"2026-02-23", u"2026-02-22", u"2026-02-21", u"2026-02-20", u"2026-02-19"},
    {u"2026-02-26", u"2026-02-25", u"2026-02-24", u"2026-02-23", u"2026-02-22", u"2026-02-21", u"2026-02-20"},
    {u"2026-02-27", u"2026-02-26", u"2026-02-25", u"2026-02-24", u"2026-02-23", u"2026-02-22", u"2026-02-21"},
};
// Needed dispatch dates 2 and 3 days after a weekday (the weekend counted).
const char16_t* needDate(int weekday, int later) {
    static const char16_t* const kLater[5][4] = {
        {nullptr, u"2026-03-10", u"2026-03-11", u"2026-03-12"},
        {nullptr, u"2026-03-11", u"2026-03-12", u"2026-03-13"},
        {nullptr, u"2026-03-12", u"2026-03-13", u"2026-03-14"},
        {nullptr, u"2026-03-13", u"2026-03-14", u"2026-03-15"},
        {nullptr, u"2026-03-14", u"2026-03-15", u"2026-03-16"},
    };
    return kLater[weekday][later];
}

// 236-STO orders 30 pallets, more than one 40HQ holds; 603-STO 20, 639-STO
// 15 and its E twin 5.
const std::vector<SampleOrder>& sampleOrders() {
    static const std::vector<SampleOrder> orders = {
        {4500120101, u"236-STO", 0,
         {{70378683, 4, 0, 0},
          {70412213, 3, 0, 0},
          {70412220, 4, 1, 2},
          {70412237, 3, 1, 0},
          {70412244, 4, 2, 0},
          {70412251, 3, 2, 0},
          {70412268, 3, 3, 0},
          {50378684, 2, 3, 0},
          {70412305, 2, 4, 0},
          {70412336, 2, 4, 0}}},
        {4500120102, u"603-STO", 0,
         {{70412343, 3, 0, 0},
          {70412350, 3, 1, 0},
          {70412367, 4, 2, 3},
          {70412220, 2, 2, 0},
          {70412329, 3, 3, 0},
          {70412312, 2, 4, 0},
          {70412213, 3, 4, 0}}},
        {4500120103, u"639-STO", 0,
         {{70412244, 3, 0, 0},
          {70412251, 2, 1, 0},
          {50378684, 2, 1, 0},
          {70412268, 3, 2, 0},
          {70412237, 2, 3, 2},
          {70378683, 3, 4, 0}}},
        {4500120104, u"639-STO", 1, {{70412305, 2, 2, 0}, {70412336, 3, 3, 0}}},
    };
    return orders;
}

// A CP order: three stores that no milk-run sequence serves together.
// 236-STO orders about 31 m3 of net volume, 610-STO about 22 and 689-STO
// about 11 (pieces x net volume of a piece per pallet): the two largest
// already pass the target of a 40HQ.
const std::vector<SampleOrder>& cpOrders() {
    static const std::vector<SampleOrder> orders = {
        {4500120301, u"236-STO", 0,
         {{70378683, 3, 0, 0},     // 3 x 3.24
          {70412213, 3, 0, 0},     // 3 x 3.30
          {70412305, 2, 1, 0},     // 2 x 2.94
          {70412329, 1, 2, 0},     // 1 x 3.80
          {70412336, 1, 3, 0}}},   // 1 x 2.00
        {4500120302, u"610-STO", 0,
         {{70412220, 3, 0, 0},     // 3 x 1.92
          {70412237, 3, 1, 0},     // 3 x 2.16
          {70412268, 2, 2, 0},     // 2 x 1.92
          {50378684, 2, 3, 2},     // 2 x 2.00
          {70412244, 1, 4, 0}}},   // 1 x 1.70
        {4500120303, u"689-STO", 0,
         {{70412251, 2, 1, 0},     // 2 x 1.60
          {70412343, 2, 2, 0},     // 2 x 1.44
          {70412350, 1, 3, 0},     // 1 x 1.60
          {70412367, 2, 4, 0}}},   // 2 x 1.44
    };
    return orders;
}

// One store's week, one article a day: four single bed frames on Monday,
// seven sofas on Tuesday, seven sideboards on Wednesday and three bookcases
// on Thursday, 21 pallets, more than one 40HQ takes. The whole week does not
// fit, so the cut walks the count steps of the four articles together
// (largest gross volume first) in strides and keeps the first step it tries
// that the floor test passes: seven sofas, six sideboards and two bed
// frames. A third bed frame still passes the floor test after that step;
// the chosen pack leaves it open and the remaining-pallet fill adds it.
const std::vector<SampleOrder>& openPalletOrders() {
    static const std::vector<SampleOrder> orders = {
        {4500120601, u"603-STO", 0,
         {{70412336, 4, 0, 0},     // single bed frames, 2000 x 1000 x 1200
          {70378683, 7, 1, 0},     // sofas, 2150 x 1000 x 1800
          {70412305, 7, 2, 0},     // sideboards, 1600 x 1000 x 1950
          {70412244, 3, 3, 0}}},   // bookcases, 1900 x 1000 x 1500
    };
    return orders;
}

// One store's small week that fits one 40HQ with room to spare: six pallets
// on one floor layer, two abreast (tables, bookcases and TV benches).
const std::vector<SampleOrder>& oneContainerOrders() {
    static const std::vector<SampleOrder> orders = {
        {4500120501, u"603-STO", 0,
         {{70412220, 2, 0, 0},     // tables, 1650 long
          {70412244, 2, 2, 0},     // bookcases, 1900 long
          {70412268, 2, 3, 0}}},   // TV benches, 1800 long
    };
    return orders;
}

// Two stores of one milk run (236-STO at the head, 603-STO behind it): whole
// pallets of two articles each, four footprints in all, about two thirds of
// a 40HQ, so that one container takes both stores in two sections. The
// coffee tables (900 high) and the desks (1400) of one 1200 x 1000 footprint
// stack on each other by hand.
const std::vector<SampleOrder>& twoStopOrders() {
    static const std::vector<SampleOrder> orders = {
        {4500120701, u"236-STO", 0,
         {{70412312, 2, 0, 0},     // marble-top coffee tables, 1200 x 1000 x 900
          {70412336, 4, 1, 0}}},   // single bed frames, 2000 x 1000 x 1200
        {4500120702, u"603-STO", 0,
         {{70412343, 2, 1, 0},     // children's desks, 1200 x 1000 x 1400
          {70412244, 4, 2, 0}}},   // bookcases, 1900 x 1000 x 1500
    };
    return orders;
}

// The two forp orders of the legacy-shift regression, one receiver each,
// more low pallets than one trailer takes two high.
const std::vector<SampleOrder>& forpLegacyShiftOrderA() {
    static const std::vector<SampleOrder> orders = {
        {4700260601, u"DE-HAM", 0,
         {{40110386, 10, 0, 0}, {40110393, 8, 0, 0}, {40110409, 6, 1, 0}, {40110386, 10, 2, 0},
          {40110393, 8, 3, 0}, {40110409, 6, 3, 0}, {40110386, 10, 4, 0}, {40110393, 8, 4, 0},
          {40110409, 6, 4, 0}}},
    };
    return orders;
}

const std::vector<SampleOrder>& forpLegacyShiftOrderB() {
    static const std::vector<SampleOrder> orders = {
        {4700260602, u"NL-RTM", 0,
         {{40110393, 10, 0, 0}, {40110409, 8, 0, 0}, {40110386, 7, 1, 0}, {40110393, 10, 2, 0},
          {40110409, 8, 2, 0}, {40110386, 7, 3, 0}, {40110393, 10, 4, 0}, {40110409, 8, 4, 0},
          {40110386, 6, 4, 0}}},
    };
    return orders;
}

// The benk order of the one-seam fixture: two stops of one week, six pallets
// that one 40HQ takes with room to spare.
const std::vector<SampleOrder>& benkOneSeamOrders() {
    static const std::vector<SampleOrder> orders = {
        {5100250901, u"258-DT", 0, {{11560025, 2, 0, 0}, {11560049, 1, 1, 0}}},
        {5100250902, u"319-DT", 0, {{11560032, 2, 1, 0}, {11560018, 1, 3, 0}}},
    };
    return orders;
}

// One store's week of 32 heavy low pallets (about 20.8 t) that a 40HQ
// takes two high.
const std::vector<SampleOrder>& quavSimpleStackOrders() {
    static const std::vector<SampleOrder> orders = {
        {4500260626, u"603-STO", 0,
         {{70499013, 8, 0, 0}, {70499013, 8, 1, 0}, {70499013, 8, 2, 0}, {70499013, 8, 3, 0}}},
    };
    return orders;
}

// The benk order of the door-frame fixture: 88 tall pallets for one depot, as
// many as the T108 body takes three high before its door frame and two high
// next to it.
const std::vector<SampleOrder>& benkT108Orders() {
    static const std::vector<SampleOrder> orders = {
        {418703, u"258-DT", 0,
         {{11560063, 18, 0, 0}, {11560063, 18, 1, 0}, {11560063, 18, 2, 0}, {11560063, 18, 3, 0},
          {11560063, 16, 4, 0}}},
    };
    return orders;
}

// One DT depot's small week of benk pallets, in the 40HQ-DT box.
const std::vector<SampleOrder>& benkDoorFrameOrders() {
    static const std::vector<SampleOrder> orders = {
        {4600260626, u"258-DT", 0,
         {{11560018, 2, 0, 0}, {11560025, 2, 1, 0}, {11560032, 2, 2, 0}, {11560049, 2, 3, 0}}},
    };
    return orders;
}

// The gort order of the order-worksheet replacement fixture: 72 lines of one
// box pallet each, alternately for the two receivers.
const std::vector<SampleOrder>& gortReceiverScrollOrders() {
    static const std::vector<SampleOrder> orders = [] {
        std::vector<SampleOrder> list;
        for (int i = 0; i < 72; ++i)
            list.push_back({4900250711.0 + i, i % 2 == 0 ? u"401-DT" : u"402-DT", 0, {{60200183, 1, i % 5, 0}}});
        return list;
    }();
    return orders;
}

// The benk order of the second-attempt fixture: 60 tall chair pallets for
// one DT depot, three times what the 40' high cube takes one high.
const std::vector<SampleOrder>& benkSecondAttemptOrders() {
    static const std::vector<SampleOrder> orders = {
        {4600251212, u"258-DT", 0,
         {{11560032, 12, 0, 0}, {11560032, 12, 1, 0}, {11560032, 12, 2, 0}, {11560032, 12, 3, 0},
          {11560032, 12, 4, 0}}},
    };
    return orders;
}

}  // namespace

namespace {

// The order worksheet of the given orders: one row per line, the sheet
// named after the workbook.
WorkbookSpec orderWorkbook(const char16_t* sheetName, const std::vector<SampleOrder>& orders, const char16_t* csmNo,
                           const char16_t* csmPlanDate) {
    SheetSpec sheet(sheetName);
    const Row header = {u"Order",     u"Order_Seq",     u"Art_No", u"Rcv",        u"ERcv",
                        u"PM_Code",   u"Bkd_Qty",       u"Price",  u"Rcv_Date",   u"Orig_Date",
                        u"Need_Dsp_Date", u"Csm_No",    u"CsmPlanDate"};
    sheet.putRow(0, header);
    int32_t r = 1;
    for (const SampleOrder& order : orders) {
        int seq = 1;
        for (const SampleLine& line : order.lines) {
            const SampleArticle& art = sampleArticle(line.artNo);
            Row row = {order.orderNo,
                       seq,
                       line.artNo,
                       order.receiver,
                       order.eReceiver,
                       1,
                       art.piecesPerPallet * line.pallets,
                       art.price,
                       kReceipt[line.weekday][(r - 1) % 7],
                       kWeek[line.weekday],
                       line.needLater > 0 ? Cell(needDate(line.weekday, line.needLater)) : Cell(),
                       csmNo,
                       csmPlanDate};
            sheet.putRow(r, row);
            ++r;
            ++seq;
        }
    }
    for (int32_t c = 0; c < static_cast<int32_t>(header.size()); ++c) sheet.width(c, c == 0 ? 14 : 12);
    WorkbookSpec book;
    book.sheets.push_back(sheet);
    return book;
}

}  // namespace

WorkbookSpec quavSampleOrder() { return orderWorkbook(u"sample-order", sampleOrders(), u"CSM2603-0917", u"2026-03-11"); }

WorkbookSpec quavCpOrder() { return orderWorkbook(u"cp-order", cpOrders(), u"CSM2603-0921", u"2026-03-11"); }

WorkbookSpec quavOpenPalletOrder() {
    return orderWorkbook(u"open-pallet-order", openPalletOrders(), u"CSM2603-0933", u"2026-03-11");
}

WorkbookSpec quavOneContainerOrder() {
    return orderWorkbook(u"one-container", oneContainerOrders(), u"CSM2603-0929", u"2026-03-11");
}

WorkbookSpec quavTwoStopOrder() { return orderWorkbook(u"two-stop", twoStopOrders(), u"CSM2603-0941", u"2026-03-11"); }

WorkbookSpec forpLegacyShiftOrder(char which) {
    return which == 'A' ? orderWorkbook(u"FP-260626-A", forpLegacyShiftOrderA(), u"FP2606-0412", u"2026-03-11")
                        : orderWorkbook(u"FP-260626-B", forpLegacyShiftOrderB(), u"FP2606-0413", u"2026-03-11");
}

WorkbookSpec benkOneSeamOrder() { return orderWorkbook(u"order", benkOneSeamOrders(), u"BK2509-0031", u"2026-03-11"); }

WorkbookSpec benkT108DoorFrameOrder() {
    return orderWorkbook(u"benk_418703_order", benkT108Orders(), u"BK2509-0025", u"2026-03-11");
}

WorkbookSpec quavSimpleStackOrder() {
    return orderWorkbook(u"4500260626", quavSimpleStackOrders(), u"CSM2606-0626", u"2026-03-11");
}

WorkbookSpec benkDoorFrameOrder() {
    return orderWorkbook(u"4600260626", benkDoorFrameOrders(), u"DT2606-0626", u"2026-03-11");
}

WorkbookSpec benkImportCheckOrder() {
    // benk's order export: the article number first and the booked quantity
    // in column 8; five lines for the Dortmund depot, whole pallets of the
    // five benk articles (pieces per pallet 2, 6, 24, 10 and 4).
    SheetSpec sheet(u"benk_260921_order");
    const Row header = {u"Art_No",    u"Order",    u"Order_Seq", u"Rcv",   u"ERcv",         u"PM_Code",
                        u"Rcv_Date",  u"Orig_Date", u"Bkd_Qty",  u"Price", u"Need_Dsp_Date"};
    sheet.putRow(0, header);
    struct Line {
        int artNo;
        int pieces;
        double price;
        int weekday;
    };
    const Line lines[] = {{11560018, 6, 899.00, 0},
                          {11560025, 12, 459.00, 0},
                          {11560032, 48, 59.90, 1},
                          {11560049, 30, 129.00, 2},
                          {11560056, 8, 699.00, 3}};
    int32_t r = 1;
    for (const Line& line : lines) {
        sheet.putRow(r, {line.artNo, 4800260921.0, r, u"258-DT", 0, 1, kReceipt[line.weekday][0],
                         kWeek[line.weekday], line.pieces, line.price, Cell()});
        ++r;
    }
    for (int32_t c = 0; c < static_cast<int32_t>(header.size()); ++c) sheet.width(c, c == 1 ? 14 : 12);
    WorkbookSpec book;
    book.sheets.push_back(sheet);
    return book;
}

namespace {

// One order line of the plan benchmark's orders: the article, whole pallets,
// loose cartons (pieces) beyond them, and the Orig_Date.
struct PlanLine {
    int artNo;
    int pallets;
    int cartons;
    const char16_t* origDate;
};

struct PlanOrder {
    double orderNo;
    const char16_t* receiver;
    std::vector<PlanLine> lines;
};

// Three stores of one plan, each above the 50 m3 target of a 40HQ (0.658 of
// 76 m3), Orig_Date from 26 May to 10 June 2025. Net volume per pallet in
// the comments.
const std::vector<PlanOrder>& zplanOrders() {
    static const std::vector<PlanOrder> orders = {
        {4500125301, u"236-STO",
         {{70378683, 6, 0, u"2025-05-26"},    // 6 x 3.24
          {70412213, 5, 0, u"2025-05-27"},    // 5 x 3.30
          {70412305, 4, 0, u"2025-05-30"},    // 4 x 2.94
          {70412220, 5, 3, u"2025-06-02"},    // 5 x 1.92, 3 cartons
          {70412336, 4, 0, u"2025-06-05"}}},  // 4 x 2.00: about 65 m3
        {4500125302, u"603-STO",
         {{70412329, 5, 0, u"2025-05-28"},    // 5 x 3.80
          {70412244, 6, 0, u"2025-05-29"},    // 6 x 1.70
          {70412268, 6, 0, u"2025-06-02"},    // 6 x 1.92
          {70412343, 5, 5, u"2025-06-03"},    // 5 x 1.44, 5 cartons
          {70412350, 5, 0, u"2025-06-06"},    // 5 x 1.60
          {50378684, 3, 0, u"2025-06-10"}}},  // 3 x 2.00: about 62 m3
        {4500125303, u"610-STO",
         {{70412237, 6, 0, u"2025-05-26"},    // 6 x 2.16
          {70412251, 6, 0, u"2025-05-29"},    // 6 x 1.60
          {70412367, 6, 0, u"2025-06-03"},    // 6 x 1.44
          {70378683, 4, 0, u"2025-06-04"},    // 4 x 3.24
          {70412213, 4, 0, u"2025-06-09"}}},  // 4 x 3.30: about 57 m3
    };
    return orders;
}

// The warehouse's first-day stock in pallets and the two days it ships some
// itself: all that 236-STO orders (its rows come first on every article it
// shares), about half of what the other two order.
struct PlanStock {
    int artNo;
    int pallets;
    int ownOn0603;
    int ownOn0606;
};

const std::vector<PlanStock>& zplanStock() {
    static const std::vector<PlanStock> stock = {
        {70378683, 6, 0, 0}, {70412213, 5, 0, 0}, {70412305, 4, 0, 0}, {70412220, 6, 0, 0},
        {70412336, 4, 0, 0}, {70412329, 2, 0, 0}, {70412244, 3, 1, 0}, {70412268, 3, 0, 1},
        {70412343, 3, 0, 0}, {70412350, 3, 0, 1}, {50378684, 2, 0, 0}, {70412237, 3, 0, 0},
        {70412251, 3, 1, 0}, {70412367, 3, 0, 0},
    };
    return stock;
}

}  // namespace

WorkbookSpec quavZPlanWorkbook() {
    SheetSpec orders(u"WO0530");
    const Row header = {u"Order",   u"Order_Seq", u"Art_No",   u"Rcv",       u"ERcv",        u"PM_Code", u"Bkd_Qty",
                        u"Price",   u"Rcv_Date",  u"Orig_Date", u"Need_Dsp_Date", u"Csm_No", u"CsmPlanDate"};
    orders.putRow(0, header);
    int32_t r = 1;
    for (const PlanOrder& order : zplanOrders()) {
        int seq = 1;
        for (const PlanLine& line : order.lines) {
            const SampleArticle& art = sampleArticle(line.artNo);
            orders.putRow(r, {order.orderNo, seq, line.artNo, order.receiver, 0, 1,
                              art.piecesPerPallet * line.pallets + line.cartons, art.price, u"2025-05-12",
                              line.origDate, Cell(), u"CSM2505-0530", u"2025-05-30"});
            ++r;
            ++seq;
        }
    }
    for (int32_t c = 0; c < static_cast<int32_t>(header.size()); ++c) orders.width(c, c == 0 ? 14 : 12);

    // The pre-plan sheet: the start date right of its label, article codes
    // in row 4 and the first-day stock in row 5, the warehouse's own
    // shipping days under "发货时间".
    SheetSpec stock(u"WO0530 \u9884\u6392\u8ba1\u5212");  // 预排计划
    stock.putRow(0, {u"WO0530 \u9884\u6392\u8ba1\u5212"});
    stock.putRow(1, {u"\u8d77\u59cb\u5e93\u5b58", u"2025-05-30"});  // 起始库存
    Row codes = {u"\u7269\u6599\u7f16\u7801", u"\u53d1\u8d27\u65f6\u95f4"};  // 物料编码, 发货时间
    Row first = {u"\u6258", Cell()};  // 托
    Row june3 = {Cell(), u"2025-06-03"};
    Row june6 = {Cell(), u"2025-06-06"};
    for (const PlanStock& s : zplanStock()) {
        codes.push_back(s.artNo);
        first.push_back(s.pallets);
        june3.push_back(s.ownOn0603 > 0 ? Cell(s.ownOn0603) : Cell());
        june6.push_back(s.ownOn0606 > 0 ? Cell(s.ownOn0606) : Cell());
    }
    stock.putRow(3, codes);
    stock.putRow(4, first);
    stock.putRow(5, june3);
    stock.putRow(6, june6);
    for (int32_t c = 0; c < static_cast<int32_t>(codes.size()); ++c) stock.width(c, 12);

    WorkbookSpec book;
    book.sheets.push_back(orders);
    book.sheets.push_back(stock);
    return book;
}

WorkbookSpec gortReceiverScrollOrder() {
    return orderWorkbook(u"orders", gortReceiverScrollOrders(), u"GT2507-0711", u"2026-03-11");
}

// The second-attempt order of the quav simple-stack fixture
// ("4500260627.xlsx"): for 610-STO, whose short box takes one row of
// pallets across its width, two pallets of A (300 pieces each), one of B
// (12) and one of C (49), one line per pallet. The four fit side by side
// with 40 mm to spare; kSteps 2 loads A's two and C (649 pieces), kSteps 3
// all four (661).
const std::vector<SampleOrder>& quavSecondAttemptOrders() {
    static const std::vector<SampleOrder> orders = {
        {4500260627, u"610-STO", 0, {{70499518, 1, 0, 0}, {70499518, 1, 0, 0}, {70499525, 1, 0, 0}, {70499532, 1, 0, 0}}},
    };
    return orders;
}

WorkbookSpec quavSecondAttemptOrder() {
    return orderWorkbook(u"4500260627", quavSecondAttemptOrders(), u"CSM2606-0627", u"2026-03-11");
}

// The carton order of the quav simple-stack fixture ("4500260628.xlsx"):
// 44 pallets of small shoe-cabinet cartons for one store, one line per
// pallet, a few more than a 40HQ takes.
const std::vector<SampleOrder>& quavCartonOrders() {
    static const std::vector<SampleOrder> orders = [] {
        SampleOrder order{4500260628, u"603-STO", 0, {}};
        for (int p = 0; p < kQuavCartonOrderPallets; ++p) order.lines.push_back({70499501, 1, 0, 0});
        return std::vector<SampleOrder>{order};
    }();
    return orders;
}

WorkbookSpec quavCartonOrder() {
    return orderWorkbook(u"4500260628", quavCartonOrders(), u"CSM2606-0628", u"2026-03-11");
}

WorkbookSpec benkSecondAttemptOrder() {
    return orderWorkbook(u"4600251212", benkSecondAttemptOrders(), u"DT2512-1212", u"2026-03-11");
}
