#pragma once
// The shipment plan workbook of the multi-day plan: one column per planned
// container (page kind 2 of theShipmentPlan, by day and page id) with the
// units it takes of each article, its receivers, volume, weights, weight
// fill rate, on-time score and order-date range, a totals column with the
// plan's averages, written from the account's shipment plan template into
// the output folder and registered in the replay bundle. And the boot-time
// reopening of the plan's shipments.
//
// Sheet 0 of the template (rows and columns 0-based; n articles, R = n + 2,
// c the container's column from 3, L the last container column, 2 when
// there is none):
//   (0,1) today's date and " 排柜"      (1,1) "货号"   (1,2) "中文简称"
//   (a+2,1) article index a              (a+2,2) its short Chinese name
//   (1,c) shipment name (page text when unnamed)
//   (a+2,c) minus the container's units of article a (empty for 0)
//   (R,c) receivers  (R+1..R+9,c) units, net volume, receiver weight cap,
//   cargo weight, weight fill rate, OTD, 内销/外销, DateOrig range, running
//   number; (R+14,c) the shipment's plan index + 1
//   (1,L+2) "件数（发货合计）" and per article the total (rows of total 0
//   hidden); (R+1/R+2/R+5/R+6, L+2..L+3) sum of units, average net volume,
//   average weight fill rate, average OTD with their "<-" labels
//   (R+11,1) "排柜日期：" and today; (R+12,1) "计算时长：" m:s when ms > 0
// Main thread only.
#include <cstdint>

#include "core/wstr.h"

// Writes the workbook and returns its full path: the output folder +
// "发货计划 柜数-<k> 平均净体积-<m3> 平均OTD-<pct> 计算时长-<s>sec" and the
// template's extension. ms is the plan's compute time in milliseconds.
// Throws std::runtime_error when the template cannot serve (the text of the
// save-template check) or the save fails ("Failed to save shipment
// plan:\nFile: <path>", in the UI language); nothing is registered then.
WStr writeShipmentPlanTemplate(int64_t ms);
// The plan's end: the order review sheet of thePlanOrderSheet (one column
// per kind-2 shipment with the order rows its load holds), the workbook
// above, the stock export under the inventory constraint switch, for the
// accounts forp, benk, wadu, rupa and vost saveDayShipments (every day
// shipment that holds a block is saved and marked), then the K7 reset.
// Returns the workbook's path; the writer's throw passes.
WStr writeDayShipmentPlan(int64_t ms);
// For every day of the inventory ledger's pages from today on, every page
// listed for it whose shipment has not been read yet (no read mark in
// theShipmentPlan; the page is created when missing) gets the page id and
// is read from its plan-page file, then marked read.
void openPlanShipmentsFromToday();
