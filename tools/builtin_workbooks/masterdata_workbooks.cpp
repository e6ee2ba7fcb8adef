#include "masterdata_workbooks.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "core/text.h"

namespace {

// One furniture article as it is shipped: a unit load ("标托") of cartons on a
// pallet. Sizes in mm, weights in kg, the net volume of one piece in m3.
struct Furniture {
    WStr shortName;
    WStr fullNameCn;
    WStr fullNameEn;
    int pieces;
    int length, width, height;
    double unitWeight;
    int capacity;
    int palletHeight;
    double palletWeight;
    WStr split;  // split rule: the unit splits into this many layers
    double pieceGrossWeight;
    double pieceNetVolume;
    // Split pallets of the account gort: pieces and height of the two parts.
    int split1Pieces, split2Pieces, split1Height, split2Height;
    bool threeRowUpright;
};

const std::vector<Furniture>& furnitureCatalogue() {
    static const std::vector<Furniture> catalogue = {
        {u"三人沙发", u"三人位布艺沙发", u"Three-seat fabric sofa", 2, 2150, 1000, 1800, 130, 200, 150, 22, u"1",
         54, 1.62, 0, 0, 0, 0, false},
        {u"双人床架", u"1.5米实木双人床架", u"Solid wood double bed frame 150", 6, 2100, 1250, 1400, 265, 600, 150,
         25, u"2", 40, 0.55, 3, 3, 700, 700, false},
        {u"餐桌", u"橡木餐桌1.6米", u"Oak dining table 160", 8, 1650, 1000, 1350, 297, 800, 150, 25, u"2", 34, 0.24,
         4, 4, 650, 650, false},
        {u"餐椅两把装", u"实木餐椅（两把装）", u"Solid wood dining chair, 2-pack", 24, 1200, 1000, 2000, 238, 450, 150,
         22, u"2", 9, 0.09, 12, 12, 1000, 1000, true},
        {u"书架", u"五层书架", u"Five-shelf bookcase", 10, 1900, 1000, 1500, 405, 900, 150, 25, u"1", 38, 0.17, 0, 0,
         0, 0, false},
        {u"床头柜", u"两抽床头柜", u"Two-drawer bedside table", 20, 1200, 1000, 1650, 262, 700, 150, 22, u"2", 12,
         0.08, 12, 8, 900, 600, true},
        {u"三门衣柜", u"三门推拉衣柜", u"Three-door sliding wardrobe", 4, 2050, 1150, 1700, 353, 600, 150, 25, u"1",
         82, 0.5, 0, 0, 0, 0, false},
        {u"电视柜", u"1.8米电视柜", u"TV bench 180", 12, 1800, 1000, 1500, 325, 800, 150, 25, u"2", 25, 0.16, 6, 6,
         750, 750, false},
        // Single cartons shipped loose: one piece per unit, no pallet.
        {u"床头柜纸箱", u"两抽床头柜（单箱）", u"Two-drawer bedside table, white, carton", 1, 550, 450, 500, 12.5,
         60, 0, 0, u"1", 12.5, 0.08, 0, 0, 0, 0, false},
        {u"餐椅纸箱", u"实木餐椅两把装（单箱）", u"Solid wood dining chair 2-pack, oak, carton", 1, 1000, 560, 580,
         18, 40, 0, 0, u"1", 18, 0.09, 0, 0, 0, 0, false},
        {u"书架纸箱", u"五层书架（单箱）", u"Five-shelf bookcase, walnut, carton", 1, 1850, 400, 180, 36, 150, 0, 0,
         u"1", 36, 0.12, 0, 0, 0, 0, false},
        // A sideboard pallet of 14 cartons that splits into 4 and 10.
        {u"餐边柜", u"两门餐边柜", u"Two-door sideboard, black-brown", 14, 1600, 1000, 1950, 420, 900, 150, 25,
         u"5+2", 28, 0.21, 4, 10, 650, 1450, false},
        // Marble tops are heavier than the pallet may carry on top: nothing
        // stands on this one, which wants a base of its own.
        {u"大理石茶几", u"大理石面茶几", u"Marble-top coffee table", 4, 1200, 1000, 900, 380, 200, 150, 25, u"1",
         88, 0.21, 0, 0, 0, 0, false},
        {u"转角沙发", u"L形转角布艺沙发", u"L-shaped fabric corner sofa", 2, 2300, 1100, 1700, 150, 200, 150, 22,
         u"1", 64, 1.9, 0, 0, 0, 0, false},
        {u"单人床架", u"0.9米实木单人床架", u"Solid wood single bed frame 90", 10, 2000, 1000, 1200, 290, 600, 150,
         25, u"2", 26, 0.2, 0, 0, 0, 0, false},
        {u"儿童书桌", u"儿童学习书桌", u"Children's study desk", 12, 1200, 1000, 1400, 310, 700, 150, 25, u"2", 24,
         0.12, 0, 0, 0, 0, false},
        {u"五斗柜", u"五抽斗柜", u"Five-drawer chest", 8, 1200, 1000, 1600, 330, 700, 150, 25, u"2", 38, 0.2, 0, 0,
         0, 0, false},
        {u"鞋柜", u"两层翻斗鞋柜", u"Two-compartment shoe cabinet", 16, 1200, 1000, 1500, 300, 800, 150, 22, u"2",
         17, 0.09, 0, 0, 0, 0, false},
        {u"梳妆台", u"带镜梳妆台", u"Dressing table with mirror", 10, 1200, 1000, 1450, 280, 700, 150, 25, u"2", 26,
         0.14, 0, 0, 0, 0, false},
        {u"吧台凳", u"吧台凳（两把装）", u"Bar stool, 2-pack", 30, 1200, 1000, 1800, 240, 500, 150, 22, u"3", 7.5,
         0.07, 0, 0, 0, 0, false},
        {u"办公椅", u"人体工学办公椅", u"Ergonomic office chair", 12, 1200, 1000, 1900, 230, 400, 150, 22, u"2", 17,
         0.16, 0, 0, 0, 0, false},
        {u"储物柜纸箱", u"四格储物柜（单箱）", u"Four-cube storage unit, carton", 1, 800, 400, 160, 21, 120, 0, 0,
         u"1", 21, 0.05, 0, 0, 0, 0, false},
        {u"茶几纸箱", u"钢化玻璃茶几（单箱）", u"Tempered glass coffee table, carton", 1, 1150, 650, 150, 24, 100, 0,
         0, u"1", 24, 0.11, 0, 0, 0, 0, false},
        {u"床垫卷包", u"1.5米弹簧床垫（卷包）", u"Spring mattress 150, rolled", 1, 1550, 450, 450, 32, 150, 0, 0,
         u"1", 32, 0.31, 0, 0, 0, 0, false},
        {u"衣帽架纸箱", u"实木衣帽架（单箱）", u"Solid wood coat stand, carton", 1, 1800, 300, 120, 9, 80, 0, 0, u"1",
         9, 0.03, 0, 0, 0, 0, false},
        // Low pallets on a 1200 x 800 footprint that stand two high in a
        // trailer and three abreast (the forp legacy-shift fixture).
        {u"矮柜", u"两门矮柜", u"Low two-door cabinet", 6, 1200, 800, 1250, 180, 600, 150, 25, u"2", 28, 0.17, 0, 0,
         0, 0, false},
        {u"三抽柜", u"三抽斗柜", u"Three-drawer chest", 8, 1200, 800, 1250, 200, 600, 150, 25, u"2", 24, 0.13, 0, 0, 0,
         0, false},
        {u"边桌四件装", u"边桌（四件装）", u"Side table, 4-pack", 16, 1200, 800, 1250, 170, 600, 150, 22, u"2", 10,
         0.065, 0, 0, 0, 0, false},
        // Square pallets that stand three high under a tall box body's roof
        // but only two high through its door (the benk door-frame fixture).
        {u"高架书柜", u"高架书柜（十二件装）", u"Tall bookcase, 12-pack", 12, 1050, 1050, 900, 220, 500, 150, 22, u"1",
         17, 0.06, 0, 0, 0, 0, false},
        // A heavy low pallet that still stands two high: stone-topped
        // cabinets (the quav simple-stack fixture).
        {u"石面矮柜", u"石材台面矮柜", u"Stone-top low cabinet", 6, 1200, 800, 1250, 650, 700, 150, 25, u"1", 105,
         0.17, 0, 0, 0, 0, false},
        // Small storage boxes, 174 to a pallet that stands two high in a 40'
        // high cube (the gort order-worksheet replacement fixture).
        {u"收纳盒", u"塑料收纳盒（174件装）", u"Plastic storage box, 174-pack", 174, 1200, 1000, 1250, 400, 800, 150,
         25, u"1", 2.2, 0.01, 0, 0, 0, 0, false},
        // Single cartons that a 20' box takes 75 of without side-avoid and
        // 76 with it (the side-avoid load-more cases of quav and forp).
        {u"边几纸箱", u"橡木边几（单箱）", u"Oak side table, carton", 1, 1120, 440, 770, 20, 400, 0, 0, u"1", 20, 0.35,
         0, 0, 0, 0, false},
        {u"床尾凳纸箱", u"布艺床尾凳（单箱）", u"Fabric bed bench, carton", 1, 1050, 440, 770, 20, 400, 0, 0, u"1", 20,
         0.33, 0, 0, 0, 0, false},
        // The order of the kept second attempt (quav simple-stack fixture):
        // a bed-frame pallet of 4, a desk pallet of 8 and a low pallet of
        // 473 stone mosaic tiles, their cartons filling the pallet to its
        // height. The deeper floor search takes two desk pallets more in
        // place of one bed-frame pallet: 649 pieces at kSteps 2, 661 at
        // kSteps 3.
        {u"双人床架四件装", u"1.5米实木双人床架（整托4件）", u"Solid wood double bed frame 150, pallet of 4", 4, 2100,
         1250, 1400, 265, 600, 150, 25, u"2", 66, 0.75, 0, 0, 0, 0, false},
        {u"书桌八件装", u"儿童学习书桌（整托8件）", u"Children's study desk, pallet of 8", 8, 1200, 1000, 1400, 310, 700,
         150, 25, u"2", 36, 0.19, 0, 0, 0, 0, false},
        {u"石材马赛克托", u"石材马赛克砖（整托473件）", u"Stone mosaic tile, pallet of 473", 473, 1200, 800, 1250, 650,
         700, 150, 25, u"1", 1.3, 0.0022, 0, 0, 0, 0, false},
    };
    return catalogue;
}

struct Receiver {
    const char16_t* code;
    const char16_t* name;
    const char16_t* country;
    const char16_t* port;
    int weightLimit;  // kg
};

// A container type with its inside measured in millimetres. The ISO boxes
// have corner fittings at the nose under the roof and a door frame that
// narrows the opening; a trailer has neither fittings nor a narrower door.
struct Container {
    const char16_t* id;
    const char16_t* nameCn;
    const char16_t* nameEn;
    int length, width, height;
    double volume;  // m3
    int doorHeight;
    int weightLimit;  // kg
    std::vector<const char16_t*> receivers;
    int doorWidth = 2340;
    int cornerLength = 150, cornerWidth = 50, cornerHeight = 100;
    int doorFrameDepth = 80;
    int marginLength = 20, marginWidth = 10, marginHeight = 30;
};

// The common containers: 20' and 40' general purpose, 40' high cube (doors
// 2340 wide, 2280 and 2585 high) and a 13.6 m box semi-trailer whose rear
// portal is nearly the full inside.
std::vector<Container> standardContainers() {
    return {
        {u"20GP", u"20尺普柜", u"20ft general purpose", 5898, 2352, 2393, 33.2, 2280, 28000, {}},
        {u"40GP", u"40尺普柜", u"40ft general purpose", 12032, 2352, 2393, 67.7, 2280, 26500, {}},
        {u"40HQ", u"40尺高柜", u"40ft high cube", 12032, 2352, 2698, 76.3, 2585, 26500, {}},
        {u"TRL136", u"13.6米厢式挂车", u"13.6 m box semi-trailer", 13600, 2480, 2700, 91.1, 2650, 24000, {},
         2480, 0, 0, 0, 30, 20, 10, 30},
    };
}

// The article numbers and receivers of one unit-load account.
struct UnitLoadAccount {
    const char16_t* code;
    std::vector<std::pair<int, int>> articles;  // (catalogue index, article number)
    std::vector<Receiver> receivers;
};

const std::vector<Receiver> kDtReceivers = {
    {u"258-DT", u"多特蒙德仓", u"DE", u"Hamburg", 26000},
    {u"319-DT", u"杜伊斯堡仓", u"DE", u"Hamburg", 26000},
    {u"015-DT", u"里尔仓", u"FR", u"Le Havre", 24000},
    {u"017-CDC", u"巴黎中心仓", u"FR", u"Le Havre", 24000},
};

const std::vector<UnitLoadAccount>& unitLoadAccounts() {
    static const std::vector<UnitLoadAccount> accounts = {
        {u"vamo0",
         {{0, 10230011},
          {1, 10230028},
          {2, 10230035},
          {3, 10230042},
          {4, 10230059},
          {6, 10230066},
          {8, 10230073},
          {9, 10230080},
          {10, 10230097},
          {11, 10230103}},
         {{u"603", u"汉堡仓", u"DE", u"Hamburg", 26000},
          {u"604", u"不来梅仓", u"DE", u"Bremerhaven", 26000},
          {u"611", u"勒阿弗尔仓", u"FR", u"Le Havre", 24000},
          {u"615", u"格但斯克仓", u"PL", u"Gdansk", 22000}}},
        {u"forp",
         {{0, 40110317},
          {2, 40110324},
          {3, 40110331},
          {5, 40110348},
          {7, 40110355},
          {8, 40110362},
          {11, 40110379},
          {13, 40110416},
          {14, 40110423},
          {16, 40110430},
          {17, 40110447},
          {18, 40110454},
          {32, 40110478}},
         {{u"DE-HAM", u"汉堡配送中心", u"DE", u"Hamburg", 26000},
          {u"DE-DUS", u"杜塞尔多夫门店", u"DE", u"Hamburg", 24000},
          {u"NL-RTM", u"鹿特丹配送中心", u"NL", u"Rotterdam", 26000},
          // The German depots of forp's earlier shipments.
          {u"319-DT", u"杜伊斯堡仓", u"DE", u"Hamburg", 26000},
          {u"312-DT", u"科隆仓", u"DE", u"Hamburg", 26000},
          {u"025-DT", u"法兰克福仓", u"DE", u"Hamburg", 26000},
          {u"208-DT", u"慕尼黑仓", u"DE", u"Hamburg", 24000}}},
        {u"gort", {}, kDtReceivers},
        {u"vost",
         {{0, 30310015}, {1, 30310022}, {5, 30310039}, {7, 30310046}},
         {{u"V-MOW", u"莫斯科仓", u"RU", u"St Petersburg", 24000},
          {u"V-LED", u"圣彼得堡仓", u"RU", u"St Petersburg", 24000},
          {u"V-KZN", u"喀山仓", u"RU", u"St Petersburg", 22000}}},
        {u"rupa",
         {{2, 20450013}, {3, 20450020}, {4, 20450037}, {5, 20450044}},
         {{u"R01-DEL", u"德里仓", u"IN", u"Mundra", 24000}, {u"R02-BOM", u"孟买仓", u"IN", u"Nhava Sheva", 24000}}},
        {u"quav",
         {{0, 70378683},  {6, 50378684},  {1, 70412213},  {2, 70412220},  {3, 70412237},  {4, 70412244},
          {5, 70412251},  {7, 70412268},  {8, 70412275},  {9, 70412282},  {10, 70412299}, {11, 70412305},
          {12, 70412312}, {13, 70412329}, {14, 70412336}, {15, 70412343}, {16, 70412350}, {17, 70412367},
          {18, 70412374}, {19, 70412381}, {20, 70412398}, {21, 70412404}, {22, 70412411}, {23, 70412428},
          {24, 70412435}, {31, 70412459}},
         {{u"236-STO", u"乌普萨拉门店", u"SE", u"Gothenburg", 24000},
          {u"603-STO", u"哥德堡门店", u"SE", u"Gothenburg", 24000},
          {u"610-STO", u"马尔默门店", u"SE", u"Helsingborg", 22000},
          {u"638-STO", u"延雪平门店", u"SE", u"Gothenburg", 24000},
          {u"639-STO", u"韦斯特罗斯门店", u"SE", u"Gothenburg", 24000},
          {u"675-STO", u"厄勒布鲁门店", u"SE", u"Gothenburg", 24000},
          {u"689-STO", u"林雪平门店", u"SE", u"Gothenburg", 26000}}},
        {u"wadu",
         {{0, 80120019}, {3, 80120026}, {4, 80120033}, {7, 80120040}},
         {{u"W-SYD", u"悉尼仓", u"AU", u"Sydney", 24000},
          {u"W-MEL", u"墨尔本仓", u"AU", u"Melbourne", 24000},
          {u"W-AKL", u"奥克兰仓", u"NZ", u"Auckland", 22000}}},
        {u"nirk",
         {{1, 90070012}, {2, 90070029}, {5, 90070036}, {6, 90070043}},
         {{u"N-OSL", u"奥斯陆仓", u"NO", u"Oslo", 24000},
          {u"N-GOT", u"哥德堡仓", u"SE", u"Gothenburg", 26000},
          {u"N-CPH", u"哥本哈根仓", u"DK", u"Aarhus", 24000}}},
        {u"benk", {{0, 11560018}, {1, 11560025}, {3, 11560032}, {4, 11560049}, {6, 11560056}}, kDtReceivers},
        {u"pelv",
         {{2, 12340015}, {4, 12340022}, {5, 12340039}, {7, 12340046}},
         {{u"P-WAW", u"华沙仓", u"PL", u"Gdansk", 22000}, {u"P-PRG", u"布拉格仓", u"CZ", u"Hamburg", 22000}}},
        {u"gwem",
         {{0, 19010017}, {3, 19010024}, {6, 19010031}, {7, 19010048}},
         {{u"G-LAX", u"洛杉矶仓", u"US", u"Los Angeles", 20000},
          {u"G-NYC", u"纽约仓", u"US", u"New York", 20000},
          {u"G-HOU", u"休斯敦仓", u"US", u"Houston", 20000}}},
    };
    return accounts;
}

const UnitLoadAccount& unitLoadAccount(const WStr& code) {
    for (const UnitLoadAccount& account : unitLoadAccounts()) {
        if (code == account.code) return account;
    }
    throw std::invalid_argument("no built-in master data for this account");
}

Cell yesNo(bool value) { return value ? u"YES" : u"NO"; }

// The article sheet of a unit-load account; gort has no weight columns and
// its split-pallet columns, forp its catalogue flags and the three-row
// upright column, quav the gross weight and net volume of one whole unit as
// the order system gives them.
SheetSpec articleSheetOf(const WStr& account, const std::vector<std::pair<Furniture, int>>& articles) {
    const bool gort = account == u"gort";
    const bool forp = account == u"forp";
    const bool quav = account == u"quav";
    SheetSpec sheet(u"产品表");
    Row header = {u"货号", u"中文简称", u"中文全称", u"英文全称", u"标托件数", u"标托长", u"标托宽", u"标托高"};
    if (!gort) header.insert(header.end(), {u"标托重", u"承重"});
    header.push_back(u"托盘高");
    if (!gort) header.push_back(u"托盘重");
    header.push_back(u"拆托");
    if (gort) header.insert(header.end(), {u"是否拆托", u"拆托1件数", u"拆托2件数", u"拆托1高", u"拆托2高"});
    if (forp) header.insert(header.end(), {u"50155", u"22737", u"允许三排竖装"});
    if (quav) header.insert(header.end(), {u"毛重", u"净体积"});
    sheet.putRow(0, header);

    int32_t r = 1;
    for (const auto& [f, artNo] : articles) {
        Row row = {artNo, f.shortName, f.fullNameCn, f.fullNameEn, f.pieces, f.length, f.width, f.height};
        if (!gort) row.insert(row.end(), {f.unitWeight, f.capacity});
        row.push_back(f.palletHeight);
        if (!gort) row.push_back(f.palletWeight);
        row.push_back(f.split);
        if (gort) {
            const bool split = f.split1Pieces > 0;
            row.push_back(yesNo(split));
            if (split) row.insert(row.end(), {f.split1Pieces, f.split2Pieces, f.split1Height, f.split2Height});
        }
        if (forp) row.insert(row.end(), {yesNo(artNo % 2 == 1), yesNo(artNo % 3 == 0), yesNo(f.threeRowUpright)});
        // The order system's figures are those of one whole unit: its gross
        // weight with the pallet (the unit's weight) and the net volume of
        // all its pieces.
        if (quav) row.insert(row.end(), {f.unitWeight, std::round(f.pieces * f.pieceNetVolume * 1e6) / 1e6});
        sheet.putRow(r++, row);
    }
    for (int32_t c = 0; c < static_cast<int32_t>(header.size()); ++c) sheet.width(c, c >= 1 && c <= 3 ? 24 : 10);
    return sheet;
}

SheetSpec unitLoadArticleSheet(const WStr& account, const std::vector<std::pair<int, int>>& articles) {
    std::vector<std::pair<Furniture, int>> rows;
    for (const auto& [index, artNo] : articles) rows.emplace_back(furnitureCatalogue().at(static_cast<size_t>(index)), artNo);
    return articleSheetOf(account, rows);
}

// The container sheet of a unit-load account ("集装箱"); the accounts quav
// and benk keep receiver-specific containers with their receivers listed
// from the "Rcv" column on.
SheetSpec containerSheet(const std::vector<Container>& containers, bool rcvColumn);

SheetSpec unitLoadContainerSheet(const WStr& account) {
    const bool rcvColumn = account == u"quav" || account == u"benk";
    std::vector<Container> containers = standardContainers();
    if (account == u"quav") {
        // The store deliveries go in ISO boxes only. Every store is served in
        // the 40' high cube unless a plan asks for another box: the stores are
        // listed on its row, since a store listed on no row would get the
        // first row, the 20' box.
        containers.resize(3);
        for (const Receiver& store : unitLoadAccount(u"quav").receivers) containers[2].receivers.push_back(store.code);
    } else if (account == u"benk") {
        containers.push_back({u"40HQ-DT", u"40尺高柜（DT仓）", u"40ft high cube, DT depots", 12032, 2352, 2698, 76.3,
                              2585, 24000, {u"258-DT", u"319-DT"}});
    }
    SheetSpec sheet = containerSheet(containers, rcvColumn);
    if (account == u"vamo0") {
        // A backup row that the readers pass over.
        sheet.putRow(static_cast<int32_t>(containers.size()) + 1,
                     {u"备注45HQ（暂未启用）", u"45尺高柜", u"45ft high cube", 13556, 2352, 2698, 86, 150, 50, 100, 80,
                      2340, 2585, 20, 10, 30, 29000, u"NO"});
    }
    return sheet;
}

// The container sheet ("集装箱") of the containers in order, with the "Rcv"
// column of their receivers when asked for.
SheetSpec containerSheet(const std::vector<Container>& containers, bool rcvColumn) {
    SheetSpec sheet(u"集装箱");
    Row header = {u"型号",     u"中文名称", u"英文名称", u"内长",     u"内宽",     u"内高",
                  u"容积",     u"角件长",   u"角件宽",   u"角件高",   u"封门区长", u"封门限宽",
                  u"封门限高", u"长向裕度", u"宽向裕度", u"高向裕度", u"限重",     u"开关"};
    if (rcvColumn) header.push_back(u"Rcv");
    sheet.putRow(0, header);
    int32_t r = 1;
    for (const Container& c : containers) {
        Row row = {c.id,           c.nameCn,        c.nameEn,          c.length,         c.width,
                   c.height,       c.volume,        c.cornerLength,    c.cornerWidth,    c.cornerHeight,
                   c.doorFrameDepth, c.doorWidth,   c.doorHeight,      c.marginLength,   c.marginWidth,
                   c.marginHeight, c.weightLimit,   u"YES"};
        for (const char16_t* receiver : c.receivers) row.push_back(receiver);
        sheet.putRow(r++, row);
    }
    sheet.width(0, 14);
    sheet.width(1, 16);
    sheet.width(2, 24);
    return sheet;
}

SheetSpec receiverSheet(const std::vector<Receiver>& receivers) {
    SheetSpec sheet(u"收货方");
    sheet.putRow(0, {u"Rcv", u"收货方名称", u"R_Cty", u"目的港", u"限重"});
    int32_t r = 1;
    for (const Receiver& rcv : receivers) sheet.putRow(r++, {rcv.code, rcv.name, rcv.country, rcv.port, rcv.weightLimit});
    sheet.width(1, 16);
    sheet.width(3, 14);
    return sheet;
}

// The store milk runs of the current shipping guide: which stores may share
// one container, and in which order their goods are loaded, section by
// section from the container head. Store numbers, head to tail.
const std::vector<std::vector<int>>& quavMilkRuns() {
    static const std::vector<std::vector<int>> runs = {
        // Two stores.
        {236, 639}, {236, 603}, {236, 675}, {610, 236}, {610, 639}, {610, 603}, {610, 638}, {610, 675}, {610, 689},
        {638, 639}, {638, 603}, {638, 236}, {639, 603}, {675, 639}, {675, 603}, {689, 639}, {689, 603}, {689, 638},
        {689, 675},
        // Three stores.
        {236, 603, 639}, {610, 638, 675}, {610, 639, 603}, {610, 675, 639}, {610, 675, 603}, {610, 638, 639},
        {610, 638, 603}, {610, 638, 236}, {638, 603, 639}, {675, 639, 603}, {689, 610, 638}, {689, 638, 675},
        {689, 639, 603}, {689, 610, 639}, {689, 675, 639}, {689, 610, 603}, {689, 675, 603}, {689, 610, 675},
        {689, 638, 639}, {689, 638, 603}, {689, 638, 236},
        // Four to six stores.
        {689, 610, 638, 675, 603, 639}, {610, 638, 675, 603, 639}, {689, 638, 675, 603, 639},
        {689, 610, 638, 603, 639}, {689, 610, 638, 675, 639}, {610, 638, 675, 639}, {689, 638, 675, 639},
        {689, 610, 638, 639}, {689, 610, 638, 675, 603}, {610, 638, 675, 603}, {689, 638, 675, 603},
        {689, 610, 638, 675}, {689, 610, 638, 603},
    };
    return runs;
}

// The "Milkrun" sheet: the headers of sections I to VI, one milk run per
// row, and the filling instructions beside them.
SheetSpec milkrunSheet() {
    SheetSpec sheet(u"Milkrun");
    sheet.putRow(0, {u"箱段 I（柜头）", u"箱段 II", u"箱段 III", u"箱段 IV", u"箱段 V", u"箱段 VI", u"填写说明"});
    const std::vector<const char16_t*> notes = {
        u"每行一个箱段顺序：从柜头（箱段 I）起依次填写收货方，不留空格。",
        u"收货方须在“收货方”工作表中；同一组收货方只保留一种装柜顺序。",
        u"顺序之间不能有空行；最多 1000 行。",
    };
    for (size_t i = 0; i < notes.size(); ++i) sheet.put(static_cast<int32_t>(i) + 1, 6, notes[i]);
    int32_t r = 1;
    for (const std::vector<int>& run : quavMilkRuns()) {
        Row row;
        for (int store : run) row.push_back(Cell(utf8ToWStr(std::to_string(store)) + u"-STO"));
        sheet.putRow(r++, row);
    }
    for (int32_t c = 0; c < 6; ++c) sheet.width(c, 16);
    sheet.width(6, 60);
    return sheet;
}

// Air bags for the gaps between blocks; sizes in cm.
SheetSpec dunnageSheet() {
    SheetSpec sheet(u"充气袋");
    sheet.putTable({
        {u"ID", u"长(cm)", u"宽(cm)"},
        {u"AB-30", 120, 30},
        {u"AB-50", 120, 50},
        {u"AB-80", 150, 80},
    });
    return sheet;
}

// Honeycomb panels for side gaps; sizes in cm.
SheetSpec honeycombSheet() {
    SheetSpec sheet(u"蜂窝块");
    sheet.putTable({
        {u"ID", u"长(cm)", u"宽(cm)", u"厚(cm)"},
        {u"HC-2", 120, 100, 2},
        {u"HC-5", 120, 100, 5},
        {u"HC-10", 120, 100, 10},
    });
    return sheet;
}

// A container sheet with a column for every role of the container row, in
// English with the length unit (the switch column keeps its Chinese word,
// which is the only text the readers know it by). The length, width and
// height columns stand left of every other header holding "L", "W" or "H".
SheetSpec fullContainerSheet(const WStr& name, const std::vector<Container>& containers) {
    SheetSpec sheet(name);
    sheet.putRow(0, {u"ID", u"ShortName", u"FullName", u"Length/mm", u"Width/mm", u"Height/mm", u"Vol/m3",
                     u"Corner fitting length/mm", u"Corner fitting width/mm", u"Corner fitting height/mm",
                     u"Door frame depth/mm", u"DoorWidth/mm", u"DoorHeight/mm", u"Length margin/mm",
                     u"Width margin/mm", u"Height margin/mm", u"MaxCargoWeight/kg", u"开关 Switch"});
    int32_t r = 1;
    for (const Container& c : containers) {
        sheet.putRow(r++, {c.id,           c.nameCn,         c.nameEn,        c.length,       c.width,
                           c.height,       c.volume,         c.cornerLength,  c.cornerWidth,  c.cornerHeight,
                           c.doorFrameDepth, c.doorWidth,    c.doorHeight,    c.marginLength, c.marginWidth,
                           c.marginHeight, c.weightLimit,    u"YES"});
    }
    sheet.width(1, 16);
    sheet.width(2, 24);
    for (int32_t col = 3; col <= 17; ++col) sheet.width(col, 14);
    return sheet;
}

}  // namespace

