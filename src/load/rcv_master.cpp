/*
 * Implements the receivers master: loading from the sheet, appending unknown names, index lookups,
 * ship-by days and a memory estimate, keeping the three vectors and the index in step.
 */
#include "load/rcv_master.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "config/account_profile.h"
#include "config/settings.h"
#include "core/date.h"
#include "core/std_errors.h"
#include "workbook/exl.h"

RcvMaster theRcvMaster;

namespace {

// Kilograms to grams, rounded half away from zero and held at the int32
// limits.
int32_t capGrams(double kg) {
    // Rounds half away from zero: 1.2345 kg gives 1234.5, then 1235 g.
    const double g = std::round(kg * 1000.0);
    // A NaN weight reads as 0 g; infinities fall to the int32 limits below.
    if (std::isnan(g)) return 0;
    if (g >= static_cast<double>(std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
    if (g <= static_cast<double>(std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(g);
}

}  // namespace

void RcvMaster::load(const ExlRef& ref) {
    Exl book(ref);
    // Cleared before the header check, so a sheet with missing headers leaves the master empty.
    names.clear();
    weightCaps.clear();
    countries.clear();
    index.clear();
    const std::optional<int32_t> cRcv = book.findColumn(u"Rcv");
    const std::optional<int32_t> cCap = book.findColumn(u"限重");
    const std::optional<int32_t> cCty = book.findColumn(u"R_Cty");
    if (!cRcv || !cCap || !cCty || !book.hasData(1, 0)) return;
    for (int32_t r = 1; book.hasData(r, 0); ++r) {
        const WStr name = book.getText(r, *cRcv);
        // A repeated name overwrites its index entry, so lookups find the later row.
        index[name] = static_cast<int32_t>(names.size());
        names.push_back(name);
        weightCaps.push_back(capGrams(book.getNumber(r, *cCap)));
        countries.push_back(book.getText(r, *cCty));
    }
}

int32_t RcvMaster::indexOf(const WStr& name) {
    const auto it = index.find(name);
    if (it != index.end()) return it->second;
    // The new index is the current size, which keeps all three vectors and the index aligned.
    const int32_t i = static_cast<int32_t>(names.size());
    names.push_back(name);
    weightCaps.push_back(kDefaultWeightCap);
    countries.emplace_back();
    index.emplace(name, i);
    return i;
}

const WStr& RcvMaster::name(int32_t i) const { return vectorAt(names, static_cast<size_t>(i)); }

int32_t RcvMaster::weightCap(int32_t i) const { return vectorAt(weightCaps, static_cast<size_t>(i)); }

VolWt RcvMaster::targets(const ShipmentReqSettings& settings, int32_t i) const {
    return settings.targets(weightCap(i));
}

bool RcvMaster::qCountryCn(int32_t i) const {
    // Every account other than quav treats all receivers as domestic.
    if (!theAccountProfile.isQuav) return true;
    return vectorAt(countries, static_cast<size_t>(i)) == u"CN";
}

int32_t RcvMaster::shipByDay(int32_t i) const {
    // Quav uses 2 workdays for a CN receiver and 4 for others; every other account uses 3.
    const int32_t n = theAccountProfile.isQuav ? (qCountryCn(i) ? 2 : 4) : 3;
    return addWorkdays(today(), n);
}

int32_t RcvMaster::shipByDayAtLeast(int32_t i, int32_t day) const { return std::max(shipByDay(i), day); }

int32_t RcvMaster::trackedBytes() const {
    // Summed in 64 bits, then held at INT32_MAX.
    const int64_t bytes = static_cast<int64_t>(32 * names.size() + 32 * countries.size() + 36 * index.size() +
                                               4 * weightCaps.size());
    return static_cast<int32_t>(std::min<int64_t>(bytes, INT32_MAX));
}

bool qStoReceiver(const WStr& name) {
    if (!theAccountProfile.isQuav) return false;
    // Exact comparisons, so "384-STO " or "384-sto" do not match.
    return name == u"384-STO" || name == u"385-STO" || name == u"919-STO";
}
