#include "shipfiles/pallet_file.h"

#include <stdexcept>

#include "shipfiles/file_data_tags.h"
#include "shipfiles/sku_master.h"
#include "shipment/shipment.h"
#include "workbook/exl.h"

const std::array<std::u16string_view, 31> kJ7DataColumns = {
    u"Record", u"iPltLoad", u"iLayer", u"iS8", u"jSku", u"id9cn", u"id5cn", u"n",
    u"jT", u"l", u"w", u"h", u"wt", u"qu", u"orient", u"nx",
    u"nz", u"ny", u"x0", u"z0", u"y0", u"x1", u"z1", u"y1",
    u"pltLx", u"pltLz", u"pltHMin", u"pltHMax", u"pltWv", u"qAllowOverhangX", u"qAllowOverhangZ"};

WStr palletSheetName(int32_t) { throw std::logic_error("not built yet"); }
WStr palletViewEmfPath(const Shipment&, int32_t) { throw std::logic_error("not built yet"); }
void writeJ7PalletSheet(Exl&, const Shipment&, int32_t) { throw std::logic_error("not built yet"); }
void writeJ7DataSheet(Exl&, const Shipment&) { throw std::logic_error("not built yet"); }
void writePltSpecCells(Exl&, int32_t, const PltSpec&) { throw std::logic_error("not built yet"); }
PltSpec readPltSpecCells(const Exl&, int32_t) { throw std::logic_error("not built yet"); }
void writeTKeyCells(Exl&, int32_t, int32_t) { throw std::logic_error("not built yet"); }
int32_t readTKeyCells(const Exl&, int32_t) { throw std::logic_error("not built yet"); }
PltLoadPlan readJ7PltLoadPlan(const Exl&) { throw std::logic_error("not built yet"); }
int32_t resolveSavedSku(int64_t, const WStr&, const WStr&, int32_t) { throw std::logic_error("not built yet"); }
bool skuMatchesSaved(const Sku&, const WStr&, const WStr&, int32_t) { throw std::logic_error("not built yet"); }
JnMap artQtyFromSkuQty(const JnMap&) { throw std::logic_error("not built yet"); }

JnMap PltLayerSeq::qtyBySku() const { throw std::logic_error("not built yet"); }
void PltLayerSeq::drawViewEmf(const WStr&) const { throw std::logic_error("not built yet"); }
PltLayer& PltLoadPlan::ensureLayer(size_t, size_t) { throw std::logic_error("not built yet"); }
int32_t SkuMaster::addSavedSku(const WStr&, const WStr&, int32_t) { throw std::logic_error("not built yet"); }
