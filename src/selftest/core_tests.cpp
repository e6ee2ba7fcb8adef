#include "selftest/core_tests.h"

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <utility>

#include <nlohmann/json.hpp>

#include "config/account_profile.h"
#include "config/settings.h"
#include "core/clock.h"
#include "core/date.h"
#include "core/text.h"
#include "selftest/selftest_services.h"
#include "solver/stacks/d_master.h"

namespace {

void check(bool holds, const char* message) {
    if (!holds) throw std::runtime_error(message);
}

// Puts theAccountProfile (and, when asked, theSettings) back as they were
// when the scope began, on every way out.
class ProfileRestore {
public:
    explicit ProfileRestore(bool withSettings = false)
        : profile_(theAccountProfile), withSettings_(withSettings) {
        if (withSettings_) settings_ = theSettings;
    }
    ~ProfileRestore() {
        if (withSettings_) theSettings = std::move(settings_);
        theAccountProfile = std::move(profile_);
    }
    ProfileRestore(const ProfileRestore&) = delete;
    ProfileRestore& operator=(const ProfileRestore&) = delete;

private:
    AccountProfile profile_;
    Settings settings_;
    bool withSettings_;
};

// A fresh section read from a JSON value (over the current account's
// defaults), and the JSON a section writes into an empty object.
template <class Section>
Section sectionReadFrom(const nlohmann::json& root) {
    Section section;
    section.readJson(root);
    return section;
}
template <class Section>
nlohmann::json sectionWritten(const Section& section) {
    nlohmann::json out = nlohmann::json::object();
    section.writeJson(out);
    return out;
}

// The profile of an account as a boot sets it up.
void setUpAccount(int32_t id) {
    theAccountProfile = AccountProfile();
    theAccountProfile.setUp(id, false);
}

}  // namespace

// ---- Account codes ---------------------------------------------------------

void testAccountKeyParsing() {
    int32_t id = 0;
    check(accountIdFromCode(u"FORP", id) && id == 8, "uppercase FORP did not parse");
    id = 0;
    check(accountIdFromCode(u"nirk", id) && id == 13, "lowercase NIRK did not parse");
    id = 0;
    check(accountIdFromCode(u"j7", id) && id == 3, "j7 default account did not parse");
    id = 0;
    check(accountIdFromCode(u"j70", id) && id == 3, "j70 account did not parse");
    id = 0;
    check(accountIdFromCode(u"TEQL", id) && id == 4, "uppercase TEQL did not parse");
    check(toAccountKey(u"BENK") == 9, "toAccountKey should normalize ASCII case");
    check(editionOfAccount(3) == J7, "J70 should map to J7 edition");
    check(editionOfAccount(4) == J7, "TEQL should map to J7 edition");
    check(defaultAccountOfEdition(J7) == 3, "J7 default account should be J70");
    check(!accountIdFromCode(u"forpx", id), "unknown account should not parse");
}

// ---- Edition flags ---------------------------------------------------------

void testAccountOutputFlags() {
    AccountProfile profile;
    profile.isUnitLoad = true;
    profile = AccountProfile();
    profile.isH7 = true;
    profile = AccountProfile();
    profile.isJ7 = true;
    profile = AccountProfile();
    profile.isG7 = true;
    check(!profile.isUnitLoad && !profile.isH7 && !profile.isJ7, "G7 should stay on its own shipment output path");
}

// ---- Dates -----------------------------------------------------------------

void testDateTextWithWeekday() {
    const int32_t day = ymdDayOf(2026, 5, 6);  // a Wednesday
    check(ymdDay(dayTextYMDWeek(day)) == day, "saved yyyy-mm-dd weekday date text did not parse");
    check(ymdDay(u"2026-05-06(周三)") == day, "ascii-parenthesized weekday date text did not parse");
}

// ---- Settings defaults -----------------------------------------------------

void writeTestSettingsFile(const std::string& folder, const std::string& text) {
    const std::filesystem::path path = std::filesystem::path(folder) / "setting.json";
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << text;
    file.close();
    if (!file) throw std::runtime_error("cannot write the test settings file " + path.string());
}

void expectDeclaredSettingDefaults(const char* /*label*/) {
    const Settings& s = theSettings;
    check(s.qTransitionSectionCheck,
          "a settings file without the transition-section key must restore the declared default (ON since the "
          "后压前 release, owner 2026-08-10)");
    check(!s.qTransitionSectionReverseFallback,
          "a settings file without the reverse-fallback key must restore its declared default (OFF)");
    check(!s.qN3, "qN3 must restore its declared default");
    check(s.qSideAvoid, "qSideAvoid must restore its declared default");
    check(!s.q_l_XL, "the long-base-unit switch must restore its declared default");
    check(!s.q_ebgen_activated, "the grouped-stacking switch must restore its declared default");
    check(s.dpp.njdMax.value == 4, "a group read with read() must restore its declared default too");
    check(s.railway.trackGauge.value == 1435, "the railway group must restore its declared default too");
}

