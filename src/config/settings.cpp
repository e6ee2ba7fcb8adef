#include "config/settings.h"

#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

#include "config/account_profile.h"
#include "core/text.h"

using nlohmann::json;

Settings theSettings;

namespace {

// A JSON number (or boolean) as a 64-bit integer: false/true give 0/1, a
// floating-point number is truncated toward zero (saturating at the ends of
// the range), an unsigned number keeps its bits. Any other kind raises the
// library's type error "type must be number, but is ...".
int64_t jsonInt64(const json& v) {
    switch (v.type()) {
        case json::value_t::boolean:
            return v.get<bool>() ? 1 : 0;
        case json::value_t::number_integer:
            return v.get<int64_t>();
        case json::value_t::number_unsigned:
            return static_cast<int64_t>(v.get<uint64_t>());
        case json::value_t::number_float: {
            const double d = v.get<double>();
            if (std::isnan(d)) return 0;
            if (d >= 9223372036854775807.0) return std::numeric_limits<int64_t>::max();
            if (d <= -9223372036854775808.0) return std::numeric_limits<int64_t>::min();
            return static_cast<int64_t>(d);
        }
        default:
            return v.get<int64_t>();
    }
}

// A JSON number as the nearest float; a value beyond the float range stops at
// its largest finite value, so that whatever was read can be saved as a
// number and read back (an infinity would be written as null).
float jsonFloat(const json& v) {
    switch (v.type()) {
        case json::value_t::boolean:
            return v.get<bool>() ? 1.0f : 0.0f;
        case json::value_t::number_integer:
            return static_cast<float>(v.get<int64_t>());
        case json::value_t::number_unsigned:
            return static_cast<float>(v.get<uint64_t>());
        case json::value_t::number_float: {
            const double d = v.get<double>();
            if (d > std::numeric_limits<float>::max()) return std::numeric_limits<float>::max();
            if (d < -std::numeric_limits<float>::max()) return -std::numeric_limits<float>::max();
            return static_cast<float>(d);
        }
        default:
            return v.get<float>();
    }
}

template <typename T>
T convertMember(const json& v) {
    if constexpr (std::is_same_v<T, bool>) {
        return v.get<bool>();
    } else if constexpr (std::is_same_v<T, WStr>) {
        return utf8ToWStr(v.get<std::string>());
    } else if constexpr (std::is_same_v<T, float>) {
        return jsonFloat(v);
    } else {
        // Integers keep their low bits.
        return static_cast<T>(jsonInt64(v));
    }
}

const json* member(const json& object, const std::string& key) {
    const auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

}  // namespace

template <typename T, bool kUnsignedJson>
const json* SettingItem<T, kUnsignedJson>::find(const json& section) const {
    if (!section.is_object()) return nullptr;
    if (const json* m = member(section, key)) return m;
    for (const std::string& older : aliases) {
        if (const json* m = member(section, older)) return m;
    }
    return nullptr;
}

template <typename T, bool kUnsignedJson>
void SettingItem<T, kUnsignedJson>::read(const json& section) {
    if (const json* m = find(section)) value = convertMember<T>(*m);
}

template <typename T, bool kUnsignedJson>
bool SettingItem<T, kUnsignedJson>::readWide(const json& section, int64_t& out) const {
    const json* m = find(section);
    if (!m) return false;
    out = jsonInt64(*m);
    return true;
}

template <typename T, bool kUnsignedJson>
void SettingItem<T, kUnsignedJson>::write(json& target) const {
    if constexpr (std::is_same_v<T, bool>) {
        target[key] = value;
    } else if constexpr (std::is_same_v<T, WStr>) {
        target[key] = wstrToUtf8(value);
    } else if constexpr (std::is_same_v<T, float>) {
        target[key] = static_cast<double>(value);
    } else if constexpr (kUnsignedJson) {
        target[key] = static_cast<uint64_t>(static_cast<std::make_unsigned_t<T>>(value));
    } else {
        target[key] = static_cast<int64_t>(value);
    }
}

template struct SettingItem<bool>;
template struct SettingItem<int8_t>;
template struct SettingItem<int16_t>;
template struct SettingItem<int32_t>;
template struct SettingItem<int32_t, true>;
template struct SettingItem<float>;
template struct SettingItem<WStr>;

void readFlatBool(const json& root, const char* key, bool& out) {
    if (!root.is_object()) return;
    if (const json* m = member(root, key)) out = convertMember<bool>(*m);
}

void readFlatInt16(const json& root, const char* key, int16_t& out) {
    if (!root.is_object()) return;
    if (const json* m = member(root, key)) out = convertMember<int16_t>(*m);
}

void Settings::applyAccountOverrides() {
    if (theAccountProfile.isForp) qTransitionSectionReverseFallback = true;
    if (theAccountProfile.isQuav) {
        l_XL = 1900;
        q_ebgen_activated = true;
        q_wantbase_activated = true;
        q_ebgen_by_height = true;
        q_wantbase_use_eq = true;
        q_ebgen_forklift_base_then_upper = true;
        q_hmin_btop = true;
    }
}