SheetSpec manifestSheet(const std::vector<std::pair<WStr, WStr>>& pairs) {
    SheetSpec sheet(u"_mrwd_meta");
    sheet.put(0, 0, u"Mrwd File Manifest");
    int32_t r = 1;
    for (const auto& [key, value] : pairs) sheet.putRow(r++, {key, value});
    sheet.width(0, 28);
    sheet.width(1, 24);
    return sheet;
}

namespace {

// The manifest of a unit-load account's master data.
SheetSpec unitLoadManifest(const WStr& account) {
    return manifestSheet({
        {u"SchemaVersion", u"1"},
        {u"FileKind", u"Masterdata"},
        {u"CargoKind", u"VAMO"},
        {u"PackingModel", u"UnitLoad"},
        {u"SourceEdition", u"VAMO"},
        {u"SourceAccount", account},
        {u"ArticlesSheet", u"产品表"},
        {u"ContainersSheet", u"集装箱"},
        {u"ReceiversSheet", u"收货方"},
        {u"ArticleIdentity", u"Art.id"},
        {u"ContainerIdentity", u"Ctr.id"},
        {u"ReopenCargoSpecMode", u"SavedTabLocalOnDiff"},
    });
}

// The sheets of a fixture's master data after its articles: the given
// container sheet, the account's receivers, the dunnage and honeycomb sheets
// and the manifest.
void addFixtureSheets(WorkbookSpec& book, const WStr& account, SheetSpec containers) {
    book.sheets.push_back(std::move(containers));
    book.sheets.push_back(receiverSheet(unitLoadAccount(account).receivers));
    book.sheets.push_back(dunnageSheet());
    book.sheets.push_back(honeycombSheet());
    book.sheets.push_back(unitLoadManifest(account));
}

}  // namespace

