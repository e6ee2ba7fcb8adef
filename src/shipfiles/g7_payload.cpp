/*
 * Reads and writes the JSON of a G7 shipment's data sheet: the container's master row in U2, and
 * one placement-list text per row from A4, with the number of lists in A3. The writers turn the
 * load's flat lists into version-2 JSON, ordered by the low z of each list's head. The readers
 * parse each text, choose the version-1 or version-2 placement reader by "v", and check every
 * number through whole, which throws G7PayloadError naming the key. The sheet readers catch that
 * error and throw it again with the cell put in front. CountTally keeps each article's counts
 * within 32 bits, within one placement and over all lists read, while version-2 reading interns
 * box types into the shared theTMaster.
 */
#include "shipfiles/g7_payload.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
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
// A3 holds the list count and the lists start at A4, so list i sits at row index 3 + i.
constexpr int32_t kCountRow = 2;
constexpr int32_t kFirstListRow = 3;

// Orientation codes run from 0 to 5.
constexpr uint32_t kLastOrientation = 5;

// Quotes a key for messages, e.g. text("jt") gives "jt" in double quotes.
std::string text(const char* key) { return "\"" + std::string(key) + "\""; }

// The whole number of a member in N's range. A boolean reads 0 or 1 and a
// value of another kind keeps the library's type error, as they always did;
// a number is taken when it is whole and N holds it, however the file
// spells it (7, 7.0, 7e0), and refused otherwise: a cast out of range is
// undefined, and a fraction would be cut without a word.
template <class N>
N whole(const json& object, const char* key) {
    const json& v = object.at(key);
    // A boolean, string or other kind goes to the library's own conversion, which gives 0 or 1 for
    // a boolean and throws its type error for a string.
    if (!v.is_number()) return v.get<N>();
    using Limits = std::numeric_limits<N>;
    if (v.is_number_float()) {
        // Below 2^digits, not up to the double of max(), which rounds up to it.
        const double d = v.get<double>();
        // For int16_t, digits is 15, so the bound is 32768: 32767.0 and -32768.0 pass, 32768.0 and
        // 1.5 are refused. For int64_t the bound 2^63 is exact, while double(INT64_MAX) would
        // round up to 2^63 and let an overflowing cast through.
        if (std::isfinite(d) && d == std::trunc(d) && d >= static_cast<double>(Limits::min()) &&
            d < std::ldexp(1.0, Limits::digits))
            return static_cast<N>(d);
    } else if (v.is_number_unsigned()) {
        // The library parses a non-negative integer such as 7 as unsigned, so most counts come
        // this way: 40000 is refused for int16_t, and 4294967295 passes for uint32_t.
        if (v.get<uint64_t>() <= static_cast<uint64_t>(Limits::max())) return v.get<N>();
    } else {
        // Only negative integers reach this branch. A uint32_t target has min 0, so any negative
        // value fails the first test. For int16_t, -40000 fails.
        const int64_t i = v.get<int64_t>();
        if (i >= static_cast<int64_t>(Limits::min()) &&
            (i < 0 || static_cast<uint64_t>(i) <= static_cast<uint64_t>(Limits::max())))
            return v.get<N>();
    }
    // E.g. "nx" (quoted) is 1.5, not a whole number from -32768 to 32767.
    throw G7PayloadError(text(key) + " is " + v.dump() + ", not a whole number from " +
                         std::to_string(Limits::min()) + " to " + std::to_string(Limits::max()));
}

// The counts of one article as they add up, what is added and what is taken
// away kept apart: while each side stays within 32 bits, so does every
// partial sum, in whatever order the counts are summed later.
struct CountTally {
    // The sum of the positive counts added so far.
    int64_t added = 0;
    // The sum of the negative counts added so far, zero or below.
    int64_t taken = 0;

    // Adds n; refuses it when a side passes 32 bits, naming the article by
    // quotedName().
    template <class Name>
    void add(int32_t n, const Name& quotedName) {
        (n < 0 ? taken : added) += n;
        // Every partial sum lies between taken and added, so it fits in int32. Example:
        // +2000000000 and -2000000000 both pass, but a second +2000000000 makes added 4000000000
        // and is refused, even though the net total would still fit.
        if (added > INT32_MAX)
            throw G7PayloadError("the counts of article " + quotedName() + " add up to " + std::to_string(added) +
                                 ", more than " + std::to_string(INT32_MAX));
        if (taken < INT32_MIN)
            throw G7PayloadError("the counts of article " + quotedName() + " add up to " + std::to_string(taken) +
                                 ", less than " + std::to_string(INT32_MIN));
    }
};

