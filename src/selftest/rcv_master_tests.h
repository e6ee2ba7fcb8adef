#pragma once
// Bodies of the self-tests of the receivers master and the milk-run row
// check. Each throws std::runtime_error with one English sentence at the
// first failed check.
#include <utility>
#include <vector>

#include "core/wstr.h"

struct MilkRunMaster;

// Reloading a receiver master from a second workbook with the same
// receivers in reversed order keeps one country per receiver and 111-AA's
// country "CN". Works in the folder "rcv_master_reload_test" of the working
// folder, which it removes; touches no global state.
void testRcvMasterReloadKeepsCountryPerReceiver();

// For the account quav a receiver is domestic only with the country "CN",
// and from Friday 2025-05-30 a domestic receiver ships two working days on,
// an export one four. Puts the account profile and today back.
void testQuavChineseReceiverShipsTwoWorkdaysAhead();

// A new receiver workbook at the path: one sheet "Sheet1" with the header
// "Rcv", "R_Cty", "限重" and one row per (code, country) pair, each with the
// weight cap 26000 kg. Throws std::runtime_error "failed to create a receiver
// workbook" when the file cannot be created.
void writeReceiverWorkbook(const WStr& path, const std::vector<std::pair<WStr, WStr>>& receivers);

// Checks that each row of receiver names (nose first) matches one route of
// the master and comes back as exactly one sequence, one section per name,
// in the row's order, although the keys (normal variant, made in theRcvMaster)
// are handed over in reverse. Throws "QUAV <label> row <n>" followed by
// " should match", " should have exactly one sequence", " should preserve
// receiver count" or " should preserve container-head-to-tail loading order".
void expectMilkRunRows(const MilkRunMaster& master, const std::vector<std::vector<WStr>>& rows, const WStr& label);
