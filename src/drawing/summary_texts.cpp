/*
 * Builds the label and value rows of a container load's summary, plus short weight and volume
 * texts. It picks Chinese or English from theAccountProfile, with carton wording for its H7 and G7
 * profiles. summaryRows sets the order: volume and cubic fill rate, then the two space loss rows
 * when theSettings enables the report, weight and weight fill rate, quantity, and two
 * weight-centre rows. Volume and weight rows use the profile's article volume and weight modes.
 */
#include "drawing/summary_texts.h"

#include <cmath>
#include <cstdlib>
#include <limits>

#include "config/account_profile.h"
#include "config/settings.h"
#include "core/text.h"
#include "drawing/space_loss.h"
#include "masters/art_master.h"
#include "masters/ctr_spec.h"

namespace {

bool zh() { return theAccountProfile.chineseUi; }
bool cartonWording() { return theAccountProfile.isH7 || theAccountProfile.isG7; }

// The chosen label of a row with the colon appended.
WStr labelOf(const char16_t* zhPlain, const char16_t* enPlain, const char16_t* zhCarton, const char16_t* enCarton) {
    const bool carton = cartonWording();
    WStr label = zh() ? (carton ? zhCarton : zhPlain) : (carton ? enCarton : enPlain);
    return label + u"：";
}

// Zero gives the centred text. Otherwise the magnitude divided by 10^6 is formatted by doubleText
// with " T", after the Chinese prefix or before the English suffix; positive excess picks the Pos
// texts and negative the Neg ones.
WStr excessText(int64_t excess, const char16_t* zhPos, const char16_t* enPos, const char16_t* zhNeg,
                const char16_t* enNeg, const char16_t* zhNone, const char16_t* enNone) {
    if (excess == 0) return zh() ? zhNone : enNone;
    const WStr n = doubleText(static_cast<double>(std::llabs(excess)) / 1000000.0, true, 1, 1) + u" T";
    if (excess > 0) return zh() ? WStr(zhPos) + n : n + enPos;
    return zh() ? WStr(zhNeg) + n : n + enNeg;
}

// A fill fraction; a capacity of 0 (or less) gives NaN, written "error",
// rather than an infinite fraction.
float fillFraction(float loaded, float capacity) {
    if (capacity <= 0.0f) return std::numeric_limits<float>::quiet_NaN();
    return loaded / capacity;
}

}  // namespace

// Twice weight times offset over the divisor, truncated toward zero; a non-positive divisor gives
// 0. Example: 20 000 000, offset 50 and divisor 1000 give 2 000 000, which excessText divides to
// 2.
int64_t weightExcess(int64_t weightG, int32_t offsetMm, int32_t divisorMm) {
    if (divisorMm <= 0) return 0;
    return static_cast<int64_t>(std::trunc(2.0 * static_cast<double>(weightG) * offsetMm / divisorMm));
}

SummaryRow volumeRow(const CtrLoad& load, int32_t mode) {
    return SummaryRow{labelOf(u"净体积", u"Net Volume", u"货体积", u"Volume"),
                      m3Text(loadedVolume(load, mode), 2) + u" m3"};
}

SummaryRow cubicFillRateRow(const CtrLoad& load, int32_t mode) {
    const float f = fillFraction(static_cast<float>(loadedVolume(load, mode)), static_cast<float>(load.ctr.volume));
    return SummaryRow{labelOf(u"净体EQU", u"Net Cubic Fill Rate", u"体积率", u"Cubic Fill Rate"), pctText(f, 1, 1)};
}

std::vector<SummaryRow> spaceLossRows(const CtrLoad& load) {
    const SpaceLoss loss = load.spaceLoss();
    return {SummaryRow{zh() ? u"水平损失：" : u"Horizontal Loss：", m3Text(loss.horizontalLoss, 2) + u" m3"},
            SummaryRow{zh() ? u"垂直损失：" : u"Vertical Loss：", m3Text(loss.verticalLoss, 2) + u" m3"}};
}

SummaryRow weightRow(const CtrLoad& load, int32_t mode) {
    return SummaryRow{labelOf(u"货重", u"Weight", u"货物重", u"Weight"), tonText(loadedWeight(load, mode))};
}