// Names an article by its master name in quotes. It is called only when a tally refuses, so the
// name is built only for the message.
std::string articleText(uint32_t ja) {
    return "\"" + wstrToUtf8(theArtMaster.at(static_cast<int32_t>(ja)).name) + "\"";
}

// The location of a refusal, put before its text: the cell of the JSON
// (columns from A, rows from 1).
[[noreturn]] void refuseAt(const char* column, int32_t row, const G7PayloadError& e) {
    // Turns the 0-based row into the sheet's 1-based row: column "U" with row index 1 gives "cell
    // U2: " before the original text.
    throw G7PayloadError("cell " + std::string(column) + std::to_string(row + 1) + ": " + e.what());
}

}  // namespace

// ---- Container JSON ----------------------------------------------------------

json g7ContainerRowToJson(const CtrRow& row) {
    // The library's default object keeps its keys sorted, so the dumped text has its keys in
    // ascending order whatever the order of assignment below.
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
    // Written as a boolean; the reader maps it back to 1 or 0.
    j["q"] = row.qSwitch != 0;
    return j;
}

CtrRow g7ContainerRowFromJson(const json& j) {
    CtrRow row;
    // A missing key gives an empty text; a present value that is not a string throws the library's
    // type error.
    const auto text = [&](const char* key) { return j.contains(key) ? utf8ToWStr(j.at(key).get<std::string>()) : WStr(); };
    // A present length outside Len's range throws G7PayloadError through whole; a missing one
    // takes the fallback.
    const auto len = [&](const char* key, Len fallback) { return j.contains(key) ? whole<Len>(j, key) : fallback; };
    row.id = text("id");
    row.shortName = text("name_cn");
    // A JSON holding only "id" gets that id as both its short and its full name.
    if (row.shortName.empty()) row.shortName = row.id;
    row.fullName = text("name_en");
    if (row.fullName.empty()) row.fullName = row.id;
    row.lz = whole<Len>(j, "lz");
    row.lx = whole<Len>(j, "lx");
    row.ly = whole<Len>(j, "ly");
    // A missing "vol" is computed as a 64-bit product: 12000 × 2350 × 2690 = 75858000000, which
    // would overflow 32 bits.
    row.vol = j.contains("vol") ? whole<int64_t>(j, "vol") : int64_t{row.lz} * row.lx * row.ly;
    row.dzNose = len("dzNose", 0);
    row.dxNose = len("dxNose", 0);
    row.dyNose = len("dyNose", 0);
    row.dzDoor = len("dzDoor", 0);
    // A missing door opening defaults to kCtrOpenDoor for both lxb and lyb.
    row.lxb = len("lxb", kCtrOpenDoor);
    row.lyb = len("lyb", kCtrOpenDoor);
    row.clearanceZ = len("clearanceZ", 0);
    row.clearanceX = len("clearanceX", 0);
    row.clearanceY = len("clearanceY", 0);
    // A missing weight limit becomes kCtrNoWeightLimit.
    row.wv = j.contains("wv") ? whole<int32_t>(j, "wv") : kCtrNoWeightLimit;
    // A missing "q" gives 0; a present value that is not a boolean throws the library's type
    // error.
    row.qSwitch = j.contains("q") && j.at("q").get<bool>() ? 1 : 0;
    return row;
}

std::optional<CtrRow> readG7ContainerRow(const Exl& book) {
    const WStr text = book.getText(kCtrRow, kCtrJsonCol);
    if (text.empty()) return std::nullopt;
    // The parse happens outside the try, so a syntax error passes to the caller as the library's
    // exception, with no cell prefix.
    const json j = json::parse(wstrToUtf8(text));
    try {
        return g7ContainerRowFromJson(j);
    } catch (const G7PayloadError& e) {
        // refuseAt never returns, so no value is needed after the catch.
        refuseAt("U", kCtrRow, e);
    }
}

// ---- Placement JSON, writing -------------------------------------------------

json cuboidToJson(const Cuboid& box) {
    return json{{"x0", box.x0}, {"z0", box.z0}, {"y0", box.y0}, {"x1", box.x1}, {"z1", box.z1}, {"y1", box.y1}};
}

// The size, weight and upright flag come from the type's key; the dorvek flag is read from the
// type itself.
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

// One object with name and units per map entry, in the map's order; the reader resolves the names
// back to articles within a tab.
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

