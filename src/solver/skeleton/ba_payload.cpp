/*
 * Converts block maps to and from rows of a workbook sheet. Writing puts a header row first, then
 * either one JSON payload row per block (format 1) or two legacy rows per block. Reading picks the
 * reader from the header's format cell. The payload reader walks the JSON tree recursively,
 * interning each element in the memos and taking unit texts through one shared cursor, then builds
 * the block's layout and footprint. Errors inside a row are raised as BaMapRowError by refuse and
 * raised again with the row named, so a map is returned only when every row was read.
 */
#include "solver/skeleton/ba_payload.h"

#include <cstdint>
#include <cstdlib>
#include <limits>

#include "core/nesting_depth.h"
#include "core/text.h"
#include "solver/blocks/b_memo.h"
#include "solver/stacks/d_master.h"
#include "solver/stacks/e8_memo.h"
#include "solver/stacks/ep_memo.h"
#include "solver/stacks/eq_memo.h"
#include "workbook/exl.h"

using nlohmann::json;

namespace {

// The largest value 9 bits hold (2^9 − 1); readBaNode checks each of nl, nw and nh against it.
constexpr int32_t kMaxGridCount = 511;  // an E8 count has 9 bits

// Every refusal raises BaMapRowError, so the row readers can catch it and add the row to the
// message.
[[noreturn]] void refuse(const std::string& what) { throw BaMapRowError(what); }

// Row 12 gives "BaMap row 12: ", which goes in front of the reason.
std::string rowText(int32_t row) { return "BaMap row " + std::to_string(row) + ": "; }

// The integer member key of j. A value that is no number keeps the JSON
// library's type error; a number that is no whole number or lies outside
// Int's range is refused rather than cast (a cast out of range is undefined).
template <class Int>
Int getWhole(const json& j, const char* key) {
    const json& v = j.at(key);
    if (!v.is_number()) return v.get<Int>();
    // A floating number matches neither branch below, so 3.0 or 2.5 is refused even when whole.
    bool inRange = false;
    if (v.is_number_unsigned()) {
        inRange = v.get<uint64_t>() <= static_cast<uint64_t>(std::numeric_limits<Int>::max());
    } else if (v.is_number_integer()) {
        const int64_t i = v.get<int64_t>();
        // The i < 0 test keeps a negative value from being compared through an unsigned cast: for
        // int16_t, -5 passes (-5 ≥ -32768), while 40000 fails the upper bound.
        inRange = i >= static_cast<int64_t>(std::numeric_limits<Int>::min()) &&
                  (i < 0 || static_cast<uint64_t>(i) <= static_cast<uint64_t>(std::numeric_limits<Int>::max()));
    }
    if (!inRange)
        refuse("\"" + std::string(key) + "\" is " + v.dump() + ", not a whole number from " +
               std::to_string(std::numeric_limits<Int>::min()) + " to " +
               std::to_string(std::numeric_limits<Int>::max()));
    return v.get<Int>();
}

int16_t get16(const json& j, const char* key) { return getWhole<int16_t>(j, key); }

// The base stack the B of a payload stands on: an empty list is a block
// without base.
uint32_t internBase(const std::vector<Jje>& elements) {
    if (elements.empty()) return theBMemo.intern(B());
    return theBMemo.intern(B(theEpMemo.intern(elements)));
}

// The layout of jb holding the units read, refused when their number is not
// the B's.
BLayout layoutWith(uint32_t jb, std::vector<Ua> uas) {
    // BLayout(jb) gives the B's own unit count, so 4 texts for a 6-unit block are refused before
    // the texts replace the blank units.
    BLayout layout(jb);
    if (layout.uas.size() != uas.size())
        refuse(std::to_string(uas.size()) + " unit texts for a block of " + std::to_string(layout.uas.size()) +
               " units");
    layout.uas = std::move(uas);
    return layout;
}

// The orientation nearest to the rectangle's size (least |dx| + |dz|, the
// first on a tie); without entries the lowest the D allows, else 0.
uint8_t nearestOrient(const D& d, Xz size) {
    // A D without footprint entries: take the first of the six orientations its mask allows.
    if (d.fpList.empty()) {
        for (uint8_t o = 0; o < 6; ++o)
            if (d.orients.has(o)) return o;
        return 0;
    }
    uint8_t best = d.fpList.front().orient;
    // -1 marks "no gap yet"; the strict < keeps the earlier entry on a tie, so with entries
    // (10,20) and (20,10) the size (12,20) gets gaps 2 and 18 and picks the first.
    int32_t bestGap = -1;
    for (const FootprintItem& item : d.fpList) {
        const int32_t gap = std::abs(item.extent.x - size.x) + std::abs(item.extent.z - size.z);
        if (bestGap < 0 || gap < bestGap) {
            bestGap = gap;
            best = item.orient;
        }
    }
    return best;
}

bool sizeMatchesSomeEntry(const D& d, Xz size) {
    for (const FootprintItem& item : d.fpList)
        if (item.extent == size) return true;
    return false;
}

}  // namespace

