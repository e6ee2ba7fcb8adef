// The section objects of "setting.json": account defaults, readers, writers
// of differences, the compute mode and the Dpp environment overrides.
#include <cmath>
#include <cstdlib>
#include <limits>
#include <optional>
#include <tuple>
#include <utility>

#include <nlohmann/json.hpp>

#include "config/account_profile.h"
#include "config/settings.h"

using nlohmann::json;

namespace {

// Gives nullptr when the root is not a JSON object or has no member of that name, so a missing
// file, a malformed root and an absent section are all read the same way: nothing is read.
const json* sectionOf(const json& root, const char* name) {
    if (!root.is_object()) return nullptr;
    const auto it = root.find(name);
    return it == root.end() ? nullptr : &*it;
}

// Reads every item of the section, in declared order, from its object.
template <class S>
void readItems(S& section, const json& root) {
    const json* object = sectionOf(root, S::kJsonName);
    if (!object) return;
    std::apply([&](auto&... item) { (item.read(*object), ...); }, section.items());
}

// Stores the section's object holding every item that differs from base,
// when at least one does.
template <class S>
void writeDifferences(const S& section, const S& base, json& root) {
    json object = json::object();
    const auto mine = section.items();
    const auto theirs = base.items();
    // Expands one comparison per tuple index, so items() must list the items in the same order for
    // the section and its base. Each item is written only when its value differs from the account
    // default.
    [&]<size_t... I>(std::index_sequence<I...>) {
        ((std::get<I>(mine).value != std::get<I>(theirs).value ? std::get<I>(mine).write(object) : void()), ...);
    }
    (std::make_index_sequence<std::tuple_size_v<decltype(mine)>>{});
    // An object with no differing item is not stored, so every value equal to its default leaves
    // no section in the root at all.
    if (!object.empty()) root[S::kJsonName] = std::move(object);
}

// A QX5_ variable as a number: unset or empty gives none; otherwise the
// text read like strtoll in base 10 (no digits give 0).
std::optional<int64_t> envNumber(const char* name) {
    // Values are read as by strtoll: "12abc" gives 12, "abc" gives 0, and text beyond the 64-bit
    // range saturates at its ends.
    const char* text = std::getenv(name);
    if (!text || !*text) return std::nullopt;
    return static_cast<int64_t>(std::strtoll(text, nullptr, 10));
}

template <typename T>
T clampTo(int64_t v, int64_t lo, int64_t hi) {
    // The clamp is done in 64 bits before narrowing. For example, clampTo<int8_t>(300, 1, 16)
    // gives 16, where a plain cast would give 44 (300 mod 256). The bounds must lie inside T.
    return static_cast<T>(v < lo ? lo : (v > hi ? hi : v));
}

// A float truncated toward zero; rates read from the file may be anything,
// so values beyond T's range stop at its ends and NaN gives 0.
template <typename T>
T truncateFloat(float v) {
    // NaN is tested first because every comparison with NaN is false, so it would reach the cast.
    if (std::isnan(v)) return 0;
    // The limits as doubles are exact for 32- and 64-bit integers: 2^31 and 2^63.
    constexpr double kMax = -static_cast<double>(std::numeric_limits<T>::min());
    if (v >= kMax) return std::numeric_limits<T>::max();
    // -2^31 (or -2^63) itself passes both tests and casts exactly to the minimum. By contrast,
    // 3e9f meets v >= 2^31 and gives INT32_MAX.
    if (v < -kMax) return std::numeric_limits<T>::min();
    return static_cast<T>(v);
}

}  // namespace

// Railway: the reader reads over the current values.

RailwaySettings RailwaySettings::accountDefaults() { return RailwaySettings(); }
// Unlike the other sections, no reset to accountDefaults comes first, so items absent from the
// file keep the values the object held before the call.
void RailwaySettings::readJson(const json& root) { readItems(*this, root); }
void RailwaySettings::writeJson(json& root) const { writeDifferences(*this, accountDefaults(), root); }

