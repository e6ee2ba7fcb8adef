#pragma once
// The shipping-document header of a shipment (nine texts printed beside
// their template labels) and its six day-plan switches, with their sheet
// readers and writer, and the reading of a shipment's plan-page workbook
// (readPlanPageFile).
//
//   #  field                        label
//   0  invoice number               "发票号"
//   1  customer order number        "客户单号"
//   2  shipping line                "船公司"
//   3  batch number                 "批次号"
//   4  issuer                       "出单人"
//   5  checker                      "复核人"
//   6  bill of lading number        "提单号"
//   7  container number             "箱号"
//   8  seal number                  "铅封号"
//
// A label is found by containment (Exl::findCell over rows and columns 0 to
// 100 of the current sheet, row by row), never in the title cell (0, 0); the
// value is the cell to its right. The texts live in Shipment::headerBlock and
// the switches in Shipment::pageFlags[0]. Main thread only.
#include <array>
#include <cstdint>

#include "core/wstr.h"
#include "workbook/exl_ref.h"

class Exl;
struct RoutePoints;
struct Shipment;

using ShipmentHeaderTexts = std::array<WStr, 9>;

struct ShipmentHeader {
    static constexpr int32_t kLastRow = 100;
    static constexpr int32_t kLastCol = 100;

    // The nine labels in field order.
    static const std::array<WStr, 9>& labels();
    // The value cell of field i in the current sheet (right of its label);
    // unset when the sheet lacks the label.
    static ExlPos valueCell(const Exl& exl, int32_t field);

    // Every field from its value cell (numbers as integer text); empty when
    // the label is missing.
    static void read(ShipmentHeaderTexts& header, const Exl& exl);
    // Every field into its value cell; nothing for a missing label.
    static void write(const ShipmentHeaderTexts& header, Exl& exl);
};

// A view of the six day-plan switches of a shipment:
//   0  the shipment sits on a plan page of kind 2 (setShipmentPage)
//   1  the plan-page save pass saved it
//   2  the multi-day planner planned it (read with 3 by the inventory movement)
//   3, 4, 5  read from a sheet only
struct ShipmentDayFlags {
    std::array<uint8_t, 6>& sw;

    explicit ShipmentDayFlags(std::array<uint8_t, 6>& switches) : sw(switches) {}

    // Switch i (0 to 5) = the cell (row, i + 1) as a boolean (Exl::getBool).
    void read(const Exl& exl, int32_t row);

    uint8_t& onKindTwoPage() { return sw[0]; }
    uint8_t& saved() { return sw[1]; }
    uint8_t& dayPlanned() { return sw[2]; }
    bool qDayPlanned() const { return sw[2] != 0; }
    bool qSwitch3() const { return sw[3] != 0; }
};

// The route-point mode of a plan-page file: a value outside 0 to 3 is taken
// as 0 with a debug-log line naming it; a mode that needs keys the route
// points lack is kept without sequences.
void setPlanPageRouteMode(RoutePoints& routePoints, int32_t stored);

// Fills the shipment from its plan-page workbook at basePath (no extension
// added), sheet index 3: has-load flag, name, day flags, route mode, page,
// per-day page map and header block. A workbook that does not open reads as
// empty cells (a debug-log line says why).
void readPlanPageFile(Shipment& shipment);

// The reading part of readPlanPageFile on the sheet the workbook
// has selected: has-load flag (1, 1), name (2, 1), day switches of row 3,
// route-point mode (4, 1), plan page (5, 1), the per-day page map from the
// texts of row 6 up to its first end cell (replacing the map), then the
// header block.
void readPlanPageSheet(Shipment& shipment, const Exl& exl);