// ---- Writing ---------------------------------------------------------------

json baDvJson(const DvFootprint& f) {
    // "y0" is written from pos.y; readDvFootprint reads it back under that key.
    return json{{"orient", f.orient}, {"x0", f.pos.x0}, {"x1", f.pos.x1}, {"y0", f.pos.y},
                {"z0", f.pos.z0},     {"z1", f.pos.z1}};
}

json baNodeJson(Jje e) {
    const uint32_t index = jjeIndex(e);
    switch (jjeKind(e)) {
    case kJjeUe:
        return json{{"t", "Ue"}};
    case kJjeE8: {
        const E8& e8 = theE8Memo.at(index);
        // Bits 1 and 2 of the unit's D orientation mask become "lwh" and "wlh"; readBaNode
        // rebuilds them as lwh + 2·wlh.
        const uint8_t orients = theDMaster.get(static_cast<uint32_t>(e8.u.jd)).orients.bits;
        return json{{"t", "E8"},
                    {"nl", e8.nlwh.nL()},
                    {"nw", e8.nlwh.nW()},
                    {"nh", e8.nlwh.nH()},
                    {"lwh", (orients & 1) != 0},
                    {"wlh", (orients & 2) != 0}};
    }
    case kJjeEp: {
        json kids = json::array();
        for (Jje k : theEpMemo.at(index).elements) kids.push_back(baNodeJson(k));
        return json{{"t", "Ep"}, {"kids", std::move(kids)}};
    }
    // Any kind other than Ue, E8 and Ep is written as an Eq.
    default: {
        json members = json::array();
        for (const EqMember& m : theEqMemo.at(index).members)
            members.push_back(json{{"x", m.x()},
                                   {"z", m.z()},
                                   {"o", static_cast<uint32_t>(m.pos >> 30)},
                                   {"node", baNodeJson(m.jje)}});
        return json{{"t", "Eq"}, {"members", std::move(members)}};
    }
    }
}

// The root is always written as an Ep, with no kids for a block without base, so reading it back
// gives an empty base list and internBase yields B().
json baRootJson(const B& b) {
    json kids = json::array();
    if (b.hasBase())
        for (Jje e : theEpMemo.at(b.jep).elements) kids.push_back(baNodeJson(e));
    return json{{"t", "Ep"}, {"kids", std::move(kids)}};
}

WStr baPayloadV1(const Ba& ba, const OrderRowMap& rowMap, const CtrLoad* load) {
    json uas = json::array();
    // Texts follow the layout's unit order, which is the order readBaNode takes them in while
    // walking the tree.
    for (const Ua& ua : ba.layout.uas) uas.push_back(wstrToUtf8(ua.payloadText(rowMap, load)));
    const json payload{{"v", 1}, {"dv", baDvJson(ba.footprint)}, {"root", baRootJson(ba.b())}, {"uas", std::move(uas)}};
    return utf8ToWStr(payload.dump());
}

void writeBaMapLegacy(Exl& sheet, int32_t row, int32_t c, const BaMap& map, const OrderRowMap& rowMap) {
    for (const auto& [id, ba] : map) {
        std::vector<WStr> texts;
        // Only units whose place has a valid path and an index are written, all into one stack;
        // the loop stops at the shorter of units and places.
        for (size_t i = 0; i < ba.layout.uas.size() && i < ba.layout.places.size(); ++i) {
            const UaPlace& place = ba.layout.places[i];
            if (place.jpath.qValid() && place.index != -1) texts.push_back(ba.layout.uas[i].payloadText(rowMap));
        }
        ba.cPos().writeCells(sheet, row, c);
        // A stack count of 1 in column c + 5, where readBaMapLegacy looks for it first.
        sheet.setInt(row, c + 5, 1);
        sheet.setInt(row + 1, c + 1, static_cast<int32_t>(texts.size()));
        for (size_t j = 0; j < texts.size(); ++j) sheet.setText(row + 1, c + 2 + static_cast<int32_t>(j), texts[j]);
        // Each block takes two rows: the block row and its single stack row.
        row += 2;
    }
}