void testSettingsInitRestoresDeclaredDefaults() {
    ProfileRestore restore(true);
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("qx5_settings_defaults_" + std::to_string(steadyNowNs()));
    struct RemoveFolder {
        std::filesystem::path path;
        ~RemoveFolder() {
            std::error_code ec;
            std::filesystem::remove_all(path, ec);
        }
    } removeFolder{folder};

    theAccountProfile = AccountProfile();
    std::filesystem::create_directories(folder);
    const std::string dir = folder.string();
    const WStr wideDir = utf8ToWStr(dir);
    auto load = [&](const std::string& text) {
        writeTestSettingsFile(dir, text);
        theSettings.load(wideDir);
    };

    load("{}");
    expectDeclaredSettingDefaults("empty object");
    load("null");
    expectDeclaredSettingDefaults("null file");

    load(R"({"qTransitionSectionCheck": true, "qTransitionSectionReverseFallback": true, "qN3": true})");
    check(theSettings.qTransitionSectionCheck, "an explicit key in the settings file must still override the default");
    check(theSettings.qTransitionSectionReverseFallback,
          "an explicit reverse-fallback key must override the account default");
    check(theSettings.qN3, "an explicit key must still override the default");
    check(theSettings.qSideAvoid, "an absent key must stay at its default alongside a present one");

    theAccountProfile = AccountProfile();
    theAccountProfile.isForp = true;
    load("{}");
    check(theSettings.qTransitionSectionReverseFallback,
          "FORP must enable the reverse fallback when its settings file omits the key");
    load(R"({"qTransitionSectionReverseFallback": false})");
    check(!theSettings.qTransitionSectionReverseFallback,
          "an explicit FORP setting must be able to disable the reverse fallback");
}

// ---- Per-account drawing and gap-fill sections -----------------------------

void testZxtEmfDefaultsAndOverrides() {
    ProfileRestore restore;
    using nlohmann::json;
    const auto readFrom = sectionReadFrom<ZxtEmfSettings>;
    const auto written = sectionWritten<ZxtEmfSettings>;

    setUpAccount(7);  // quav
    ZxtEmfSettings z = readFrom(json::object());
    check(z.qBlackLines.value, "QUAV should default EMF2D black lines on");
    check(z.qUnitOrientText.value, "QUAV should default printed unit orientation text on");
    check(z.zStopFontSize.value == 18, "QUAV should default to the smaller EMF2D z-stop font");
    check(z.zStopSideMargin.value == 160, "QUAV should default to the narrower EMF2D z-stop side margin");
    check(!z.qRotateTallBaText.value, "non-GORT should default tall-Ba text rotation off");
    json out = written(z);
    check(!out.contains("ZxtEmf"), "QUAV default EMF2D black lines should not be redundantly saved");

    z.qBlackLines.value = false;
    out = written(z);
    check(out["ZxtEmf"]["qBlackLines"] == false, "QUAV user override should save EMF2D black lines off");
    check(!readFrom(out).qBlackLines.value, "QUAV should read user override for EMF2D black lines off");

    z.qBlackLines.value = true;
    z.zStopFontSize.value = 22;
    z.zStopSideMargin.value = 250;
    out = written(z);
    check(out["ZxtEmf"]["zStopFontSize"] == 22, "QUAV user override should save the EMF2D z-stop font size");
    check(out["ZxtEmf"]["zStopSideMargin"] == 250, "QUAV user override should save the EMF2D z-stop side margin");
    ZxtEmfSettings back = readFrom(out);
    check(back.zStopFontSize.value == 22, "QUAV should read the user EMF2D z-stop font-size override");
    check(back.zStopSideMargin.value == 250, "QUAV should read the user EMF2D z-stop side-margin override");

    z.qBlackLines.value = true;
    z.qUnitOrientText.value = false;
    out = written(z);
    check(out["ZxtEmf"]["qUnitOrientText"] == false, "QUAV user override should save printed unit orientation text off");
    check(!readFrom(out).qUnitOrientText.value,
          "QUAV should read user override for printed unit orientation text off");

    setUpAccount(8);  // forp
    z = readFrom(json::object());
    check(!z.qBlackLines.value, "non-QUAV should default EMF2D black lines off");
    check(!z.qUnitOrientText.value, "non-QUAV should default printed unit orientation text off");
    check(z.zStopFontSize.value == 30, "non-QUAV should retain the previous EMF2D z-stop font default");
    check(z.zStopSideMargin.value == 400, "non-QUAV should retain the previous EMF2D z-stop side-margin default");

    z.zStopFontSize.value = 20;
    z.zStopSideMargin.value = 220;
    back = readFrom(written(z));
    check(back.zStopFontSize.value == 20, "non-QUAV should read a customized EMF2D z-stop font size");
    check(back.zStopSideMargin.value == 220, "non-QUAV should read a customized EMF2D z-stop side margin");

    z.zStopFontSize.value = 30;
    z.zStopSideMargin.value = 400;
    z.qBlackLines.value = true;
    out = written(z);
    check(out["ZxtEmf"]["qBlackLines"] == true, "non-QUAV user override should save EMF2D black lines on");
    check(readFrom(out).qBlackLines.value, "non-QUAV should read user override for EMF2D black lines on");

    z.qBlackLines.value = false;
    z.qUnitOrientText.value = true;
    out = written(z);
    check(out["ZxtEmf"]["qUnitOrientText"] == true,
          "non-QUAV user override should save printed unit orientation text on");
    check(readFrom(out).qUnitOrientText.value,
          "non-QUAV should read user override for printed unit orientation text on");

    setUpAccount(11);  // gort
    z = readFrom(json::object());
    check(z.qFullPage.value, "GORT should default full-page loading plan on");
    check(z.consolidateUnitText.value, "GORT should default consolidated EMF2D labels on");
    check(z.qRotateTallBaText.value, "GORT should default tall-Ba text rotation on");

    z.qRotateTallBaText.value = false;
    out = written(z);
    check(out["ZxtEmf"]["qRotateTallBaText"] == false, "GORT user override should save tall-Ba text rotation off");
    check(!readFrom(out).qRotateTallBaText.value, "GORT should read user override for tall-Ba text rotation off");

    z.consolidateUnitText.value = false;
    out = written(z);
    check(out["ZxtEmf"]["consolidate unit text when same"] == false,
          "GORT user override should save consolidated EMF2D labels off");
    check(!readFrom(out).consolidateUnitText.value, "GORT should read user override for consolidated EMF2D labels off");
}