AnbSettings AnbSettings::accountDefaults() {
    AnbSettings s;
    if (theAccountProfile.isForp) s.artColDx.value = 95.0f;
    return s;
}
void AnbSettings::readJson(const json& root) {
    *this = accountDefaults();
    readItems(*this, root);
}
void AnbSettings::writeJson(json& root) const { writeDifferences(*this, accountDefaults(), root); }

ShipmentReqSettings ShipmentReqSettings::accountDefaults() {
    ShipmentReqSettings s;
    if (theAccountProfile.isQuav) s.netVolRate.value = 0.717f;
    return s;
}
void ShipmentReqSettings::readJson(const json& root) {
    *this = accountDefaults();
    readItems(*this, root);
}
void ShipmentReqSettings::writeJson(json& root) const { writeDifferences(*this, accountDefaults(), root); }

int64_t ShipmentReqSettings::targetNetVolume() const {
    const float factor = 7.6e10f;
    // Rate times 7.6e10, computed in float and truncated. The 0.717 default gives about 5.449e10,
    // with the low digits subject to float rounding. Rates above about 1.2e8 saturate at
    // INT64_MAX.
    return truncateFloat<int64_t>(netVolRate.value * factor);
}

VolWt ShipmentReqSettings::targets(int32_t maxWeight) const {
    // The weight target is maxWeight times the rate, truncated toward zero: 30000 × 0.75 gives
    // 22500. The conversion of maxWeight to float loses exactness above 2^24.
    return VolWt(targetNetVolume(), truncateFloat<int32_t>(static_cast<float>(maxWeight) * groWtRate.value));
}

// T: the compute mode and qUseRecipeCache move together.

TSettings TSettings::accountDefaults() {
    TSettings s;
    // Set through setComputeMode so that qUseRecipeCache starts consistent with the default mode.
    s.setComputeMode(theAccountProfile.isG7 ? kComputeAuto : kComputeCache);
    return s;
}

const char* TSettings::computeModeText(int32_t mode) {
    // Every mode other than cache or auto, including out-of-range numbers, is written as "direct",
    // which parseComputeMode reads back as kComputeDirect.
    switch (mode) {
        case kComputeCache:
            return "cache";
        case kComputeAuto:
            return "auto";
        default:
            return "direct";
    }
}

bool TSettings::setComputeMode(int32_t mode) {
    computeMode = mode;
    // The flag is true only for the cache mode. The mode itself is stored as given.
    qUseRecipeCache.value = mode == kComputeCache;
    return qUseRecipeCache.value;
}

// Any unknown string, bool, null or floating-point value gives direct. A float such as 1.0 gives
// direct even when it equals a mode's number. Integers are kept only when they equal the cache or
// auto constant.
int32_t parseComputeMode(const json& value) {
    if (value.is_string()) {
        const std::string& text = value.get_ref<const std::string&>();
        if (text == "cache") return kComputeCache;
        if (text == "auto") return kComputeAuto;
        return kComputeDirect;
    }
    if (value.is_number_integer()) {  // signed or unsigned, not floating-point
        const int64_t n =
            value.is_number_unsigned() ? static_cast<int64_t>(value.get<uint64_t>()) : value.get<int64_t>();
        if (n == kComputeCache || n == kComputeAuto) return static_cast<int32_t>(n);
    }
    return kComputeDirect;
}

void TSettings::readJson(const json& root) {
    *this = accountDefaults();
    const json* object = sectionOf(root, kJsonName);
    if (!object || !object->is_object()) return;
    int32_t mode;
    // The precedence is "computeMode", then "tComputeMode", then the boolean qUseRecipeCache. Only
    // the first key found is used.
    if (const auto it = object->find("computeMode"); it != object->end()) {
        mode = parseComputeMode(*it);
    } else if (const auto older = object->find("tComputeMode"); older != object->end()) {
        mode = parseComputeMode(*older);
    } else {
        qUseRecipeCache.read(*object);
        // The boolean path can only yield cache or direct. So when the flag ends up false, an
        // account whose default is auto reads as direct.
        mode = qUseRecipeCache.value ? kComputeCache : kComputeDirect;
    }
    // Applied last so that the flag always follows the chosen mode, even when the file's
    // qUseRecipeCache says otherwise.
    setComputeMode(mode);
}