void writeBaMapAs(Exl& sheet, int32_t r, int32_t c, const BaMap& map, const OrderRowMap& rowMap, uint32_t f,
                  const CtrLoad* load) {
    sheet.setInt(r, c, static_cast<int32_t>(map.size()));
    sheet.setUInt(r, c + 4, f);
    // Only format 1 writes payloads; any other code writes legacy rows from r + 1, with the code
    // itself still stored in the header.
    if (f != kBaMapFormatV1) {
        writeBaMapLegacy(sheet, r + 1, c, map, rowMap);
        return;
    }
    int32_t row = r + 1;
    // One payload row per block, in ascending id order.
    for (const auto& [id, ba] : map) sheet.setText(row++, c, baPayloadV1(ba, rowMap, load));
}

void writeBaMap(Exl& sheet, int32_t r, int32_t c, const BaMap& map, const OrderRowMap& rowMap, const CtrLoad* load) {
    writeBaMapAs(sheet, r, c, map, rowMap, kBaMapFormatV1, load);
}

// ---- Reading ---------------------------------------------------------------

std::vector<Ua> readBaUas(const json& payload, int32_t tab) {
    std::vector<Ua> uas;
    for (const json& text : payload.at("uas")) uas.push_back(Ua::fromText(utf8ToWStr(text.get<std::string>()), tab));
    return uas;
}

// The cursor is shared across the whole walk: each Ue takes the next text, and an E8 takes
// nl·nw·nh texts, the first of which names the grid's unit.
Jje readBaNode(const json& node, const std::vector<Ua>& uas, size_t& cursor, int32_t depth) {
    // Stacks nest a few levels in any block the solver builds; a deeper tree
    // is refused before its walk (and every later walk of the block) could run
    // the stack out.
    if (depth > kMaxNestingDepth)
        refuse("elements nest deeper than " + std::to_string(kMaxNestingDepth) + " levels");
    const std::string t = node.at("t").get<std::string>();
    if (t == "Ue") {
        if (cursor >= uas.size()) refuse("more units in the tree than unit texts");
        return makeJje(kJjeUe, uas[cursor++].jue);
    }
    if (t == "E8") {
        // Read in this order, so of several missing counts the error names "nh" first.
        const int16_t nh = get16(node, "nh"), nw = get16(node, "nw"), nl = get16(node, "nl");
        for (int16_t count : {nl, nw, nh})
            if (count < 1 || count > kMaxGridCount)
                refuse("grid count " + std::to_string(count) + " outside 1..511");
        const Nlwh n(static_cast<uint32_t>(nl), static_cast<uint32_t>(nw), static_cast<uint32_t>(nh));
        // With nl 2, nw 3, nh 1 the grid needs 6 texts; at cursor 4 with 8 texts, 4 + 6 > 8 is
        // refused.
        if (cursor + static_cast<size_t>(n.count()) > uas.size()) refuse("more units in the tree than unit texts");
        const uint32_t jue = uas[cursor].jue;
        cursor += static_cast<size_t>(n.count());
        const bool lwh = node.at("lwh").get<bool>();
        const bool wlh = node.at("wlh").get<bool>();
        // The intern's out_of_range becomes a row error, so the row is named.
        try {
            return makeJje(kJjeE8, theE8Memo.intern(jue, n, static_cast<uint8_t>((lwh ? 1 : 0) + 2 * (wlh ? 1 : 0))));
        } catch (const std::out_of_range& e) {
            // A grid larger than any floor (DMaster::gridOf) names its row.
            refuse(e.what());
        }
    }
    if (t == "Ep") {
        std::vector<Jje> elements;
        // Each kid is one level deeper; the depth check at the top bounds the recursion.
        for (const json& kid : node.at("kids")) elements.push_back(readBaNode(kid, uas, cursor, depth + 1));
        // An element has a footprint: a stack of nothing has none.
        if (elements.empty()) refuse("a stack without elements");
        return makeJje(kJjeEp, theEpMemo.intern(elements));
    }
    if (t == "Eq") {
        std::vector<EqMember> members;
        for (const json& m : node.at("members")) {
            const Jje e = readBaNode(m.at("node"), uas, cursor, depth + 1);
            const uint32_t o = getWhole<uint32_t>(m, "o");
            const int16_t z = get16(m, "z"), x = get16(m, "x");
            // x keeps its low 14 bits, z is placed from bit 14 and masked to bit 29, and o from
            // bit 30: x 5, z 3, o 1 give 5 + 49152 + 1073741824 = 1073790981.
            const uint32_t word = (static_cast<uint32_t>(x) & 0x3FFFu) |
                                  ((static_cast<uint32_t>(z) << 14) & 0x3FFFFFFFu) | (o << 30);
            members.push_back(EqMember{word, e});
        }
        if (members.empty()) refuse("a layer without members");
        return makeJje(kJjeEq, theEqMemo.intern(members));
    }
    // refuse never returns, so nothing needs to follow.
    refuse("unknown element kind \"" + t + "\"");
}

