#pragma once
// Readable one-line texts of probe cells and sheets, for test expectations
// and failure messages.
#include <string>
#include <vector>

#include "workbook/xlsx/xlsx_probe.h"

// «n 12.5 "12.50" s17», «b 1 "TRUE" s0», «t "abc" s21», «empty s3».
std::string describeCell(const XlsxProbeCell& cell);
// One «row,col: cell» line per stored cell, in map order.
std::vector<std::string> describeCells(const XlsxProbeSheet& sheet);
// One «firstRow-lastRow,firstCol-lastCol» per merge, in list order.
std::vector<std::string> describeMerges(const XlsxProbeSheet& sheet);
