/*
 * Builds the display JSON from DisplayFacts, adding each block only when its flag says that fact
 * was read, and turns a recorded object back into a one-line label. The label reader checks types
 * before reading, because it may be handed any JSON.
 */
#include "session/display_env.h"

#include "core/text.h"

using nlohmann::json;

json rectJson(const DisplayRect& rect, bool withOrigin) {
    json j = json::object();
    j["height"] = rect.bottom - rect.top;
    if (withOrigin) {
        j["left"] = rect.left;
        j["top"] = rect.top;
    }
    j["width"] = rect.right - rect.left;
    return j;
}

json displayEnvJson(const DisplayFacts& facts) {
    json j = json::object();
    j["monitorCount"] = facts.monitorCount;
    j["virtualDesktop"] = rectJson(facts.virtualDesktop, true);
    if (facts.hasWindow) {
        if (facts.hasWindowRect) j["window"] = rectJson(facts.window, true);
        if (facts.hasClientRect) j["client"] = rectJson(facts.client, false);
        j["windowMaximized"] = facts.windowMaximized;
    }
    if (facts.hasMonitorInfo) {
        json monitor = rectJson(facts.monitor, true);
        monitor["device"] = facts.monitorDevice;
        monitor["primary"] = facts.monitorPrimary;
        j["monitor"] = std::move(monitor);
        j["workArea"] = rectJson(facts.workArea, true);
        if (facts.hasDisplayMode) {
            json mode = json::object();
            if (facts.modeFrequency != 0) mode["frequency"] = facts.modeFrequency;
            mode["height"] = facts.modeHeight;
            mode["width"] = facts.modeWidth;
            j["displayMode"] = std::move(mode);
        }
    }
    uint32_t dpi = 0;
    // The window's dpi counts only when a window exists and the per-window query answered; a 0
    // from either source falls through to the next.
    if (facts.hasWindow && facts.hasWindowDpi) dpi = facts.windowDpi;
    if (dpi == 0 && facts.hasDeviceContext) dpi = facts.contextDpi;
    if (dpi == 0) dpi = 96;
    json scale = json::object();
    // Rounds to nearest: 144 dpi gives (14400 + 48) / 96 = 150, 120 gives 125 and 96 gives 100.
    scale["scalePct"] = (dpi * 100 + 48) / 96;
    scale["x"] = dpi;
    scale["y"] = dpi;
    j["dpi"] = std::move(scale);
    return j;
}

json displayEnvJson() { return displayEnvJson(queryDisplayFacts()); }

namespace {

WStr number(const json& value) {
    if (value.is_number_unsigned()) return intText64(static_cast<int64_t>(value.get<uint64_t>()), false, 0);
    if (value.is_number_integer()) return intText64(value.get<int64_t>(), false, 0);
    // A fractional number is truncated toward zero, so 1.9 gives 1.
    if (value.is_number()) return intText64(static_cast<int64_t>(value.get<double>()), false, 0);
    return WStr();
}

// " WxH" of an object holding both numbers; nothing otherwise.
bool sizeOf(const json& display, const char* key, WStr& out) {
    const auto it = display.find(key);
    if (it == display.end() || !it->is_object()) return false;
    const auto width = it->find("width");
    const auto height = it->find("height");
    if (width == it->end() || height == it->end()) return false;
    // The members are found but their types are not checked; a non-number width is written as
    // nothing by number(), so a string width with height 1080 gives "x1080".
    out = number(*width) + u"x" + number(*height);
    return true;
}

}  // namespace

// Each part is appended on its own, so a label can carry a scale without a monitor, e.g.
// "DisplayEnv, scale 150%".
WStr displayEnvLabel(const json& display) {
    WStr label = u"DisplayEnv";
    if (!display.is_object()) return label;
    WStr size;
    if (sizeOf(display, "monitor", size)) label += u": monitor " + size;
    const auto dpi = display.find("dpi");
    // scalePct is read only after contains confirms it, so at does not throw.
    if (dpi != display.end() && dpi->is_object() && dpi->contains("scalePct"))
        label += u", scale " + number(dpi->at("scalePct")) + u"%";
    if (sizeOf(display, "window", size)) label += u", window " + size;
    if (sizeOf(display, "client", size)) label += u", client " + size;
    return label;
}