DvFootprint readDvFootprint(const json& payload, uint32_t jd) {
    const json& dv = payload.at("dv");
    // Read in this order, so that of several missing members the error
    // names "z1" first, then "x1", "z0", "x0" and "y0".
    const int16_t z1 = get16(dv, "z1");
    const int16_t x1 = get16(dv, "x1");
    const int16_t z0 = get16(dv, "z0");
    const int16_t x0 = get16(dv, "x0");
    const int16_t y0 = get16(dv, "y0");
    const Rect4 rect(x0, z0, x1, z1);
    // When the rectangle's size equals an entry of the D, the footprint is derived from the
    // rectangle and "orient" is never read; otherwise the written orientation is used at (x0, z0,
    // y0), and x1, z1 serve only to measure the size.
    if (sizeMatchesSomeEntry(theDMaster.get(jd), Xz(x1 - x0, z1 - z0))) return DvFootprint::fromRect(jd, rect, y0);
    const uint8_t orient = static_cast<uint8_t>(getWhole<int32_t>(dv, "orient"));
    return DvFootprint(jd, orient, Xzy(x0, z0, y0));
}

Ba baFromPayloadV1(const json& payload, int32_t tab) {
    // The units are read first, since the tree's nodes take their unit entries from them.
    std::vector<Ua> uas = readBaUas(payload, tab);
    const json& root = payload.at("root");
    if (root.at("t").get<std::string>() != "Ep") refuse("the root element is not a stack");
    size_t cursor = 0;
    std::vector<Jje> base;
    // The root's kids are read at depth 1, so nesting is counted from there.
    for (const json& kid : root.at("kids")) base.push_back(readBaNode(kid, uas, cursor, 1));
    // Every text must be consumed: 5 texts for a tree of 4 units are refused.
    if (cursor != uas.size())
        refuse(std::to_string(uas.size()) + " unit texts for a tree of " + std::to_string(cursor) + " units");
    const uint32_t jb = internBase(base);
    Ba ba;
    ba.layout = layoutWith(jb, std::move(uas));
    ba.jb = jb;
    const B& b = theBMemo.at(jb);
    if (b.hasBase()) {
        ba.footprint = readDvFootprint(payload, b.jdBase);
    } else {
        // A block without base has no footprint type: its place is kept as written.
        const json& dv = payload.at("dv");
        // Without base, "orient" may be missing (0 then), and the place is taken from all five
        // corner values.
        const int32_t orient = dv.contains("orient") ? getWhole<int32_t>(dv, "orient") : 0;
        ba.footprint = DvFootprint(0xFFFFFFFFu, static_cast<uint8_t>(orient),
                                   BlockPos{get16(dv, "x0"), get16(dv, "z0"), get16(dv, "x1"), get16(dv, "z1"),
                                            get16(dv, "y0")});
    }
    return ba;
}

BaMap readBaMapV1(const Exl& sheet, int32_t firstRow, int32_t n, int32_t tab) {
    // The block count sits in the header row, one above the first payload row.
    if (n < 0) refuse(rowText(firstRow - 1) + "negative block count " + std::to_string(n));
    BaMap map;
    for (int32_t i = 0; i < n; ++i) {
        const int32_t row = firstRow + i;
        // A parse error here is the JSON library's own exception; it is not caught below, so it
        // carries no row number.
        const json payload = json::parse(wstrToUtf8(sheet.getText(row, 0)), nullptr, true, false);
        try {
            // Each block read gets a fresh id from baMapInsert; the map is local, so on any error
            // the caller receives nothing.
            baMapInsert(map, baFromPayloadV1(payload, tab));
        } catch (const BaMapRowError& e) {
            refuse(rowText(row) + e.what());
        }
    }
    return map;
}