// Writes the current kG7PlacementListVersion; the reader also accepts version 1.
WStr g7PlacementListToJson(const FlatItems& list) {
    json items = json::array();
    for (const FlatItem& item : list) items.push_back(g7PlacementToJson(item));
    const json root{{"v", kG7PlacementListVersion}, {"sa8s", std::move(items)}};
    return utf8ToWStr(root.dump());
}

// ---- Placement JSON, reading -------------------------------------------------

Cuboid cuboidFromJson(const json& j) {
    // Corners are read from y1 back to x0, so among several bad corners the first one read is the
    // one named.
    const int16_t y1 = whole<int16_t>(j, "y1");
    const int16_t z1 = whole<int16_t>(j, "z1");
    const int16_t x1 = whole<int16_t>(j, "x1");
    const int16_t y0 = whole<int16_t>(j, "y0");
    const int16_t z0 = whole<int16_t>(j, "z0");
    const int16_t x0 = whole<int16_t>(j, "x0");
    return Cuboid(x0, z0, y0, x1, z1, y1);
}

JnMap g7ArticleCountsFromJson(const json& list, int32_t tab) {
    JnMap counts;
    std::map<uint32_t, CountTally> tallies;
    for (const json& element : list) {
        // An element that is no object fails its "id" lookup (the library's
        // type error).
        const std::string name = element.at("id").get<std::string>();
        // The lookup is by name within the tab, so a name unknown there maps to no article.
        const int32_t ja = theArtMaster.findByNameInTab(utf8ToWStr(name), tab);
        // An unknown article is skipped before "ncp" is read, so its count is never checked, even
        // if it is invalid.
        if (ja < 0 || static_cast<size_t>(ja) >= theArtMaster.arts.size()) continue;
        const int32_t n = whole<int32_t>(element, "ncp");
        // The tally covers this one list. Its check runs before the map is updated, so the map
        // never holds a sum past 32 bits: "a" with 2000000000 twice throws on the second entry.
        tallies[static_cast<uint32_t>(ja)].add(n, [&name] { return "\"" + name + "\""; });
        counts[static_cast<uint32_t>(ja)] += n;
    }
    return counts;
}

namespace {

// The counts and orientation of a placement object, in the order the
// payload reader looks them up.
TPlacement placementCounts(const json& j) {
    TPlacement p;
    p.ny = whole<int16_t>(j, "ny");
    p.nz = whole<int16_t>(j, "nz");
    p.nx = whole<int16_t>(j, "nx");
    // whole<uint32_t> already refuses negative values, so only the upper bound is left to test
    // below.
    const uint32_t orientation = whole<uint32_t>(j, "orient");
    if (orientation > kLastOrientation)
        throw G7PayloadError(text("orient") + " is " + std::to_string(orientation) + ", not an orientation from 0 to " +
                             std::to_string(kLastOrientation));
    p.orientation = static_cast<uint8_t>(orientation);
    return p;
}

FlatItem placementItem(const json& j, TPlacement p, int32_t tab) {
    // "spc" is read before "mancp", so a bad corner is reported before any bad count.
    FlatItem item(makeTBox(cuboidFromJson(j.at("spc")), p));
    item.counts = g7ArticleCountsFromJson(j.at("mancp"), tab);
    return item;
}

}  // namespace

FlatItem g7PlacementFromJsonV2(const json& j, int32_t tab) {
    TPlacement p = placementCounts(j);
    const json& t = j.at("t");
    const bool upright = t.at("qu").get<bool>();
    const int32_t weight = whole<int32_t>(t, "wt");
    const int16_t h = whole<int16_t>(t, "h");
    const int16_t w = whole<int16_t>(t, "w");
    const int16_t l = whole<int16_t>(t, "l");
    // "qBaseDorVek" is optional; a missing one reads as false.
    const bool dorvek = t.contains("qBaseDorVek") && t.at("qBaseDorVek").get<bool>();
    // Equal keys intern to the same box type in the shared theTMaster, so every placement with the
    // same size, weight and upright flag shares one jt.
    p.jt = internTKey(tKeyOf(l, w, h, weight, upright));
    // The flag is only ever set here, never cleared: once one placement marks it, the shared type
    // keeps it for every placement that uses it.
    if (dorvek) theTMaster.at(p.jt).qBaseDorVek = 1;
    return placementItem(j, p, tab);
}

FlatItem g7PlacementFromJsonV1(const json& j, int32_t tab) {
    TPlacement p = placementCounts(j);
    const int32_t jt = whole<int32_t>(j, "jt");
    const size_t types = theTMaster.size();
    // The message changes when theTMaster is empty, because the range from 0 to types - 1 would
    // not exist.
    if (jt < 0 || static_cast<size_t>(jt) >= types)
        throw G7PayloadError(text("jt") + " is " + std::to_string(jt) + ", " +
                             (types == 0 ? std::string("and the account has no box types")
                                         : "not one of the account's box types 0 to " + std::to_string(types - 1)));
    p.jt = static_cast<uint32_t>(jt);
    return placementItem(j, p, tab);
}

