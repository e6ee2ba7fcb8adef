/*
 * Builds the four summary rows of a pallet plan: net volume, net cubic fill rate, weight, and the
 * pallet and carton quantities, each labelled in Chinese or English according to the account
 * profile's chineseUi flag.
 */
#include <algorithm>
#include <limits>

#include "config/account_profile.h"
#include "core/text.h"
#include "shipment/pallet/plt_load_plan.h"

namespace {

int32_t clampToI32(int64_t v) {
    return static_cast<int32_t>(
        std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

}  // namespace

std::vector<PltSummaryRow> PltLoadPlan::summary() const {
    const bool zh = theAccountProfile.chineseUi;
    const int64_t net = netVolume();
    const int64_t space = spaceVolume();
    // Fill is the ratio of net to space volume, and 0 when the space volume is not positive.
    const float fill = space > 0 ? static_cast<float>(net) / static_cast<float>(space) : 0.0f;
    // Pallets are counted from pltLoads, or from layerSeqs when there are no loads.
    const size_t pallets = pltLoads.empty() ? layerSeqs.size() : pltLoads.size();
    int64_t cartons = 0;
    for (const auto& [jSku, n] : qtyBySku()) cartons += n;

    std::vector<PltSummaryRow> rows;
    rows.reserve(4);
    rows.emplace_back(zh ? u"净体积：" : u"Net Volume:", m3Text(net, 2) + u" m3");
    rows.emplace_back(zh ? u"净体积EQU：" : u"Net Cubic Fill Rate:", pctText(fill, 1, 1));
    // The 64-bit weight is clamped to the int32 range before formatting, as are the pallet and
    // carton counts below.
    rows.emplace_back(zh ? u"货重：" : u"Weight:", tonText(clampToI32(weight())));
    rows.emplace_back(zh ? u"数量：" : u"Qty:", intText(clampToI32(static_cast<int64_t>(pallets)), true, 1) +
                                                  (zh ? u"托-" : u" plt-") + intText(clampToI32(cartons), true, 1) +
                                                  (zh ? u"件" : u" pcs"));
    return rows;
}