namespace {

// The customer accounts whose master data was kept in Excel before the
// program wrote manifests: their workbooks are read by sheet position and
// title alone (gort keeps its articles in a workbook of their own besides).
bool committedWithoutManifest(const WStr& account) {
    return account == u"forp" || account == u"gort" || account == u"benk" || account == u"wadu";
}

}  // namespace

WorkbookSpec unitLoadMasterdata(const WStr& account) {
    const UnitLoadAccount& data = unitLoadAccount(account);
    WorkbookSpec book;
    if (account == u"gort") {
        // gort keeps its articles in pmsGORT.xlsx; the containers stay the
        // second sheet here. Without a manifest the profile's sheets are used.
        SheetSpec note(u"说明");
        note.put(0, 0, u"产品表见 pmsGORT.xlsx；本文件第二个工作表为集装箱表。");
        book.sheets.push_back(note);
    } else {
        book.sheets.push_back(unitLoadArticleSheet(account, data.articles));
    }
    book.sheets.push_back(unitLoadContainerSheet(account));
    book.sheets.push_back(receiverSheet(data.receivers));
    if (account == u"quav") book.sheets.push_back(milkrunSheet());
    book.sheets.push_back(dunnageSheet());
    book.sheets.push_back(honeycombSheet());
    if (!committedWithoutManifest(account)) book.sheets.push_back(unitLoadManifest(account));
    return book;
}

