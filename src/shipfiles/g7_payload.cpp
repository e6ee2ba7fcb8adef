#include "shipfiles/g7_payload.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>
#include <utility>

#include "config/account_profile.h"
#include "core/text.h"
#include "masters/art_master.h"
#include "masters/ctr_master.h"
#include "masters/ctr_spec.h"
#include "shipfiles/file_data_tags.h"
#include "shipment/shipment.h"
#include "solver/recipes/box_type.h"
#include "workbook/exl.h"

using nlohmann::json;

namespace {

// Sheet cells (0-based).
constexpr int32_t kCtrRow = 1;
constexpr int32_t kCtrJsonCol = 20;  // U
constexpr int32_t kCountRow = 2;
constexpr int32_t kFirstListRow = 3;

// The number of a member read as the library converts it: the low bits of
// an integer, 0 or 1 of a boolean, a float truncated toward zero.
template <class N>
N num(const json& object, const char* key) {
    return object.at(key).get<N>();
}

}  // namespace

// ---- Container JSON ----------------------------------------------------------

json g7ContainerRowToJson(const CtrRow& row) {
    json j = json::object();
    j["id"] = wstrToUtf8(row.id);
    j["name_cn"] = wstrToUtf8(row.shortName);
    j["name_en"] = wstrToUtf8(row.fullName);
    j["lz"] = row.lz;
    j["lx"] = row.lx;
    j["ly"] = row.ly;
    j["vol"] = row.vol;
    j["dzNose"] = row.dzNose;
    j["dxNose"] = row.dxNose;
    j["dyNose"] = row.dyNose;
    j["dzDoor"] = row.dzDoor;
    j["lxb"] = row.lxb;
    j["lyb"] = row.lyb;
    j["clearanceZ"] = row.clearanceZ;
    j["clearanceX"] = row.clearanceX;
    j["clearanceY"] = row.clearanceY;
    j["wv"] = row.wv;
    j["q"] = row.qSwitch != 0;
    return j;
}

CtrRow g7ContainerRowFromJson(const json& j) {
    CtrRow row;
    const auto text = [&](const char* key) { return j.contains(key) ? utf8ToWStr(j.at(key).get<std::string>()) : WStr(); };
    const auto len = [&](const char* key, Len fallback) { return j.contains(key) ? num<Len>(j, key) : fallback; };
    row.id = text("id");
    row.shortName = text("name_cn");
    if (row.shortName.empty()) row.shortName = row.id;
    row.fullName = text("name_en");
    if (row.fullName.empty()) row.fullName = row.id;
    row.lz = num<Len>(j, "lz");
    row.lx = num<Len>(j, "lx");
    row.ly = num<Len>(j, "ly");
    row.vol = j.contains("vol") ? num<int64_t>(j, "vol") : int64_t{row.lz} * row.lx * row.ly;
    row.dzNose = len("dzNose", 0);
    row.dxNose = len("dxNose", 0);
    row.dyNose = len("dyNose", 0);
    row.dzDoor = len("dzDoor", 0);
    row.lxb = len("lxb", kCtrOpenDoor);
    row.lyb = len("lyb", kCtrOpenDoor);
    row.clearanceZ = len("clearanceZ", 0);
    row.clearanceX = len("clearanceX", 0);
    row.clearanceY = len("clearanceY", 0);
    row.wv = j.contains("wv") ? num<int32_t>(j, "wv") : kCtrNoWeightLimit;
    row.qSwitch = j.contains("q") && j.at("q").get<bool>() ? 1 : 0;
    return row;
}

std::optional<CtrRow> readG7ContainerRow(const Exl& book) {
    const WStr text = book.getText(kCtrRow, kCtrJsonCol);
    if (text.empty()) return std::nullopt;
    return g7ContainerRowFromJson(json::parse(wstrToUtf8(text)));
}

// ---- Placement JSON, writing -------------------------------------------------

