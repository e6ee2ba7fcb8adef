// "setting.json" as a whole: load, the complete snapshot and the differences.
#include <fstream>
#include <string>
#include <system_error>

#include <nlohmann/json.hpp>

#include "config/account_profile.h"
#include "config/settings.h"
#include "core/debug_log.h"
#include "platform/path_text.h"
#include "workbook/zip/atomic_save.h"

using nlohmann::json;
namespace fs = std::filesystem;

namespace {

// The sixteen header keys of the file, in reading order.
template <class F>
void eachHeaderKey(F&& f) {
    // Each field is a bool or int16_t, and readFlat picks the reader by that type. The written
    // file holds these keys sorted, not in this order.
    f("q_l_XL", &Settings::q_l_XL);
    f("l_XL", &Settings::l_XL);
    f("q_ebgen_activated", &Settings::q_ebgen_activated);
    f("q_hmin_btop", &Settings::q_hmin_btop);
    f("hmin_btop", &Settings::hmin_btop);
    f("q_wantbase_activated", &Settings::q_wantbase_activated);
    f("q_ebgen_by_height", &Settings::q_ebgen_by_height);
    f("q_ebgen_forklift_base_then_upper", &Settings::q_ebgen_forklift_base_then_upper);
    f("hmin_upper_stack", &Settings::hmin_upper_stack);
    f("q_wantbase_use_eq", &Settings::q_wantbase_use_eq);
    f("wantbase_gap_max", &Settings::wantbase_gap_max);
    f("qN3", &Settings::qN3);
    f("qSideAvoid", &Settings::qSideAvoid);
    f("qTransitionSectionCheck", &Settings::qTransitionSectionCheck);
    f("qTransitionSectionReverseFallback", &Settings::qTransitionSectionReverseFallback);
    f("qTransitionThreeLevel", &Settings::qTransitionThreeLevel);
}

// The overload is chosen by the field type the lambda passes; a header field of any other type
// would not compile here.
void readFlat(const json& root, const char* key, bool& out) { readFlatBool(root, key, out); }
void readFlat(const json& root, const char* key, int16_t& out) { readFlatInt16(root, key, out); }

// Writes each item under its own key into a new object; with no items the result is an empty
// object.
template <class... Items>
json objectOf(const Items&... items) {
    json object = json::object();
    (items.write(object), ...);
    return object;
}

// The written form: members in key order, four blanks of indent, CR LF
// between lines and no line break after the last brace.
std::string fileText(const json& document) {
    // dump puts LF between lines, adds none after the last brace, and escapes line breaks inside
    // strings. So every raw LF here is a line break, and each gets a CR before it. The reserve is
    // only an estimate; the string still grows if more room is needed.
    const std::string text = document.dump(4);
    std::string out;
    out.reserve(text.size() + text.size() / 16);
    for (const char c : text) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

// The whole text is built before anything is written; on failure the error text from
// saveFileAtomic goes to the debug log.
bool writeSettingsFile(const WStr& folder, const json& document) {
    const fs::path path = settingsFilePath(folder);
    const std::string text = fileText(document);
    WStr error;
    if (saveFileAtomic(path, text.data(), text.size(), error)) return true;
    debugLog(u"ERROR: Settings save failed: " + error);
    return false;
}

}  // namespace

fs::path settingsFilePath(const WStr& folder) {
    // An empty folder gives a relative path, resolved against the current directory when opened.
    if (folder.empty()) return fs::path("setting.json");
    return pathFromText(folder) / "setting.json";
}

void Settings::load(const WStr& folder) {
    *this = Settings();
    applyAccountOverrides();

    json root;
    const fs::path path = settingsFilePath(folder);
    std::error_code ec;
    // A directory named setting.json is skipped, and the error_code form keeps a failing query
    // from throwing. If the file cannot be opened, root stays null and the header readers leave
    // their fields alone. An empty or non-JSON file makes the read throw.
    if (!fs::is_directory(path, ec)) {
        std::ifstream in(path, std::ios::binary);
        // Only the first JSON value is read; a leading byte-order mark is
        // skipped by the parser.
        if (in.is_open()) in >> root;
    }

    eachHeaderKey([&](const char* key, auto member) { readFlat(root, key, this->*member); });
    railway.readJson(root);
    anb.readJson(root);
    shipmentReq.readJson(root);
    t.readJson(root);
    dataMgmt.readJson(root);
    ui.readJson(root);
    // Must follow both ui.readJson, which sets uiSwitches from the account, and t.readJson, whose
    // mode it copies. For G7 the switch is on unless cache mode is set.
    if (theAccountProfile.isG7) ui.uiSwitches[8] = t.isNotCacheMode();
    zxtEmf.readJson(root);
    summary.readJson(root);
    dpp.readJson(root);
    gapMark.readJson(root);
    gapFill.readJson(root);
    clearance.readJson(root);
}

// Writes only the keys listed here; every other item is left out of the file.
bool Settings::save(const WStr& folder) const {
    json root = json::object();
    eachHeaderKey([&](const char* key, auto member) { root[key] = this->*member; });
    root[RailwaySettings::kJsonName] = objectOf(railway.bogieSpacing, railway.trackGauge);
    root[AnbSettings::kJsonName] = objectOf(anb.nulColDx, anb.ncpColDx, anb.artColDx);
    root[ShipmentReqSettings::kJsonName] = objectOf(shipmentReq.netVolRate, shipmentReq.groWtRate, shipmentReq.otdRate);
    json tObject = objectOf(t.qUseRecipeCache);
    // The mode is stored as text beside qUseRecipeCache.
    tObject["computeMode"] = TSettings::computeModeText(t.computeMode);
    root[TSettings::kJsonName] = std::move(tObject);
    root[DataMgmtSettings::kJsonName] = objectOf(dataMgmt.qAllowMasterdataFileWrites);
    root[UiSettings::kJsonName] =
        objectOf(ui.qHideArtOfNoOrder, ui.qHideArtOfNoInventory, ui.qFOms, ui.qAnbPage, ui.qFmx3d, ui.qReplayLog,
                 ui.qReplayLogShots, ui.qUseInches, ui.qFirstSaveAutoDefaultPath);
    root[ZxtEmfSettings::kJsonName] = objectOf(zxtEmf.qFullPage, zxtEmf.qOrderLoaded, zxtEmf.qEmf3d, zxtEmf.fontSize2d,
                                               zxtEmf.zStopFontSize, zxtEmf.zStopSideMargin, zxtEmf.consolidateUnitText,
                                               zxtEmf.qUnitOrientText, zxtEmf.qBlackLines, zxtEmf.qRotateTallBaText);
    root[SummarySettings::kJsonName] = objectOf(summary.qSpaceLossReport);
    json dppObject =
        objectOf(dpp.njdMax, dpp.kSteps, dpp.qLzMinPin, dpp.beamWidth, dpp.djSegCap, dpp.qDjk7TailParallel);
    // Written only when true, so the default false is shown by the key being absent.
    if (dpp.qLkNSecondAttempt.value) dpp.qLkNSecondAttempt.write(dppObject);
    root[DppSettings::kJsonName] = std::move(dppObject);
    root[GapMarkSettings::kJsonName] = objectOf(gapMark.xGap, gapMark.zGap);
    root[GapFillSettings::kJsonName] = objectOf(gapFill.xGap, gapFill.zGap, gapFill.qBackdoorRow);
    root[ClearanceSettings::kJsonName] = objectOf(clearance.xClearance, clearance.zClearance);
    return writeSettingsFile(folder, root);
}

bool Settings::saveChanged(const WStr& folder) const {
    json root;  // stays null when nothing differs
    // The same starting point that load uses before reading the file: constructor defaults plus
    // the account overrides.
    Settings base;
    base.applyAccountOverrides();
    eachHeaderKey([&](const char* key, auto member) {
        // root[key] turns the null root into an object on first use.
        if (this->*member != base.*member) root[key] = this->*member;
    });
    railway.writeJson(root);
    anb.writeJson(root);
    shipmentReq.writeJson(root);
    t.writeJson(root);
    dataMgmt.writeJson(root);
    ui.writeJson(root);
    zxtEmf.writeJson(root);
    summary.writeJson(root);
    dpp.writeJson(root);
    gapMark.writeJson(root);
    gapFill.writeJson(root);
    clearance.writeJson(root);
    return writeSettingsFile(folder, root);
}