namespace {

// A loose carton of the quav simple-stack fixture: one piece, no pallet, its
// weight from its size, its net volume nine tenths of its outer size.
Furniture fixtureCarton(const WStr& cn, const WStr& en, int length, int width, int height) {
    const double m3 = length * 1e-9 * width * height;
    const double weight = std::round((3 + m3 * 120) * 10) / 10;
    const double net = std::round(m3 * 0.9 * 1e4) / 1e4;
    const WStr size = intText(length, false, 1) + u"x" + intText(width, false, 1);
    const WStr sizes = intText(length, false, 1) + u" x " + intText(width, false, 1) + u" x " + intText(height, false, 1);
    return Furniture{cn + size, cn + u" " + sizes, en + u" " + sizes, 1, length, width, height, weight, 80, 0, 0,
                     u"1", weight, net, 0, 0, 0, 0, false};
}

// The carton kinds the fixture's loose cartons take turns with.
const std::pair<const char16_t*, const char16_t*> kCartonKinds[] = {
    {u"抽屉面板纸箱", u"Drawer front carton"}, {u"层板纸箱", u"Shelf board carton"},
    {u"桌腿纸箱", u"Table leg carton"},       {u"五金配件箱", u"Fitting kit carton"},
    {u"靠垫纸箱", u"Cushion carton"},         {u"床板条纸箱", u"Bed slat carton"},
    {u"镜框纸箱", u"Mirror frame carton"},
};

// Loose carton k of the fixture's size grid: 30 lengths of 420 to 1000 mm
// by 7 widths of 300 to 420 mm, every one a footprint of its own.
Furniture gridCarton(int k, int extraHeight = 0) {
    const auto& [cn, en] = kCartonKinds[k % 7];
    return fixtureCarton(extraHeight > 0 ? WStr(cn) + u"加高" : WStr(cn), extraHeight > 0 ? WStr(u"Tall ") + en : WStr(en),
                         420 + 20 * (k % 30), 300 + 20 * (k / 30), 200 + 20 * (k % 23) + extraHeight);
}

// The fixture workbook around its article rows.
WorkbookSpec quavSimpleStackMasterdataOfRows(const std::vector<std::pair<Furniture, int>>& rows);


// The boot lists unit types in the order of the article rows (rows of one
// footprint and one unit share a type) and footprints in the order of their
// first use. The four catalogue rows give unit types 0 to 3 on footprints 0
// to 2 (the stone tiles stand on the stone-top cabinet's 1200 x 800); every
// row from unit type 4 to 213 brings a footprint of its own (footprint = unit
// type - 1); the rows of unit types 214 to 247 stand on footprints listed
// before. Beside loose cartons of the size grid they hold the units the
// stacking regression builds on:
//   15: a stack of 6 drawer units (760 x 580), the top of the pallet stack;
//   172: a stack of 3 bedside cabinets (1080 x 900) and 180: a pallet of 45
//   seat cushions (1140 x 980) that carries two of itself and then the
//   three bedside cabinets; 188: a mirror in its carton (610 x 390) on top;
//   242: 35 drawer fronts on a 1200 x 1000 pallet and 247: 35 shelf boards
//   on a 1200 x 800 pallet, which stands on it.
std::vector<std::pair<Furniture, int>> quavSimpleStackRows() {
    std::vector<std::pair<Furniture, int>> rows;
    for (const auto& [index, artNo] : std::vector<std::pair<int, int>>{
             {29, 70499013}, {33, 70499020}, {34, 70499037}, {35, 70499044}})
        rows.emplace_back(furnitureCatalogue().at(static_cast<size_t>(index)), artNo);
    int tall = 0;
    for (int je = 4; je < 248; ++je) {
        const int artNo = 70499100 + je;
        switch (je) {
            case 15:
                rows.emplace_back(Furniture{u"抽屉柜六件摞", u"三抽收纳柜（六件一摞）", u"Three-drawer storage unit, stack of 6",
                                            6, 760, 580, 900, 48, 150, 0, 0, u"6", 8, 0.06, 0, 0, 0, 0, false},
                                  artNo);
                break;
            case 172:
                rows.emplace_back(Furniture{u"床头柜三件摞", u"实木床头柜（三件一摞）", u"Solid wood bedside cabinet, stack of 3",
                                            3, 1080, 900, 600, 45, 300, 0, 0, u"3", 15, 0.18, 0, 0, 0, 0, false},
                                  artNo);
                break;
            case 180:
                rows.emplace_back(Furniture{u"坐垫四十五件托", u"餐椅坐垫（整托45件）", u"Dining chair seat cushion, pallet of 45",
                                            45, 1140, 980, 1000, 160, 600, 150, 22, u"45", 3, 0.02, 0, 0, 0, 0, false},
                                  artNo);
                break;
            case 188:
                rows.emplace_back(fixtureCarton(u"穿衣镜纸箱", u"Full-length mirror carton", 610, 390, 300), artNo);
                break;
            case 242:
                rows.emplace_back(Furniture{u"抽屉面板三十五件托", u"抽屉面板（整托35件）", u"Drawer front, pallet of 35", 35,
                                            1200, 1000, 1000, 300, 900, 150, 22, u"35", 8, 0.03, 0, 0, 0, 0, false},
                                  artNo);
                break;
            case 247:
                rows.emplace_back(Furniture{u"层板三十五件托", u"搁板（整托35件）", u"Shelf board, pallet of 35", 35, 1200,
                                            800, 900, 250, 600, 150, 22, u"35", 6.5, 0.022, 0, 0, 0, 0, false},
                                  artNo);
                break;
            default:
                // A grid carton of a footprint of its own, or from 214 on a
                // taller edition of every fifth grid carton.
                rows.emplace_back(je < 214 ? gridCarton(je - 4) : gridCarton(5 * tall++, 300), artNo);
        }
    }
    return rows;
}

// The pallets of the second-attempt order: 1500 mm high with their base,
// so two never stand on each other in the short box, and they carry nothing.
// Lying side by side across its 2600 mm width, the four of the order take
// 2560 mm. The order system declares 0.074 m3 of net volume for each of
// their pieces, more than the whole short box holds (6.24 m3), so that the
// 649 pieces kSteps 2 loads of the order (649 x 0.074 = 48.0 m3) reach the
// 47.7 m3 floor the quav simple-stack self-test asks of it. The figure is
// never used as geometry: the pallets are placed by their sizes alone.
Furniture secondAttemptPallet(const WStr& cn, const WStr& en, int pieces, int width) {
    constexpr int kLength = 1150, kHeight = 1500, kBase = 150;
    constexpr double kUnitWeight = 400, kBaseWeight = 22, kPieceNetVolume = 0.074;
    const WStr count = intText(pieces, false, 1);
    const WStr sizes = intText(kLength, false, 1) + u" x " + intText(width, false, 1) + u" x " + intText(kHeight, false, 1);
    return Furniture{cn + count + u"件托", cn + u"（整托" + count + u"件）", en + u", pallet of " + count + u", " + sizes,
                     pieces, kLength, width, kHeight, kUnitWeight, 0, kBase, kBaseWeight, u"1",
                     std::round((kUnitWeight - kBaseWeight) / pieces * 100) / 100, kPieceNetVolume, 0, 0, 0, 0, false};
}

// The articles of the second-attempt order, after the carton pallet: A (300
// pieces, 640 mm wide), B (12, 620) and C (49, 660).
std::vector<std::pair<Furniture, int>> quavSecondAttemptPallets() {
    return {
        {secondAttemptPallet(u"搁板支架", u"Shelf bracket", 300, 640), 70499518},
        {secondAttemptPallet(u"衣柜侧板", u"Wardrobe side panel", 12, 620), 70499525},
        {secondAttemptPallet(u"抽屉滑轨", u"Drawer runner set", 49, 660), 70499532},
    };
}

}  // namespace