FlatItems g7PlacementListFromJson(const WStr& text, int32_t tab) {
    const json root = json::parse(wstrToUtf8(text));
    // Read through whole, so "v":2.0 counts as version 2.
    const int64_t version = whole<int64_t>(root, "v");
    // A std::runtime_error rather than a G7PayloadError, so the sheet reader passes it on without
    // a cell prefix.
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
    // A NaN or infinite A3 gives zero lists. Rounding -0.4 gives 0, which is accepted; rounding
    // -0.6 gives -1, which throws below.
    const int64_t n = std::isfinite(count) ? static_cast<int64_t>(std::llround(count)) : 0;
    if (n < 0) throw std::runtime_error(kG7InvalidListCountText + std::to_string(n));
    // Never more room than the sheet has filled rows: a larger count fails
    // at its first empty row anyway.
    int64_t filled = 0;
    while (filled < n && !book.isEmpty(kFirstListRow + static_cast<int32_t>(filled), 0)) ++filled;
    FlatLists lists;
    lists.reserve(static_cast<size_t>(filled));
    // The load's requests add every placement's counts up per article.
    std::map<uint32_t, CountTally> load;
    // The loop still runs to n; an empty row's text then fails to parse, with the library's
    // exception and no prefix.
    for (int64_t i = 0; i < n; ++i) {
        const int32_t row = kFirstListRow + static_cast<int32_t>(i);
        const WStr text = book.getText(row, 0);
        try {
            lists.push_back(g7PlacementListFromJson(text, tab));
            // The list is pushed before its counts are tallied into the whole load. If the tally
            // throws, the exception leaves the function and the partly built result is dropped.
            for (const FlatItem& item : lists.back())
                for (const auto& [ja, units] : item.counts) load[ja].add(units, [ja = ja] { return articleText(ja); });
        } catch (const G7PayloadError& e) {
            refuseAt("A", row, e);
        }
    }
    return lists;
}

// The lists are ignored; D1 always reads yes.
bool flatListsHasLoad(const FlatLists&) { return true; }

// ---- The data sheet ----------------------------------------------------------

FlatLists g7ListsForSave(const FlatLists& lists) {
    // Lists without boxes are dropped, so A3 and the rows written match only the lists that hold a
    // box.
    std::vector<std::pair<int16_t, const FlatItems*>> keyed;
    for (const FlatItems& list : lists)
        if (!flatItemsNoBoxes(list)) keyed.emplace_back(flatItemsHead(list).z0, &list);
    // The stable sort keeps equal heights in load order: heads at z0 300, 0 and 300 are written as
    // the second, the first, then the third list.
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    FlatLists out;
    out.reserve(keyed.size());
    for (const auto& k : keyed) out.push_back(*k.second);
    return out;
}

void writeG7DataSheet(Exl& book, const Shipment& shipment) {
    const CtrLoad& load = shipment.load;
    // The sheet name follows the UI language, matching the candidate names the opener looks for.
    book.selectSheet(theAccountProfile.chineseUi ? u"数据" : u"data");
    book.setText(0, 0, WStr(kG7ShipmentTag));
    book.setUInt(0, 1, kG7DataSheetVersion);
    book.setText(0, 2, shipment.name());
    book.setYesNo(0, 3, flatListsHasLoad(load.flatLists));
    // The container instance goes into row index 1 (sheet row 2), the same row whose column U
    // takes the JSON below.
    load.ctr.write(book, kCtrRow);
    const int32_t jRow = load.ctr.spec().jRow;
    // U2 is written only when the instance's master row index lies within theCtrMaster.
    if (jRow >= 0 && static_cast<uint32_t>(jRow) < theCtrMaster.count)
        book.setText(kCtrRow, kCtrJsonCol, utf8ToWStr(g7ContainerRowToJson(theCtrMaster.row(jRow)).dump()));
    const FlatLists lists = g7ListsForSave(load.flatLists);
    // The count comes from the filtered lists, so it always equals the number of rows written from
    // A4.
    book.setInt(kCountRow, 0, static_cast<int32_t>(lists.size()));
    for (size_t i = 0; i < lists.size(); ++i)
        book.setText(kFirstListRow + static_cast<int32_t>(i), 0, g7PlacementListToJson(lists[i]));
}
