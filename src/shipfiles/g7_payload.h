#pragma once
// The data sheet of a G7 shipment workbook and its JSON payload: the
// container instance and its master row, and the load's flat lists, one
// placement-list JSON text per row.
//
// Sheet (rows and columns from 1 as the workbook shows them):
//   A1 kG7ShipmentTag   B1 2 (sheet version)   C1 shipment name   D1 "YES"
//   row 2   the container instance from column B (Ctr::write at row index 1);
//           U2 the container JSON of the instance's master row, when it has one
//   A3      the number of placement lists
//   A4...   one placement-list JSON per row
//
// Placement-list JSON: {"sa8s":[placement, ...],"v":2}. A placement
// (version 2): {"mancp":[{"id":name,"ncp":units}, ...],"nx","ny","nz",
// "orient","spc":{"x0","x1","y0","y1","z0","z1"},"t":{"h","l","qBaseDorVek",
// "qu","w","wt"}}. Version 1 (read only) has "jt", the box-type index, in
// place of "t".
//
// JSON is nlohmann's default json: keys in ascending byte order, compact,
// raw UTF-8. The readers catch nothing of the library: its exceptions and
// std::runtime_error pass to the caller. A number field takes a whole number
// its type holds (7, 7.0 and 7e0 alike) and a boolean as 0 or 1; a number
// with a fraction or out of the field's range, an orientation past 5, a
// version-1 "jt" that is no box type of theTMaster and an article whose
// counts add up past 32 bits (in one placement, or over all lists read by
// readG7PlacementLists) throw G7PayloadError, which the sheet readers
// prefix with the cell ("cell A4: ", "cell U2: "). Main thread only:
// reading interns box types into theTMaster and may set their dorvek base
// flag; those of the placements read before a refusal stay.
#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <vector>

#include "core/geometry.h"
#include "core/id_count.h"
#include "core/wstr.h"
#include "masters/ctr_row.h"
#include "solver/skeleton/flat_items.h"

class Exl;
struct Shipment;

// Sheet version written in B1.
inline constexpr uint32_t kG7DataSheetVersion = 2;
// Placement-list JSON version written.
inline constexpr uint32_t kG7PlacementListVersion = 2;
inline constexpr const char* kG7UnsupportedVersionText = "Unsupported G7 shipment payload version: ";
inline constexpr const char* kG7InvalidListCountText = "G7 shipment data has an invalid placement list count: ";

// A payload whose numbers or indexes cannot be right; what() names the
// member and its value, e.g. "cell A4: \"jt\" is 999999, not one of the
// account's box types 0 to 11".
class G7PayloadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Selects (appends) the data sheet "数据" / "data" and writes it for the
// shipment's load.
void writeG7DataSheet(Exl& book, const Shipment& shipment);
// The lists a G7 save writes: the load's flat lists that hold a box, stably
// ordered by the low z of each list's merged head.
FlatLists g7ListsForSave(const FlatLists& lists);

nlohmann::json g7ContainerRowToJson(const CtrRow& row);
// Starts from a blank row; "lz", "lx", "ly" are required (the library's
// key-not-found exception), the rest default as the format says. A size
// outside 16 bits, a "vol" outside 64 or a "wv" outside 32 throws
// G7PayloadError.
CtrRow g7ContainerRowFromJson(const nlohmann::json& json);
// The container row of U2 (the selected data sheet); empty when U2 is empty.
// G7PayloadError names cell U2.
std::optional<CtrRow> readG7ContainerRow(const Exl& book);

nlohmann::json cuboidToJson(const Cuboid& box);
nlohmann::json g7BoxTypeToJson(uint32_t jt);
nlohmann::json g7ArticleCountsToJson(const JnMap& counts);
nlohmann::json g7PlacementToJson(const FlatItem& item);
// The compact JSON text of one list, as wide text.
WStr g7PlacementListToJson(const FlatItems& list);

// Reads "y1", "z1", "x1", "y0", "z0", "x0" (in this order); corners are
// taken as they stand.
Cuboid cuboidFromJson(const nlohmann::json& json);
// Articles by name in the tab (common scope as fallback); unknown names are
// skipped without reading "ncp"; repeated articles add up (G7PayloadError
// when their sum passes 32 bits).
JnMap g7ArticleCountsFromJson(const nlohmann::json& json, int32_t tab);
// "jt" must index theTMaster as it stands (G7PayloadError otherwise).
FlatItem g7PlacementFromJsonV1(const nlohmann::json& json, int32_t tab);
FlatItem g7PlacementFromJsonV2(const nlohmann::json& json, int32_t tab);
// A version other than 1 or 2 throws std::runtime_error
// kG7UnsupportedVersionText and the number.
FlatItems g7PlacementListFromJson(const WStr& text, int32_t tab);
// A3 lists from A4 down. A negative A3 throws std::runtime_error
// kG7InvalidListCountText and the number; an A3 above the filled rows fails
// at the first empty row (a parse error). G7PayloadError names the cell of
// the list; it also refuses the list at which an article's counts over all
// lists so far pass 32 bits, since the load's requests add them up.
FlatLists readG7PlacementLists(const Exl& book, int32_t tab);

// The has-load flag of a G7 load: always true.
bool flatListsHasLoad(const FlatLists& lists);