const std::vector<CartonPallet>& quavCartonPallets() {
    static const std::vector<CartonPallet> pallets = {
        {70499501, 64, 1200, 1150, 1280, 150, 534, 0.021929},
    };
    return pallets;
}

WorkbookSpec quavSimpleStackMasterdata() { return quavSimpleStackMasterdataWith(quavCartonPallets()); }

WorkbookSpec quavSimpleStackMasterdataWith(const std::vector<CartonPallet>& pallets) {
    std::vector<std::pair<Furniture, int>> rows = quavSimpleStackRows();
    for (const CartonPallet& p : pallets) {
        const WStr sizes =
            intText(p.length, false, 1) + u" x " + intText(p.width, false, 1) + u" x " + intText(p.height, false, 1);
        rows.emplace_back(Furniture{u"鞋柜配件" + intText(p.pieces, false, 1) + u"件托",
                                    u"鞋柜配件小箱（整托" + intText(p.pieces, false, 1) + u"件）",
                                    u"Shoe cabinet parts, pallet of " + intText(p.pieces, false, 1) + u" small cartons, " + sizes,
                                    p.pieces, p.length, p.width, p.height, p.unitWeight,
                                    static_cast<int>(p.unitWeight * 1.25), p.palletHeight, 22, u"1",
                                    std::round((p.unitWeight - 22) / p.pieces * 100) / 100, p.pieceNetVolume, 0, 0, 0,
                                    0, false},
                          p.artNo);
    }
    for (const auto& [f, artNo] : quavSecondAttemptPallets()) rows.emplace_back(f, artNo);
    return quavSimpleStackMasterdataOfRows(rows);
}

