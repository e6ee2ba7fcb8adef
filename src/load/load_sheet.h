#pragma once
// The data sheet of a shipment workbook: the sheet that holds a load's
// container row and block payloads (CtrLoad::write, CtrLoad::readFile).
//
// Which sheet that is, by edition:
//   H7     the first sheet whose name contains "data", else the first whose
//          name contains "数据", else the sheet at index 1 when there are two
//          or more, else as below;
//   other  the first sheet whose name contains "data"; when none does, a
//          sheet "data" is appended to the workbook and selected.
// Writing always goes to the sheet at index 1, whatever its name.
#include "workbook/exl.h"

// Makes the data sheet of the workbook current (above).
void selectDataSheet(Exl& book);
