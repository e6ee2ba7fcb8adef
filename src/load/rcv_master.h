#pragma once
// The receivers master (theRcvMaster): receiver names (codes) in index order
// with a weight cap and a country per receiver, and the name index. Receiver
// indexes are dense from 0 and stay valid until the next load, which empties
// the master first; otherwise entries are only ever appended. The unit-load
// family loads it from the receivers sheet at boot; every edition adds the
// names that orders and edits mention through indexOf.
//
// The three vectors always have the same length. Main thread only: indexOf
// changes the master without a lock.
#include <cstdint>
#include <map>
#include <vector>

#include "core/vol_wt.h"
#include "core/wstr.h"
#include "load/rcv_unit_key.h"
#include "workbook/exl_ref.h"

struct ShipmentReqSettings;

struct RcvMaster {
    static constexpr int32_t kDefaultWeightCap = 26000000;  // grams

    std::vector<WStr> names;          // receiver codes in index order
    std::vector<int32_t> weightCaps;  // grams per container for the receiver
    std::vector<WStr> countries;      // country codes as the sheet wrote them; empty when not given
    std::map<WStr, int32_t> index;    // name -> receiver index

    // Empties the master, then reads the receivers sheet: row 0 holds the
    // headers "Rcv" (the name; a number reads as its integer text), "限重"
    // (kilograms, kept as rounded grams; beyond 32 bits held at the int32
    // limit; an empty cell 0) and "R_Cty" (the country), found by exact
    // text; rows from 1 while column 0 holds data. A missing header, or no
    // data in row 1, leaves the master empty. A name listed twice keeps both
    // entries and the index maps it to the later one.
    void load(const ExlRef& ref);

    // The index of the name; an unknown name is appended with the cap
    // 26000000 and an empty country.
    int32_t indexOf(const WStr& name);
    // indexOf(name) × 2 + (1 for the E variant).
    RcvUnitKey key(const WStr& name, bool qE) {
        return static_cast<RcvUnitKey>(indexOf(name)) * 2 + (qE ? 1u : 0u);
    }

    // The name and weight cap of receiver i; std::out_of_range "invalid
    // vector subscript" for an index the master does not hold.
    const WStr& name(int32_t i) const;
    int32_t weightCap(int32_t i) const;
    int32_t size() const { return static_cast<int32_t>(names.size()); }
    int32_t keyCount() const { return 2 * size(); }

    // The request targets of one container for receiver i: the settings'
    // targets with the receiver's weight cap as the weight limit.
    VolWt targets(const ShipmentReqSettings& settings, int32_t i) const;
    // The earliest day (day number) goods for receiver i can ship: 3
    // working days after today; for the account quav 2 when the receiver's
    // country is exactly "CN", else 4 (an empty country included).
    int32_t shipByDay(int32_t i) const;
    // The later of shipByDay(i) and day.
    int32_t shipByDayAtLeast(int32_t i, int32_t day) const;
    // Domestic receiver: always, except for the account quav, where the
    // country must be exactly "CN".
    bool qCountryCn(int32_t i) const;
    // For the memory report: 32 bytes per name and per country, 36 per
    // index entry, 4 per weight cap.
    int32_t trackedBytes() const;
};

extern RcvMaster theRcvMaster;

// The account quav's STO receivers "384-STO", "385-STO" and "919-STO"
// (exact names); false for every other account.
bool qStoReceiver(const WStr& name);