int furnitureCatalogueSize() { return static_cast<int>(furnitureCatalogue().size()); }

int furniturePieces(int index) { return furnitureCatalogue().at(static_cast<size_t>(index)).pieces; }

int furnitureSplitGroups(int index) {
    const WStr rule = furnitureCatalogue().at(static_cast<size_t>(index)).split;
    if (rule.empty() || rule.find_first_not_of(u"0123456789") != WStr::npos) return 0;
    return std::stoi(wstrToUtf8(rule));
}

WorkbookSpec quavSimpleStackMasterdataOf(const std::vector<std::pair<int, int>>& articles) {
    std::vector<std::pair<Furniture, int>> rows;
    for (const auto& [index, artNo] : articles) rows.emplace_back(furnitureCatalogue().at(static_cast<size_t>(index)), artNo);
    return quavSimpleStackMasterdataOfRows(rows);
}

namespace {

WorkbookSpec quavSimpleStackMasterdataOfRows(const std::vector<std::pair<Furniture, int>>& rows) {
    const std::vector<Receiver>& stores = unitLoadAccount(u"quav").receivers;
    WorkbookSpec book;
    book.sheets.push_back(articleSheetOf(u"quav", rows));
    // 40HQ first (it serves every store but 610-STO), then 40GP, the trailer
    // and the 20' box, which does not take the fixture order, and last the
    // short box of 610-STO: 1200 mm long, 2600 wide and 2000 high, with no
    // corner castings, margins or door frame and a door of its full section.
    const std::vector<Container> standard = standardContainers();
    std::vector<Container> containers = {standard[2], standard[1], standard[3], standard[0]};
    for (const Receiver& store : stores)
        if (WStr(store.code) != u"610-STO") containers[0].receivers.push_back(store.code);
    containers.push_back({u"SB", u"短箱", u"short box", 1200, 2600, 2000, 6.24, 2000, 26500, {u"610-STO"},
                          2600, 0, 0, 0, 0, 0, 0, 0});
    book.sheets.push_back(containerSheet(containers, true));
    book.sheets.push_back(receiverSheet(stores));
    book.sheets.push_back(milkrunSheet());
    book.sheets.push_back(dunnageSheet());
    book.sheets.push_back(honeycombSheet());
    book.sheets.push_back(unitLoadManifest(u"quav"));
    return book;
}

}  // namespace