void testGapFillBackdoorRowDefaultsAndOverrides() {
    ProfileRestore restore;
    using nlohmann::json;
    const auto readFrom = sectionReadFrom<GapFillSettings>;

    setUpAccount(7);  // quav
    GapFillSettings g = readFrom(json::object());
    check(g.enabled, "QUAV should be entitled to gap fill");
    check(!g.qBackdoorRow.value, "QUAV should default backdoor row move off");
    json out = sectionWritten(g);
    check(!out.contains("GapFill"), "QUAV default backdoor row setting should not be redundantly saved");

    g.qBackdoorRow.value = true;
    out = sectionWritten(g);
    check(out["GapFill"]["qBackdoorRow"] == true, "QUAV user override should save backdoor row move on");
    check(readFrom(out).qBackdoorRow.value, "QUAV should read user override for backdoor row move on");

    setUpAccount(8);  // forp
    g = readFrom(json::object());
    check(!g.enabled, "non-QUAV should not be entitled to gap fill");
    check(!g.qBackdoorRow.value, "non-QUAV should default backdoor row move off");
}

// ---- Long base units -------------------------------------------------------

void testLongBaseUnitBroadwisePolicy() {
    Settings settings;
    check(!settings.q_l_XL, "long-base broadwise policy should remain disabled by default");
    check(settings.l_XL == 1900, "long-base threshold should preserve the original QUAV 1900 mm policy");

    auto footprint = [](int16_t length) {
        D d;
        d.l = length;
        d.w = 1000;
        return theDMaster.get(theDMaster.addRecord(d));
    };
    const D below = footprint(1899);
    const D at = footprint(1900);
    const D longer = footprint(2400);

    check(!settings.qLongBaseBroadwise(at, 2300), "disabled long-base policy should not remove lengthwise placement");
    settings.q_l_XL = true;
    check(!settings.qLongBaseBroadwise(below, 2300), "base unit below the long threshold should remain turnable");
    check(settings.qLongBaseBroadwise(at, 2300), "base unit at the long threshold should be broadwise only");
    check(!settings.qLongBaseBroadwise(longer, 2300),
          "base unit longer than container width must retain lengthwise placement");
}

// ---- Vector arithmetic -----------------------------------------------------

void testSimd() {
    if (theSelfTestServices.simdSelfTest == nullptr) throw std::runtime_error("SIMD self-test is not available");
    check(theSelfTestServices.simdSelfTest(), "SIMD self-test failed");
}
