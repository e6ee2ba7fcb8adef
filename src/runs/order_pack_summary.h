#pragma once
// Which order pack a computed shipment applied and what its load then holds,
// as one record (OrderPackSummary) and as the JSON block that the search-more
// and human-anchor reports write for it (selectedPackJson).
//
// The summary reads the shipment's load, its order cut and the cut's pack set
// and changes none of them (the pack set may sort itself when asked for its
// packs). Main thread only: it reads the process's masters.
#include <cstdint>

#include <nlohmann/json.hpp>

#include "core/wstr.h"

struct Shipment;

struct OrderPackSummary {
    int32_t selectedIndex = -1;   // the pack index asked for; -1 none
    int32_t orderPackCount = 0;   // packs of the load's order cut; 0 without a cut
    int32_t baCount = 0;          // blocks of the load
    int32_t s8Count = 0;          // entries of the load's flat-list vector
    int32_t loadedQty = 0;        // pieces of ncpByJa of the load, summed
    int64_t netVolumePms = 0;     // mm3, loadedVolume mode 0
    int64_t netVolumeOms = 0;     // mm3, loadedVolume mode 1
    int64_t weightPms = 0;        // g, loadedWeight mode 0
    int64_t weightOms = 0;        // g, loadedWeight mode 1
    float frvPms = 0, frvOms = 0;    // volume fill rates, mode 0 and 1
    float frwtPms = 0, frwtOms = 0;  // weight fill rates, mode 0 and 1
    int32_t dayShipment = 0;      // the load's shipping day of its applied pack
    float otd = 0;                // the load's on-time score of its applied pack
    int64_t selectedPackVfr = 0;  // mm3; 0 when the index names no pack
    float selectedPackOtd = 0;
    WStr selectedPackText;        // OrderPack::shortText
    WStr selectedPackTelemetry;   // OrderPack::text
};

// The summary of the shipment's load with pack index packIndex (-1: none).
// The four selected-pack fields are filled only when the load has an order
// cut and 0 <= packIndex < its pack count. No failure.
OrderPackSummary summarizeOrderPack(Shipment& shipment, int32_t packIndex);

// The block of one summary; keys in byte order: baCount, dayShipment, frvOms,
// frvPms, frwtOms, frwtPms, loadedQty, netVolumeOms, netVolumePms,
// orderPackCount (unsigned 32-bit), otd, s8Count, selectedIndex (unsigned
// 32-bit: -1 is 4294967295), selectedPackOtd, selectedPackTelemetry,
// selectedPackText, selectedPackVfr, weightOms, weightPms. Float fields are
// widened to double (0.87f is 0.8700000047683716); texts are UTF-8.
nlohmann::json selectedPackJson(const OrderPackSummary& summary);