WorkbookSpec benkT108DoorFrameMasterdata() {
    WorkbookSpec book;
    // benk's own articles (the import-warning order reads them too) and the
    // tall square pallet of the door-frame order.
    std::vector<std::pair<int, int>> articles = unitLoadAccount(u"benk").articles;
    articles.emplace_back(28, 11560063);
    book.sheets.push_back(unitLoadArticleSheet(u"benk", articles));
    // The T108 box body: a 16.3 m floor whose last half metre is the door
    // frame, through which a 2600 mm opening passes two pallets high but not
    // three. Its row lists the DT depots, so they are planned in it.
    std::vector<Container> containers = {{u"T108", u"T108厢式车身", u"T108 box body", 16300, 2480, 2900, 117.2, 2600,
                                          30000, {u"258-DT", u"319-DT"}, 2480, 0, 0, 0, 500, 0, 0, 0}};
    for (const Container& c : standardContainers()) containers.push_back(c);
    addFixtureSheets(book, u"benk", containerSheet(containers, true));
    return book;
}

WorkbookSpec forpLegacyShiftMasterdata() {
    WorkbookSpec book;
    book.sheets.push_back(unitLoadArticleSheet(u"forp", {{25, 40110386}, {26, 40110393}, {27, 40110409}}));
    // The legacy shift loads forp's deliveries into box trailers: the
    // trailer is the first row, so every receiver gets it.
    std::vector<Container> containers = standardContainers();
    std::rotate(containers.begin(), containers.begin() + 3, containers.end());
    addFixtureSheets(book, u"forp", containerSheet(containers, false));
    return book;
}

WorkbookSpec gortReceiverScrollMasterdata() {
    WorkbookSpec book = unitLoadMasterdata(u"gort");
    // The 40' high cube first, so that every receiver gets it; receivers that
    // no milk run serves.
    std::vector<Container> containers = standardContainers();
    std::rotate(containers.begin(), containers.begin() + 2, containers.end());
    book.sheets[1] = containerSheet(containers, false);
    book.sheets[2] = receiverSheet({{u"401-DT", u"埃森仓", u"DE", u"Hamburg", 26000},
                                    {u"402-DT", u"波鸿仓", u"DE", u"Hamburg", 26000}});
    return book;
}

WorkbookSpec gortReceiverScrollArticleMaster() {
    WorkbookSpec book;
    book.sheets.push_back(unitLoadArticleSheet(u"gort", {{30, 60200183}, {1, 60200114}}));
    return book;
}

WorkbookSpec gortArticleMaster() {
    WorkbookSpec book;
    book.sheets.push_back(unitLoadArticleSheet(
        u"gort", {{1, 60200114}, {2, 60200121}, {3, 60200138}, {4, 60200145}, {5, 60200152}, {7, 60200169}, {11, 60200176}}));
    return book;
}

// The H7 account's masterdata: its twenty pallets, four containers and the
// manifest, exactly as the account ships them.
WorkbookSpec h7Masterdata() {
    SheetSpec cargos(u"cargos");
    cargos.putTable({
        {u"货名", u"长/mm", u"宽/mm", u"高/mm", u"质量/kg", u"承重/kg"},
        {u"标托A全", 1219, 1067, 800, 300, 800},
        {u"标托A半", 1219, 1067, 400, 150, 800},
        {u"标托B全", 1200, 1000, 780, 220, 750},
        {u"标托B半", 1200, 1000, 390, 140, 700},
        {u"标托C", 1165, 1165, 1000, 230, 720},
        {u"标托D", 1067, 1067, 950, 350, 1200},
        {u"标托E", 1100, 1100, 420, 200, 1400},
        {u"标托F", 1200, 800, 450, 250, 920},
        {u"标托G", 1219, 1016, 700, 290, 855},
        {u"标托H", 1219, 1219, 850, 380, 1200},
        {u"标托I", 1016, 1016, 900, 480, 920},
        {u"标托J", 1143, 1219, 1050, 370, 920},
        {u"标托K", 1118, 1118, 1000, 350, 1200},
        {u"非标托A全", 2000, 1200, 900, 720, 2030},
        {u"非标托A半", 2000, 1200, 450, 420, 2030},
        {u"非标托B", 1500, 800, 700, 630, 1600},
        {u"非标托C", 1200, 700, 700, 533, 1540},
        {u"非标托D", 900, 650, 550, 425, 1403},
        {u"非标托E", 800, 550, 450, 280, 1201},
        {u"非标托F", 700, 450, 450, 285, 1300},
    });
    cargos.width(0, 14);
    for (int32_t c = 1; c <= 5; ++c) cargos.width(c, 10);

    // Inner length, width, height; corner fitting length, width, height; door
    // frame depth; door height limit; length, width, height margins; weight
    // limit.
    SheetSpec containers(u"containers");
    containers.putTable({
        {u"型号", u"内长/mm", u"内宽/mm", u"内高/mm", u"角件长/mm", u"角件宽/mm", u"角件高/mm", u"门框前后长/mm",
         u"门框限高/mm", u"长向裕度/mm", u"宽向裕度/mm", u"高向裕度/mm", u"限重/kg"},
        {u"40HC", 12000, 2340, 2690, 110, 110, 85, 150, 2580, 150, 20, 80, 26000},
        {u"45HC", 13500, 2340, 2690, 110, 110, 85, 150, 2580, 150, 20, 80, 26000},
        {u"40GP", 12000, 2340, 2330, 110, 110, 85, 150, 2270, 150, 20, 80, 26000},
        {u"20GP", 5810, 2340, 2330, 110, 110, 85, 150, 2270, 150, 20, 80, 22000},
    });
    for (int32_t c = 1; c <= 12; ++c) containers.width(c, 12);

    WorkbookSpec book;
    book.sheets.push_back(cargos);
    book.sheets.push_back(containers);
    book.sheets.push_back(manifestSheet({
        {u"SchemaVersion", u"1"},
        {u"FileKind", u"Masterdata"},
        {u"CargoKind", u"H7"},
        {u"PackingModel", u"UnitLoad"},
        {u"SourceEdition", u"H7"},
        {u"CargosSheet", u"cargos"},
        {u"ContainersSheet", u"containers"},
        {u"ArticleIdentity", u"Art.id"},
        {u"ContainerIdentity", u"Ctr.id"},
    }));
    return book;
}

