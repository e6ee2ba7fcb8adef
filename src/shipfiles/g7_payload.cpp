#include "shipfiles/g7_payload.h"

#include <stdexcept>

#include "shipfiles/file_data_tags.h"
#include "shipment/shipment.h"
#include "workbook/exl.h"

using nlohmann::json;

void writeG7DataSheet(Exl&, const Shipment&) { throw std::logic_error("not built yet"); }
FlatLists g7ListsForSave(const FlatLists&) { throw std::logic_error("not built yet"); }
json g7ContainerRowToJson(const CtrRow&) { throw std::logic_error("not built yet"); }
CtrRow g7ContainerRowFromJson(const json&) { throw std::logic_error("not built yet"); }
std::optional<CtrRow> readG7ContainerRow(const Exl&) { throw std::logic_error("not built yet"); }
json cuboidToJson(const Cuboid&) { throw std::logic_error("not built yet"); }
json g7BoxTypeToJson(uint32_t) { throw std::logic_error("not built yet"); }
json g7ArticleCountsToJson(const JnMap&) { throw std::logic_error("not built yet"); }
json g7PlacementToJson(const FlatItem&) { throw std::logic_error("not built yet"); }
WStr g7PlacementListToJson(const FlatItems&) { throw std::logic_error("not built yet"); }
Cuboid cuboidFromJson(const json&) { throw std::logic_error("not built yet"); }
JnMap g7ArticleCountsFromJson(const json&, int32_t) { throw std::logic_error("not built yet"); }
FlatItem g7PlacementFromJsonV1(const json&, int32_t) { throw std::logic_error("not built yet"); }
FlatItem g7PlacementFromJsonV2(const json&, int32_t) { throw std::logic_error("not built yet"); }
FlatItems g7PlacementListFromJson(const WStr&, int32_t) { throw std::logic_error("not built yet"); }
FlatLists readG7PlacementLists(const Exl&, int32_t) { throw std::logic_error("not built yet"); }
bool flatListsHasLoad(const FlatLists&) { return true; }