json cuboidToJson(const Cuboid& box) {
    return json{{"x0", box.x0}, {"z0", box.z0}, {"y0", box.y0}, {"x1", box.x1}, {"z1", box.z1}, {"y1", box.y1}};
}

json g7BoxTypeToJson(uint32_t jt) {
    const T& t = theTMaster.at(jt);
    const TKey key = tKeyOfT(t);
    return json{{"l", key.l},
                {"w", key.w},
                {"h", key.h},
                {"wt", key.weight},
                {"qu", key.uprightOnly != 0},
                {"qBaseDorVek", t.qBaseDorVek != 0}};
}

json g7ArticleCountsToJson(const JnMap& counts) {
    json list = json::array();
    for (const auto& [ja, n] : counts)
        list.push_back(json{{"id", wstrToUtf8(theArtMaster.at(static_cast<int32_t>(ja)).name)}, {"ncp", n}});
    return list;
}

json g7PlacementToJson(const FlatItem& item) {
    const TPlacement& p = item.box.placement;
    return json{{"spc", cuboidToJson(item.box.box)},
                {"t", g7BoxTypeToJson(p.jt)},
                {"orient", static_cast<uint32_t>(p.orientation)},
                {"nx", p.nx},
                {"nz", p.nz},
                {"ny", p.ny},
                {"mancp", g7ArticleCountsToJson(item.counts)}};
}

WStr g7PlacementListToJson(const FlatItems& list) {
    json items = json::array();
    for (const FlatItem& item : list) items.push_back(g7PlacementToJson(item));
    const json root{{"v", kG7PlacementListVersion}, {"sa8s", std::move(items)}};
    return utf8ToWStr(root.dump());
}

// ---- Placement JSON, reading -------------------------------------------------

Cuboid cuboidFromJson(const json& j) {
    const int16_t y1 = num<int16_t>(j, "y1");
    const int16_t z1 = num<int16_t>(j, "z1");
    const int16_t x1 = num<int16_t>(j, "x1");
    const int16_t y0 = num<int16_t>(j, "y0");
    const int16_t z0 = num<int16_t>(j, "z0");
    const int16_t x0 = num<int16_t>(j, "x0");
    return Cuboid(x0, z0, y0, x1, z1, y1);
}

JnMap g7ArticleCountsFromJson(const json& list, int32_t tab) {
    JnMap counts;
    for (const json& element : list) {
        // An element that is no object fails its "id" lookup (the library's
        // type error).
        const std::string name = element.at("id").get<std::string>();
        const int32_t ja = theArtMaster.findByNameInTab(utf8ToWStr(name), tab);
        if (ja < 0 || static_cast<size_t>(ja) >= theArtMaster.arts.size()) continue;
        counts[static_cast<uint32_t>(ja)] += num<int32_t>(element, "ncp");
    }
    return counts;
}

namespace {

// The counts and orientation of a placement object, in the order the
// payload reader looks them up.
TPlacement placementCounts(const json& j) {
    TPlacement p;
    p.ny = num<int16_t>(j, "ny");
    p.nz = num<int16_t>(j, "nz");
    p.nx = num<int16_t>(j, "nx");
    p.orientation = static_cast<uint8_t>(num<uint32_t>(j, "orient"));
    return p;
}

FlatItem placementItem(const json& j, TPlacement p, int32_t tab) {
    FlatItem item(makeTBox(cuboidFromJson(j.at("spc")), p));
    item.counts = g7ArticleCountsFromJson(j.at("mancp"), tab);
    return item;
}

}  // namespace