// The English twin of the H7 master data: the same rows, ASCII cargo names
// and English headers.
WorkbookSpec h7EnglishMasterdata() {
    WorkbookSpec chinese = h7Masterdata();
    SheetSpec cargos(u"cargos");
    cargos.putRow(0, {u"Name", u"Length/mm", u"Width/mm", u"Height/mm", u"Weight/kg", u"Capacity/kg"});
    const std::vector<const char16_t*> names = {
        u"Std Pallet A Full", u"Std Pallet A Half", u"Std Pallet B Full", u"Std Pallet B Half", u"Std Pallet C",
        u"Std Pallet D",      u"Std Pallet E",      u"Std Pallet F",      u"Std Pallet G",      u"Std Pallet H",
        u"Std Pallet I",      u"Std Pallet J",      u"Std Pallet K",      u"Odd Pallet A Full", u"Odd Pallet A Half",
        u"Odd Pallet B",      u"Odd Pallet C",      u"Odd Pallet D",      u"Odd Pallet E",      u"Odd Pallet F"};
    for (const auto& [position, cell] : chinese.sheets[0].cells) {
        const auto [row, col] = position;
        if (row == 0) continue;
        cargos.put(row, col, col == 0 ? Cell(names.at(static_cast<size_t>(row - 1))) : cell);
    }
    cargos.width(0, 20);
    for (int32_t c = 1; c <= 5; ++c) cargos.width(c, 12);

    SheetSpec containers(u"containers");
    containers.putRow(0, {u"ID", u"Length/mm", u"Width/mm", u"Height/mm", u"Corner fitting length/mm",
                          u"Corner fitting width/mm", u"Corner fitting height/mm", u"Door frame depth/mm",
                          u"DoorHeight/mm", u"Length margin/mm", u"Width margin/mm", u"Height margin/mm",
                          u"MaxCargoWeight/kg"});
    for (const auto& [position, cell] : chinese.sheets[1].cells) {
        if (position.first > 0) containers.put(position.first, position.second, cell);
    }
    for (int32_t c = 1; c <= 12; ++c) containers.width(c, 14);

    WorkbookSpec book;
    book.sheets.push_back(cargos);
    book.sheets.push_back(containers);
    book.sheets.push_back(chinese.sheets[2]);
    return book;
}

// The H7 master data as workbooks were written before lengths carried a
// unit: the same cargo and container sheets, and no manifest, so nothing
// declares the length unit.
WorkbookSpec h7LegacyMmMasterdata() {
    WorkbookSpec current = h7Masterdata();
    WorkbookSpec book;
    book.sheets.push_back(current.sheets[0]);
    book.sheets.push_back(current.sheets[1]);
    return book;
}

WorkbookSpec g7Masterdata() {
    SheetSpec cargos(u"货物Cargo");
    cargos.putTable({
        {u"Name", u"Length/mm", u"Width/mm", u"Height/mm", u"Weight/kg", u"Upright", u"Heavy First"},
        {u"沙发箱", 2100, 950, 900, 55, u"YES", u"NO"},
        {u"床垫卷包", 1500, 450, 450, 32, u"NO", u"NO"},
        {u"衣柜侧板箱", 2000, 600, 120, 48, u"NO", u"YES"},
        {u"餐椅箱", 1000, 560, 580, 18, u"YES", u"NO"},
        {u"茶几箱", 1200, 650, 220, 26, u"NO", u"YES"},
        {u"落地灯箱", 400, 400, 1650, 9, u"YES", u"NO"},
    });
    cargos.width(0, 16);
    for (int32_t c = 1; c <= 6; ++c) cargos.width(c, 12);
    WorkbookSpec book;
    book.sheets.push_back(cargos);
    // Loose cartons go in the 40' high cube first: the board's edits plan in
    // the first container, which takes a whole week of one carton type.
    std::vector<Container> containers = standardContainers();
    std::rotate(containers.begin(), containers.begin() + 2, containers.end());
    book.sheets.push_back(fullContainerSheet(u"集装箱Container", containers));
    book.sheets.push_back(manifestSheet({
        {u"SchemaVersion", u"1"},
        {u"FileKind", u"Masterdata"},
        {u"CargoKind", u"G7"},
        {u"PackingModel", u"LooseCargo"},
        {u"SourceEdition", u"G7"},
        {u"CargosSheet", u"货物Cargo"},
        {u"ContainersSheet", u"集装箱Container"},
        {u"ArticleIdentity", u"Art.id"},
        {u"ContainerIdentity", u"Ctr.id"},
        {u"CargoSpec", u"LwhWtQu"},
        {u"WeightPolicy", u"Optional"},
        {u"LengthUnit", u"mm"},
        {u"LengthQuantization", u"CanonicalMmV1"},
    }));
    return book;
}

WorkbookSpec j7Cargos() {
    SheetSpec skus(u"Skus");
    skus.putTable({
        {u"序号", u"产品名称", u"中文简称", u"Length/mm", u"Width/mm", u"Height/mm", u"Weight/g", u"Upright"},
        {1, u"北欧实木餐椅（两把装）", u"餐椅", 600, 500, 450, 15800, u"NO"},
        {2, u"布艺抱枕套装", u"抱枕", 500, 400, 300, 3200, u"NO"},
        {3, u"陶瓷餐具礼盒", u"餐具", 400, 300, 250, 8600, u"YES"},
        {4, u"玻璃台灯", u"台灯", 350, 350, 500, 4100, u"YES"},
        {5, u"折叠凳", u"折叠凳", 450, 400, 350, 6200, u"NO"},
        {6, u"收纳箱三件套", u"收纳箱", 600, 400, 400, 5400, u"NO"},
    });
    skus.width(1, 24);
    skus.width(2, 12);
    WorkbookSpec book;
    book.sheets.push_back(skus);
    return book;
}

WorkbookSpec j7Pallets() {
    SheetSpec pallets(u"pallets");
    pallets.putTable({
        {u"ID", u"中文名称", u"Length/mm", u"Width/mm", u"Height/mm", u"MaxCargoWeight/kg"},
        {u"P1210", u"1210标准托盘", 1200, 1000, 1500, 1000},
        {u"EUR", u"欧标托盘", 1200, 800, 1500, 800},
        {u"P1111", u"1111方托盘", 1100, 1100, 1400, 1000},
    });
    pallets.width(1, 16);
    WorkbookSpec book;
    book.sheets.push_back(pallets);
    return book;
}