SummaryRow weightFillRateRow(const CtrLoad& load, int32_t mode) {
    const float f =
        fillFraction(static_cast<float>(loadedWeight(load, mode)), static_cast<float>(load.ctr.effectiveWeightLimit()));
    return SummaryRow{labelOf(u"货重EQU", u"Weight FR", u"货重装载率", u"Weight FR"), pctText(f, 1, 1)};
}

SummaryRow qtySummaryRow(const CtrLoad& load) {
    int32_t pieces = 0;
    int32_t units = 0;
    for (const auto& [ja, n] : ncpByJa(load)) {
        pieces += n;
        // Articles outside theArtMaster or without a positive per-unit count add pieces but no
        // units; units are divided per article, so 25 pieces at 12 per unit count 2.
        if (ja < theArtMaster.arts.size()) {
            const int32_t perUnit = gArtNcp(theArtMaster.arts[ja]);
            if (perUnit > 0) units += n / perUnit;
        }
    }
    const WStr u = intText(units, true, 1);
    const WStr p = intText(pieces, true, 1);
    return SummaryRow{zh() ? u"数量：" : u"Qty：", zh() ? u + u"托=" + p + u"件" : u + u"uls=" + p + u"pcs"};
}

std::vector<SummaryRow> weightCentreRows(const CtrLoad& load) {
    int32_t dx = 0;
    int32_t dz = 0;
    // With no loaded weight in mode 0, weightCentre is not called and both offsets stay 0, so both
    // rows show the centred texts.
    if (loadedWeight(load, 0) != 0) {
        const WeightCentre c = weightCentre(load);
        const Xz m = load.ctrSpec().floorCentre();
        dx = static_cast<int16_t>(c.x - m.x);
        dz = static_cast<int16_t>(c.z - m.z);
    }
    // The excess uses the mode 1 weight, not the mode 0 weight checked above; dx is set against
    // the railway track gauge, dz against the bogie spacing.
    const int64_t w = loadedWeight(load, 1);
    const int64_t a = weightExcess(w, dx, theSettings.railway.trackGauge.value);
    const int64_t b = weightExcess(w, dz, theSettings.railway.bogieSpacing.value);
    // The second row has an empty label, so it reads as a continuation of the first.
    return {SummaryRow{zh() ? u"货物重心：" : u"WeightCenter：",
                       excessText(a, u"偏重 左多", u" to the left", u"偏重 右多", u" to the right", u"无左右偏载",
                                  u"at center left-right")},
            SummaryRow{WStr(), excessText(b, u"偏重 后多", u" to the back", u"偏重 前多", u" to the front",
                                          u"无前后偏重", u"at center front-back")}};
}

SummaryRow rcvWeightCapRow(const CtrLoad& load) {
    return SummaryRow{zh() ? u"收货港限重：" : u"Rcv Weight Cap：", tonText(load.ctr.effectiveWeightLimit())};
}

std::vector<SummaryRow> summaryRows(const CtrLoad& load) {
    const int32_t volumeMode = theAccountProfile.artVolumeMode;
    const int32_t weightMode = theAccountProfile.artWeightMode;
    std::vector<SummaryRow> rows{volumeRow(load, volumeMode), cubicFillRateRow(load, volumeMode)};
    if (theSettings.summary.qSpaceLossReport.value)
        for (SummaryRow& r : spaceLossRows(load)) rows.push_back(std::move(r));
    rows.push_back(weightRow(load, weightMode));
    rows.push_back(weightFillRateRow(load, weightMode));
    rows.push_back(qtySummaryRow(load));
    for (SummaryRow& r : weightCentreRows(load)) rows.push_back(std::move(r));
    return rows;
}

WStr loadedWeightText(const CtrLoad& load) { return tonText(loadedWeight(load, 0)); }

WStr loadedCbmText(const CtrLoad& load) {
    const int64_t v = loadedVolume(load, 1);
    // Truncates rather than rounds: v = 12 345 678 901 gives whole 12 and v / 10^8 = 123, so
    // tenths is 3 and the text is "12.3 CBM".
    const int64_t whole = v / 1000000000;
    const int64_t tenths = v / 100000000 - 10 * whole;
    return intText64(whole, false, 0) + u"." + intText64(tenths, false, 0) + u" CBM";
}
