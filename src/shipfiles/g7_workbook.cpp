#include "shipfiles/g7_workbook.h"

#include <stdexcept>

#include "shipment/shipment.h"
#include "workbook/exl.h"

void writeG7Sheets(Exl&, const Shipment&) { throw std::logic_error("not built yet"); }
void writeG7LoadPlanSheet(Exl&, const Shipment&) { throw std::logic_error("not built yet"); }
