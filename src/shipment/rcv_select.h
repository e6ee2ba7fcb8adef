#pragma once
// The receiver panel of a shipment: one unit per physical receiver of a CP
// order, in selection order, with its preliminary and loaded volumes and its
// mark. Main thread only.
#include <cstdint>
#include <vector>

#include "core/wstr.h"
#include "load/rcv_unit_key.h"

struct OrderSheet;

struct CpRcvUnit {
    WStr code;                      // the receiver's name in theRcvMaster
    int32_t rcvIndex = -1;          // the receiver's index in theRcvMaster
    std::vector<RcvUnitKey> keys;   // the sheet's keys of the receiver, normal before E
    int64_t prelimVolume = 0;       // mm3 of the open order quantities
    int32_t prelimWeight = 0;       // grams of the same quantities
    int32_t firstOrigDate = 0;      // day number
    int32_t lastOrigDate = 0;       // day number
    bool selected = false;          // marked on the panel
    int64_t loadedVolume = 0;       // mm3 of the receiver's rows in the applied pack
};

struct CpRcvPanel {
    OrderSheet* orderSheet = nullptr;  // not owned; null when the panel is empty
    int32_t balanceKind = 0;
    std::vector<CpRcvUnit> units;
    bool missingVfrSource = false;

    // No sheet, balance kind 0, no units, flag cleared.
    void clear() { *this = CpRcvPanel(); }
    // An order sheet and more than one unit.
    bool qActive() const { return orderSheet != nullptr && units.size() > 1; }
};
