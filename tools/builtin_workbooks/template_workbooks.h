#pragma once
// Descriptions of the built-in shipment templates (the printed load plan and
// the sheets a shipment workbook starts from) and shipment plan templates.
#include "core/wstr.h"
#include "workbook_spec.h"

// Unit-load accounts: "装箱图", "data", "artnos", "orders". The English
// template carries the same Chinese labels beside their English words, since
// the load plan finds its cells by the Chinese labels. Each account's
// template carries its own form number.
WorkbookSpec unitLoadShipmentTemplate(const WStr& account, bool english);
// H7 edition (and the pallet edition's template): "装箱图", "数据".
WorkbookSpec h7ShipmentTemplate();
// The shipment plan: one column per planned container, articles down.
WorkbookSpec shipmentPlanTemplate(const WStr& account, const WStr& title);