FlatItem g7PlacementFromJsonV2(const json& j, int32_t tab) {
    TPlacement p = placementCounts(j);
    const json& t = j.at("t");
    const bool upright = t.at("qu").get<bool>();
    const int32_t weight = num<int32_t>(t, "wt");
    const int16_t h = num<int16_t>(t, "h");
    const int16_t w = num<int16_t>(t, "w");
    const int16_t l = num<int16_t>(t, "l");
    const bool dorvek = t.contains("qBaseDorVek") && t.at("qBaseDorVek").get<bool>();
    p.jt = internTKey(tKeyOf(l, w, h, weight, upright));
    if (dorvek) theTMaster.at(p.jt).qBaseDorVek = 1;
    return placementItem(j, p, tab);
}

FlatItem g7PlacementFromJsonV1(const json& j, int32_t tab) {
    TPlacement p = placementCounts(j);
    p.jt = static_cast<uint32_t>(num<int32_t>(j, "jt"));
    return placementItem(j, p, tab);
}

FlatItems g7PlacementListFromJson(const WStr& text, int32_t tab) {
    const json root = json::parse(wstrToUtf8(text));
    const int64_t version = num<int64_t>(root, "v");
    if (version != 1 && version != 2)
        throw std::runtime_error(kG7UnsupportedVersionText + std::to_string(version));
    FlatItems items;
    for (const json& element : root.at("sa8s"))
        items.push_back(version == 1 ? g7PlacementFromJsonV1(element, tab) : g7PlacementFromJsonV2(element, tab));
    return items;
}

FlatLists readG7PlacementLists(const Exl& book, int32_t tab) {
    // Rounded half away from zero, so that a negative count stays negative.
    const double count = book.getNumber(kCountRow, 0);
    const int64_t n = std::isfinite(count) ? static_cast<int64_t>(std::llround(count)) : 0;
    if (n < 0) throw std::runtime_error(kG7InvalidListCountText + std::to_string(n));
    // Never more room than the sheet has filled rows: a larger count fails
    // at its first empty row anyway.
    int64_t filled = 0;
    while (filled < n && !book.isEmpty(kFirstListRow + static_cast<int32_t>(filled), 0)) ++filled;
    FlatLists lists;
    lists.reserve(static_cast<size_t>(filled));
    for (int64_t i = 0; i < n; ++i)
        lists.push_back(g7PlacementListFromJson(book.getText(kFirstListRow + static_cast<int32_t>(i), 0), tab));
    return lists;
}

bool flatListsHasLoad(const FlatLists&) { return true; }

// ---- The data sheet ----------------------------------------------------------

FlatLists g7ListsForSave(const FlatLists& lists) {
    std::vector<std::pair<int16_t, const FlatItems*>> keyed;
    for (const FlatItems& list : lists)
        if (!flatItemsNoBoxes(list)) keyed.emplace_back(flatItemsHead(list).z0, &list);
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    FlatLists out;
    out.reserve(keyed.size());
    for (const auto& k : keyed) out.push_back(*k.second);
    return out;
}

void writeG7DataSheet(Exl& book, const Shipment& shipment) {
    const CtrLoad& load = shipment.load;
    book.selectSheet(theAccountProfile.chineseUi ? u"数据" : u"data");
    book.setText(0, 0, WStr(kG7ShipmentTag));
    book.setUInt(0, 1, kG7DataSheetVersion);
    book.setText(0, 2, shipment.name());
    book.setYesNo(0, 3, flatListsHasLoad(load.flatLists));
    load.ctr.write(book, kCtrRow);
    const int32_t jRow = load.ctr.spec().jRow;
    if (jRow >= 0 && static_cast<uint32_t>(jRow) < theCtrMaster.count)
        book.setText(kCtrRow, kCtrJsonCol, utf8ToWStr(g7ContainerRowToJson(theCtrMaster.row(jRow)).dump()));
    const FlatLists lists = g7ListsForSave(load.flatLists);
    book.setInt(kCountRow, 0, static_cast<int32_t>(lists.size()));
    for (size_t i = 0; i < lists.size(); ++i)
        book.setText(kFirstListRow + static_cast<int32_t>(i), 0, g7PlacementListToJson(lists[i]));
}