bool isTCacheMode(const TSettings& t) { return t.computeMode == kComputeCache; }

void TSettings::writeJson(json& root) const {
    // Only the mode is written, as text, and only when it differs from the account default.
    // qUseRecipeCache is never written because it follows the mode.
    if (computeMode != accountDefaults().computeMode) root[kJsonName]["computeMode"] = computeModeText(computeMode);
}

DataMgmtSettings DataMgmtSettings::accountDefaults() { return DataMgmtSettings(); }
void DataMgmtSettings::readJson(const json& root) {
    *this = accountDefaults();
    readItems(*this, root);
}
void DataMgmtSettings::writeJson(json& root) const { writeDifferences(*this, accountDefaults(), root); }

UiSettings UiSettings::accountDefaults() {
    const AccountProfile& p = theAccountProfile;
    UiSettings s;
    s.qFirstSaveAutoDefaultPath.value = p.isQuav || p.isGort || p.isForp || p.isBenk || p.isWadu;
    s.qFk4AnbHoverExpandArtCol.value = p.isQuav;
    s.qFk4AnbHoverShowArtDetail.value = true;
    s.qFk4AnbBrief.value = p.isBenk;
    s.qAutoColor.value = p.isUnitLoad;
    const bool customer = p.isQuav || p.isSorf || p.isForp || p.isDape || p.isBenk || p.isRupa || p.isVost ||
                          p.isWadu || p.isGort || p.isPelv || p.isNirk || p.isVamo0 || p.isTeql;
    // qOrderPipeline and qUnitLoadUi read the sixth and seventh entries by position, so reordering
    // or inserting entries changes what they report.
    s.uiSwitches = {
        p.isUnitLoad || p.isH7 || p.isJ7,
        true,
        p.isForp,
        false,
        false,
        customer,
        p.isUnitLoad,
        p.isForp,
        p.isContainerEdition && !p.isG7,
        (p.isUnitLoad || p.isH7 || p.isJ7 || p.isContainerEdition) && !p.isG7,
        p.isDape,
    };
    s.qAnbSearchFirst = p.isUnitLoad;
    s.qAnbSourceSelector = p.isForp;
    return s;
}
void UiSettings::readJson(const json& root) {
    *this = accountDefaults();
    readItems(*this, root);
}
void UiSettings::writeJson(json& root) const { writeDifferences(*this, accountDefaults(), root); }

ZxtEmfSettings ZxtEmfSettings::accountDefaults() {
    const AccountProfile& p = theAccountProfile;
    ZxtEmfSettings s;
    s.qOrderLoaded.value = p.isGort;
    if (p.isGort) s.qFullPage.value = true;
    if (p.isBenk) s.fontSize2d.value = 30;
    // Later blocks overwrite earlier ones. A profile that is both Benk and Gort gets font size 39,
    // and isQuav, checked last, wins over both.
    if (p.isGort) {
        s.fontSize2d.value = 39;
        s.consolidateUnitText.value = true;
        s.qRotateTallBaText.value = true;
    }
    if (p.isQuav) {
        s.fontSize2d.value = 23;
        s.zStopFontSize.value = 18;
        s.zStopSideMargin.value = 160;
        s.consolidateUnitText.value = true;
        s.qUnitOrientText.value = true;
        s.qBlackLines.value = true;
    }
    return s;
}
void ZxtEmfSettings::readJson(const json& root) {
    *this = accountDefaults();
    readItems(*this, root);
}
void ZxtEmfSettings::writeJson(json& root) const { writeDifferences(*this, accountDefaults(), root); }

SummarySettings SummarySettings::accountDefaults() {
    SummarySettings s;
    if (theAccountProfile.isQuav) s.qSpaceLossReport.value = true;
    return s;
}
void SummarySettings::readJson(const json& root) {
    *this = accountDefaults();
    readItems(*this, root);
}
void SummarySettings::writeJson(json& root) const { writeDifferences(*this, accountDefaults(), root); }