BaMap readBaMapLegacy(const Exl& sheet, int32_t row, int32_t n, int32_t tab) {
    if (n < 0) refuse(rowText(row - 1) + "negative block count " + std::to_string(n));
    BaMap map;
    for (int32_t i = 0; i < n; ++i) {
        const int32_t blockRow = row;
        const BlockPos pos = BlockPos::readCells(sheet, row, 0);
        // When column 5 ends the data (a block row without y), the stack count is read from column
        // 4.
        const int32_t k = sheet.isEnd(row, 5) ? sheet.getInt(row, 4) : sheet.getInt(row, 5);
        ++row;
        if (k < 1 || k > 3) refuse(rowText(blockRow) + "stack count " + std::to_string(k) + " is not 1, 2 or 3");
        std::vector<Ua> uas;
        std::vector<std::vector<Jje>> stacks;
        for (int32_t s = 0; s < k; ++s, ++row) {
            // The count as the file gives it (1e10 reads as 10000000000), so
            // that the refusal below names it.
            const int64_t m = sheet.getInt64(row, 1);
            if (m < 1) refuse(rowText(row) + "a stack of " + std::to_string(m) + " units");
            std::vector<Jje> elements;
            // Unit texts occupy columns 2 to m + 1; when m is 3 and column 4 is empty, the row
            // "announces 3 units and holds 2".
            for (int64_t j = 2; j < m + 2; ++j) {
                const auto col = static_cast<int32_t>(j);
                // The INT32_MAX test comes before using the column, so a huge count is refused
                // rather than cast.
                if (j > INT32_MAX || sheet.isEnd(row, col))
                    refuse(rowText(row) + "announces " + std::to_string(m) + " units and holds " +
                           std::to_string(j - 2));
                // The units of all stacks go into one list in stack order, the order the layout
                // expects.
                uas.push_back(Ua::fromText(sheet.getText(row, col), tab));
                elements.push_back(makeJje(kJjeUe, uas.back().jue));
            }
            stacks.push_back(std::move(elements));
        }
        uint32_t jb = 0;
        try {
            // Three stacks: the first is the base and the other two stand on it at Corner{0, 2}; a
            // pairing that does not fit gives no B.
            if (k == 3) {
                const std::optional<B> b = B::withTopEqPair(theEpMemo.intern(stacks[0]), theEpMemo.intern(stacks[1]),
                                                            theEpMemo.intern(stacks[2]), Corner{0, 2});
                if (!b) refuse("the two top stacks do not fit on the base");
                jb = theBMemo.intern(*b);
            } else {
                // One or two stacks become one Ep, with the second stack's units after the
                // first's.
                std::vector<Jje> all = stacks[0];
                if (k == 2) all.insert(all.end(), stacks[1].begin(), stacks[1].end());
                jb = internBase(all);
            }
            Ba ba;
            ba.layout = layoutWith(jb, std::move(uas));
            ba.jb = jb;
            const uint32_t jd = theBMemo.at(jb).jdBase;
            const D& d = theDMaster.get(jd);
            const Xz size(pos.x1 - pos.x0, pos.z1 - pos.z0);
            // An exact size match keeps the written rectangle; otherwise the nearest orientation
            // is placed at the rectangle's origin.
            ba.footprint = sizeMatchesSomeEntry(d, size) ? DvFootprint::fromTaggedRect(jd, pos)
                                                         : DvFootprint(jd, nearestOrient(d, size), pos.origin());
            baMapInsert(map, ba);
        } catch (const BaMapRowError& e) {
            refuse(rowText(blockRow) + e.what());
        }
    }
    return map;
}

uint32_t readBaMapFormat(const Exl& sheet, int32_t row, int32_t column) {
    // An empty format cell counts as 0, which selects the legacy reader.
    return sheet.isEnd(row, column + 4) ? 0u : static_cast<uint32_t>(sheet.getUInt(row, column + 4));
}

BaMap readBaMap(const Exl& sheet, int32_t r, int32_t tab) {
    const int32_t n = sheet.getInt(r, 0);
    // The count is read from column 0 of the header row, and the payloads start on the next row.
    if (readBaMapFormat(sheet, r, 0) == kBaMapFormatV1) return readBaMapV1(sheet, r + 1, n, tab);
    return readBaMapLegacy(sheet, r + 1, n, tab);
}

Ba baPayloadRoundTrip(const Ba& ba) {
    const json payload = json::parse(wstrToUtf8(baPayloadV1(ba, {})), nullptr, true, false);
    return baFromPayloadV1(payload, 0);
}
