#pragma once
// The blocks of a container load in the data sheet of a shipment workbook.
//
// Header row r: the block count in column c, the format code in column c + 4
// (1: one payload row per block follows; an empty cell or another code: the
// legacy rows). The readers take the count from column 0, the format from
// column 4 and the payloads from column 0.
//
// A payload is one compact JSON object per block, keys in ascending byte
// order, non-ASCII as raw UTF-8:
//   {"dv":{"orient":o,"x0":..,"x1":..,"y0":..,"z0":..,"z1":..},
//    "root":{"kids":[node...],"t":"Ep"},"uas":[unit text...],"v":1}
// A node is {"t":"Ue"}, {"lwh":b,"nh":n,"nl":n,"nw":n,"t":"E8","wlh":b},
// {"kids":[...],"t":"Ep"} or {"members":[{"node":..,"o":..,"x":..,"z":..}],
// "t":"Eq"}. "uas" follows the walk of the tree (one text per Ue, nl x nw x nh
// per E8, the first naming its unit entry). Block ids are not stored: every
// block read gets a fresh id, and the links are rebuilt by baMapRelink.
//
// Legacy rows (read only, but for writeBaMapLegacy): per block a block row
// (x0, z0, x1, z1[, y], stack count k of 1, 2 or 3) and k stack rows (unit
// count in column 1, unit texts from column 2); two stacks stand one on the
// other, three are a base carrying the other two side by side.
//
// Reading fails by exception: text that is not JSON, a missing key or a value
// of the wrong type raise the JSON library's errors; a row whose counts or
// indexes do not hold together (an unknown node kind, a root that is not an
// Ep, an Ep without kids or an Eq without members below the root, unit
// texts that do not match the tree, a count out of range, a number
// that is no whole number in the range of its field, elements nested more
// than 64 levels deep, a legacy block that cannot be rebuilt) raises
// BaMapRowError naming the row. Nothing is half read: the caller gets a map
// only when every row read.
#include <cstdint>
#include <map>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>

#include "core/wstr.h"
#include "solver/skeleton/ba_map.h"

class Exl;
struct CtrLoad;

// Maps an order row to the row written; an empty map writes rows as they are.
using OrderRowMap = std::map<int32_t, int32_t>;

inline constexpr uint32_t kBaMapFormatV1 = 1;

class BaMapRowError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// ---- Writing ---------------------------------------------------------------

// The payload text of one block. With a load, each unit text shows the
// unit's section in that load (CtrLoad::sectionOfUa), else its own.
WStr baPayloadV1(const Ba& ba, const OrderRowMap& rowMap, const CtrLoad* load = nullptr);
nlohmann::json baDvJson(const DvFootprint& footprint);
nlohmann::json baRootJson(const B& b);
nlohmann::json baNodeJson(Jje e);
// The header (count, format f) and, for f 1, one payload row per block in id
// order; any other f writes the legacy rows.
// The unit texts take their sections from load, as baPayloadV1.
void writeBaMapAs(Exl& sheet, int32_t r, int32_t c, const BaMap& map, const OrderRowMap& rowMap, uint32_t f,
                  const CtrLoad* load = nullptr);
void writeBaMap(Exl& sheet, int32_t r, int32_t c, const BaMap& map, const OrderRowMap& rowMap,
                const CtrLoad* load = nullptr);
// Two rows per block, one stack of the units whose place is valid.
void writeBaMapLegacy(Exl& sheet, int32_t row, int32_t c, const BaMap& map, const OrderRowMap& rowMap);

// ---- Reading ---------------------------------------------------------------

// The blocks under header row r; tab is the article tab scope of the unit
// texts (0 the shared scope).
BaMap readBaMap(const Exl& sheet, int32_t r, int32_t tab);
// 0 when the cell at column + 4 ends the data, else that cell.
uint32_t readBaMapFormat(const Exl& sheet, int32_t row, int32_t column);
BaMap readBaMapV1(const Exl& sheet, int32_t firstRow, int32_t n, int32_t tab);
BaMap readBaMapLegacy(const Exl& sheet, int32_t firstRow, int32_t n, int32_t tab);
Ba baFromPayloadV1(const nlohmann::json& payload, int32_t tab);
std::vector<Ua> readBaUas(const nlohmann::json& payload, int32_t tab);
// The element of a node at depth (the root's kids are at depth 1); cursor
// counts the unit texts taken. A node deeper than 64 levels is refused.
Jje readBaNode(const nlohmann::json& node, const std::vector<Ua>& uas, size_t& cursor, int32_t depth = 1);
DvFootprint readDvFootprint(const nlohmann::json& payload, uint32_t jd);
// Written and read back (no row map, tab 0): a new id, the same jb, place and units.
Ba baPayloadRoundTrip(const Ba& ba);