// Dpp: read over the current values, then the environment and the clamps.
// The beam width is clamped to 1..16 on its full value before it is stored in
// its 8 bits, so that 256 does not wrap to 0 and -1 does not reach the search.

DppSettings DppSettings::accountDefaults() { return DppSettings(); }

void DppSettings::readJson(const json& root) {
    // The beam is held in 64 bits so that file and environment values outside int8 survive until
    // the clamp. It starts from the current value, so when neither the file nor the environment
    // gives one, the old width is only re-clamped.
    int64_t beam = beamWidth.value;
    if (const json* object = sectionOf(root, kJsonName)) {
        njdMax.read(*object);
        kSteps.read(*object);
        qLkNSecondAttempt.read(*object);
        qLzMinPin.read(*object);
        beamWidth.readWide(*object, beam);
        djSegCap.read(*object);
        qDjk7TailParallel.read(*object);
    }

    // A negative stored kSteps becomes a large unsigned value, so -1 clamps to 3, not 2.
    int64_t steps = static_cast<uint32_t>(kSteps.value);
    if (const auto v = envNumber("QX5_DPP_KSTEPS")) steps = *v;
    // The environment overrides the file. Any non-zero number means true, while "0" or text
    // without digits means false.
    if (const auto v = envNumber("QX5_LKN_SECOND_ATTEMPT")) qLkNSecondAttempt.value = *v != 0;
    const auto oracle = envNumber("QX5_LKN_ORACLE");
    // Recomputed on every call, so it is false whenever the variable is unset, empty or zero.
    lknOracle = oracle && *oracle != 0;
    if (const auto v = envNumber("QX5_DPP_BEAM_WIDTH")) beam = *v;
    if (const auto v = envNumber("QX5_DPP_TAIL_PARALLEL")) qDjk7TailParallel.value = *v != 0;
    if (const auto v = envNumber("QX5_DPP_LZ_MIN_PIN")) qLzMinPin.value = *v != 0;

    // The unsigned comparison treats negatives as large, so -1 becomes 7, while 0 through 7 are
    // kept.
    if (static_cast<uint32_t>(njdMax.value) > 7) njdMax.value = 7;
    // For example, QX5_DPP_KSTEPS=10 gives 3, and 0 gives 2.
    kSteps.value = clampTo<int32_t>(steps, 2, 3);
    beamWidth.value = clampTo<int8_t>(beam, kBeamWidthMin, kBeamWidthMax);
}

void DppSettings::writeJson(json& root) const { writeDifferences(*this, accountDefaults(), root); }

GapMarkSettings GapMarkSettings::accountDefaults() {
    const AccountProfile& p = theAccountProfile;
    GapMarkSettings s;
    // Only Forp and Quav accounts are enabled by default with gaps of 90 and 50. Others keep the
    // member defaults.
    s.enabled = p.isForp || p.isQuav;
    if (s.enabled) {
        s.xGap.value = 90;
        s.zGap.value = 50;
    }
    return s;
}
void GapMarkSettings::readJson(const json& root) {
    *this = accountDefaults();
    readItems(*this, root);
}
void GapMarkSettings::writeJson(json& root) const { writeDifferences(*this, accountDefaults(), root); }

GapFillSettings GapFillSettings::accountDefaults() {
    GapFillSettings s;
    s.enabled = theAccountProfile.isQuav;
    if (s.enabled) {
        s.xGap.value = 40;
        s.zGap.value = 10;
    }
    return s;
}
void GapFillSettings::readJson(const json& root) {
    *this = accountDefaults();
    readItems(*this, root);
}
void GapFillSettings::writeJson(json& root) const { writeDifferences(*this, accountDefaults(), root); }

ClearanceSettings ClearanceSettings::accountDefaults() {
    ClearanceSettings s;
    s.enabled = theAccountProfile.isForp;
    if (s.enabled) {
        s.xClearance.value = 20;
        s.zClearance.value = 0;
    }
    return s;
}
void ClearanceSettings::readJson(const json& root) {
    *this = accountDefaults();
    readItems(*this, root);
}
void ClearanceSettings::writeJson(json& root) const { writeDifferences(*this, accountDefaults(), root); }
