/*
 * Core self-tests of account codes, profile flags, date text, settings defaults and overrides,
 * binary list reading, and the Base32 and SIMD services. Tests that change the global account
 * profile or settings use ProfileRestore to put them back on every way out. Settings-section tests
 * read a section from a JSON value, write it into an empty object, and read the written JSON back.
 * A value equal to the account default must stay out of the output, while an override must survive
 * the round trip. A failed check reports its sentence through unitTestCheck.
 */
#include "selftest/core_tests.h"

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "config/account_profile.h"
#include "config/settings.h"
#include "core/binary_io.h"
#include "core/clock.h"
#include "core/date.h"
#include "core/text.h"
#include "selftest/selftest_services.h"
#include "selftest/unit_test_check.h"
#include "solver/stacks/d_master.h"

namespace {

// Puts theAccountProfile (and, when asked, theSettings) back as they were
// when the scope began, on every way out.
class ProfileRestore {
public:
    // The profile is copied at construction. Settings are copied only when asked, because the
    // settings copy is also the only thing the destructor writes back.
    explicit ProfileRestore(bool withSettings = false)
        : profile_(theAccountProfile), withSettings_(withSettings) {
        if (withSettings_) settings_ = theSettings;
    }
    ~ProfileRestore() {
        // Settings are moved back first, then the profile, both from the copies taken at
        // construction.
        if (withSettings_) theSettings = std::move(settings_);
        theAccountProfile = std::move(profile_);
    }
    ProfileRestore(const ProfileRestore&) = delete;
    ProfileRestore& operator=(const ProfileRestore&) = delete;

private:
    AccountProfile profile_;
    // Left default-constructed and unused when withSettings_ is false.
    Settings settings_;
    bool withSettings_;
};

// A fresh section read from a JSON value (over the current account's
// defaults), and the JSON a section writes into an empty object.
template <class Section>
Section sectionReadFrom(const nlohmann::json& root) {
    Section section;
    // readJson reads over a default-constructed section, so keys missing from root keep the
    // defaults of the current account.
    section.readJson(root);
    return section;
}
template <class Section>
nlohmann::json sectionWritten(const Section& section) {
    // Writing into an empty object lets a test see whether the section added its key at all.
    nlohmann::json out = nlohmann::json::object();
    section.writeJson(out);
    return out;
}

// The profile of an account as a boot sets it up.
void setUpAccount(int32_t id) {
    // The profile is reset first so flags from an earlier account do not survive setUp.
    theAccountProfile = AccountProfile();
    theAccountProfile.setUp(id, false);
}

}  // namespace

// ---- Account codes ---------------------------------------------------------

void testAccountKeyParsing() {
    // id is reset to 0 before each parse, so a value left by the previous call cannot satisfy the
    // next check. Codes parse regardless of case, and both j7 and j70 give account 3.
    int32_t id = 0;
    unitTestCheck(accountIdFromCode(u"FORP", id) && id == 8, "uppercase FORP did not parse");
    id = 0;
    unitTestCheck(accountIdFromCode(u"nirk", id) && id == 13, "lowercase NIRK did not parse");
    id = 0;
    unitTestCheck(accountIdFromCode(u"j7", id) && id == 3, "j7 default account did not parse");
    id = 0;
    unitTestCheck(accountIdFromCode(u"j70", id) && id == 3, "j70 account did not parse");
    id = 0;
    unitTestCheck(accountIdFromCode(u"TEQL", id) && id == 4, "uppercase TEQL did not parse");
    unitTestCheck(toAccountKey(u"BENK") == 9, "toAccountKey should normalize ASCII case");
    unitTestCheck(editionOfAccount(3) == J7, "J70 should map to J7 edition");
    unitTestCheck(editionOfAccount(4) == J7, "TEQL should map to J7 edition");
    unitTestCheck(defaultAccountOfEdition(J7) == 3, "J7 default account should be J70");
    // An unknown code must make the parse return false.
    unitTestCheck(!accountIdFromCode(u"forpx", id), "unknown account should not parse");
}

// ---- Edition flags ---------------------------------------------------------

void testAccountOutputFlags() {
    // Each assignment of a fresh profile clears the flag set before it, so only isG7 is set at the
    // check.
    AccountProfile profile;
    profile.isUnitLoad = true;
    profile = AccountProfile();
    profile.isH7 = true;
    profile = AccountProfile();
    profile.isJ7 = true;
    profile = AccountProfile();
    profile.isG7 = true;
    unitTestCheck(!profile.isUnitLoad && !profile.isH7 && !profile.isJ7, "G7 should stay on its own shipment output path");
}

// ---- Dates -----------------------------------------------------------------

void testDateTextWithWeekday() {
    const int32_t day = ymdDayOf(2026, 5, 6);  // a Wednesday
    // The date text written with its weekday must read back to the same day number.
    unitTestCheck(ymdDay(dayTextYMDWeek(day)) == day, "saved yyyy-mm-dd weekday date text did not parse");
    unitTestCheck(ymdDay(u"2026-05-06(周三)") == day, "ascii-parenthesized weekday date text did not parse");
}

// ---- Settings defaults -----------------------------------------------------

void writeTestSettingsFile(const std::string& folder, const std::string& text) {
    // The file is always named setting.json inside the given folder.
    const std::filesystem::path path = std::filesystem::path(folder) / "setting.json";
    // Binary mode with truncation replaces the whole file and keeps the text byte for byte.
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << text;
    file.close();
    // The stream state is checked after close, so a failed write or close throws.
    if (!file) throw std::runtime_error("cannot write the test settings file " + path.string());
}

// The label is unused; the sentences alone identify the failed default.
void expectDeclaredSettingDefaults(const char* /*label*/) {
    const Settings& s = theSettings;
    unitTestCheck(s.qTransitionSectionCheck,
          "a settings file without the transition-section key must restore the declared default (ON since the "
          "后压前 release, owner 2026-08-10)");
    unitTestCheck(!s.qTransitionSectionReverseFallback,
          "a settings file without the reverse-fallback key must restore its declared default (OFF)");
    unitTestCheck(!s.qN3, "qN3 must restore its declared default");
    unitTestCheck(s.qSideAvoid, "qSideAvoid must restore its declared default");
    unitTestCheck(!s.q_l_XL, "the long-base-unit switch must restore its declared default");
    unitTestCheck(!s.q_ebgen_activated, "the grouped-stacking switch must restore its declared default");
    // dpp and railway are groups read by their own read(), and they must also fall back to
    // defaults.
    unitTestCheck(s.dpp.njdMax.value == 4, "a group read with read() must restore its declared default too");
    unitTestCheck(s.railway.trackGauge.value == 1435, "the railway group must restore its declared default too");
}

void testSettingsInitRestoresDeclaredDefaults() {
    ProfileRestore restore(true);
    // A steady-clock nanosecond suffix keeps the folder name distinct between runs.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("qx5_settings_defaults_" + std::to_string(steadyNowNs()));
    // The folder tree is removed on every way out. The error_code overload keeps the destructor
    // from throwing.
    struct RemoveFolder {
        std::filesystem::path path;
        ~RemoveFolder() {
            std::error_code ec;
            std::filesystem::remove_all(path, ec);
        }
    } removeFolder{folder};

    // A default profile is used so account-specific defaults, such as FORP's below, do not apply
    // to the first checks.
    theAccountProfile = AccountProfile();
    std::filesystem::create_directories(folder);
    const std::string dir = folder.string();
    const WStr wideDir = utf8ToWStr(dir);
    // Each load overwrites the file and reloads the global settings from the folder.
    auto load = [&](const std::string& text) {
        writeTestSettingsFile(dir, text);
        theSettings.load(wideDir);
    };

    // Both an empty object and a JSON null must leave every declared default in place.
    load("{}");
    expectDeclaredSettingDefaults("empty object");
    load("null");
    expectDeclaredSettingDefaults("null file");

    // Keys present in the file override their defaults, while absent keys such as qSideAvoid stay
    // at theirs.
    load(R"({"qTransitionSectionCheck": true, "qTransitionSectionReverseFallback": true, "qN3": true})");
    unitTestCheck(theSettings.qTransitionSectionCheck, "an explicit key in the settings file must still override the default");
    unitTestCheck(theSettings.qTransitionSectionReverseFallback,
          "an explicit reverse-fallback key must override the account default");
    unitTestCheck(theSettings.qN3, "an explicit key must still override the default");
    unitTestCheck(theSettings.qSideAvoid, "an absent key must stay at its default alongside a present one");

    // With the FORP flag set, a missing reverse-fallback key defaults to on, and an explicit false
    // still wins.
    theAccountProfile = AccountProfile();
    theAccountProfile.isForp = true;
    load("{}");
    unitTestCheck(theSettings.qTransitionSectionReverseFallback,
          "FORP must enable the reverse fallback when its settings file omits the key");
    load(R"({"qTransitionSectionReverseFallback": false})");
    unitTestCheck(!theSettings.qTransitionSectionReverseFallback,
          "an explicit FORP setting must be able to disable the reverse fallback");
}

// ---- Per-account drawing and gap-fill sections -----------------------------

void testZxtEmfDefaultsAndOverrides() {
    ProfileRestore restore;
    using nlohmann::json;
    // Both names point at template instances, so each read starts from a fresh section.
    const auto readFrom = sectionReadFrom<ZxtEmfSettings>;
    const auto written = sectionWritten<ZxtEmfSettings>;

    setUpAccount(7);  // quav
    ZxtEmfSettings z = readFrom(json::object());
    unitTestCheck(z.qBlackLines.value, "QUAV should default EMF2D black lines on");
    unitTestCheck(z.qUnitOrientText.value, "QUAV should default printed unit orientation text on");
    unitTestCheck(z.zStopFontSize.value == 18, "QUAV should default to the smaller EMF2D z-stop font");
    unitTestCheck(z.zStopSideMargin.value == 160, "QUAV should default to the narrower EMF2D z-stop side margin");
    unitTestCheck(!z.qRotateTallBaText.value, "non-GORT should default tall-Ba text rotation off");
    json out = written(z);
    // With every value at the account default, the section writes no ZxtEmf key at all.
    unitTestCheck(!out.contains("ZxtEmf"), "QUAV default EMF2D black lines should not be redundantly saved");

    z.qBlackLines.value = false;
    out = written(z);
    unitTestCheck(out["ZxtEmf"]["qBlackLines"] == false, "QUAV user override should save EMF2D black lines off");
    // The written override is read back into a fresh section, which shows that the saved key takes
    // effect.
    unitTestCheck(!readFrom(out).qBlackLines.value, "QUAV should read user override for EMF2D black lines off");

    z.qBlackLines.value = true;
    z.zStopFontSize.value = 22;
    z.zStopSideMargin.value = 250;
    out = written(z);
    unitTestCheck(out["ZxtEmf"]["zStopFontSize"] == 22, "QUAV user override should save the EMF2D z-stop font size");
    unitTestCheck(out["ZxtEmf"]["zStopSideMargin"] == 250, "QUAV user override should save the EMF2D z-stop side margin");
    ZxtEmfSettings back = readFrom(out);
    unitTestCheck(back.zStopFontSize.value == 22, "QUAV should read the user EMF2D z-stop font-size override");
    unitTestCheck(back.zStopSideMargin.value == 250, "QUAV should read the user EMF2D z-stop side-margin override");

    z.qBlackLines.value = true;
    z.qUnitOrientText.value = false;
    out = written(z);
    unitTestCheck(out["ZxtEmf"]["qUnitOrientText"] == false, "QUAV user override should save printed unit orientation text off");
    unitTestCheck(!readFrom(out).qUnitOrientText.value,
          "QUAV should read user override for printed unit orientation text off");

    // FORP has different defaults: black lines off, orientation text off, font size 30 and margin
    // 400.
    setUpAccount(8);  // forp
    z = readFrom(json::object());
    unitTestCheck(!z.qBlackLines.value, "non-QUAV should default EMF2D black lines off");
    unitTestCheck(!z.qUnitOrientText.value, "non-QUAV should default printed unit orientation text off");
    unitTestCheck(z.zStopFontSize.value == 30, "non-QUAV should retain the previous EMF2D z-stop font default");
    unitTestCheck(z.zStopSideMargin.value == 400, "non-QUAV should retain the previous EMF2D z-stop side-margin default");

    z.zStopFontSize.value = 20;
    z.zStopSideMargin.value = 220;
    back = readFrom(written(z));
    unitTestCheck(back.zStopFontSize.value == 20, "non-QUAV should read a customized EMF2D z-stop font size");
    unitTestCheck(back.zStopSideMargin.value == 220, "non-QUAV should read a customized EMF2D z-stop side margin");

    // Font size and margin go back to FORP's defaults, so the written JSON differs from the
    // defaults through the flags alone.
    z.zStopFontSize.value = 30;
    z.zStopSideMargin.value = 400;
    z.qBlackLines.value = true;
    out = written(z);
    unitTestCheck(out["ZxtEmf"]["qBlackLines"] == true, "non-QUAV user override should save EMF2D black lines on");
    unitTestCheck(readFrom(out).qBlackLines.value, "non-QUAV should read user override for EMF2D black lines on");

    z.qBlackLines.value = false;
    z.qUnitOrientText.value = true;
    out = written(z);
    unitTestCheck(out["ZxtEmf"]["qUnitOrientText"] == true,
          "non-QUAV user override should save printed unit orientation text on");
    unitTestCheck(readFrom(out).qUnitOrientText.value,
          "non-QUAV should read user override for printed unit orientation text on");

    setUpAccount(11);  // gort
    z = readFrom(json::object());
    unitTestCheck(z.qFullPage.value, "GORT should default full-page loading plan on");
    unitTestCheck(z.consolidateUnitText.value, "GORT should default consolidated EMF2D labels on");
    unitTestCheck(z.qRotateTallBaText.value, "GORT should default tall-Ba text rotation on");

    z.qRotateTallBaText.value = false;
    out = written(z);
    unitTestCheck(out["ZxtEmf"]["qRotateTallBaText"] == false, "GORT user override should save tall-Ba text rotation off");
    unitTestCheck(!readFrom(out).qRotateTallBaText.value, "GORT should read user override for tall-Ba text rotation off");

    z.consolidateUnitText.value = false;
    out = written(z);
    // This item is saved under the spaced key "consolidate unit text when same".
    unitTestCheck(out["ZxtEmf"]["consolidate unit text when same"] == false,
          "GORT user override should save consolidated EMF2D labels off");
    unitTestCheck(!readFrom(out).consolidateUnitText.value, "GORT should read user override for consolidated EMF2D labels off");
}

void testGapFillBackdoorRowDefaultsAndOverrides() {
    ProfileRestore restore;
    using nlohmann::json;
    const auto readFrom = sectionReadFrom<GapFillSettings>;

    setUpAccount(7);  // quav
    GapFillSettings g = readFrom(json::object());
    // enabled comes from the account, not the JSON: on for QUAV and off for FORP.
    unitTestCheck(g.enabled, "QUAV should be entitled to gap fill");
    unitTestCheck(!g.qBackdoorRow.value, "QUAV should default backdoor row move off");
    json out = sectionWritten(g);
    // A default-valued backdoor row adds no GapFill key to the output.
    unitTestCheck(!out.contains("GapFill"), "QUAV default backdoor row setting should not be redundantly saved");

    g.qBackdoorRow.value = true;
    out = sectionWritten(g);
    unitTestCheck(out["GapFill"]["qBackdoorRow"] == true, "QUAV user override should save backdoor row move on");
    unitTestCheck(readFrom(out).qBackdoorRow.value, "QUAV should read user override for backdoor row move on");

    setUpAccount(8);  // forp
    g = readFrom(json::object());
    unitTestCheck(!g.enabled, "non-QUAV should not be entitled to gap fill");
    unitTestCheck(!g.qBackdoorRow.value, "non-QUAV should default backdoor row move off");
}

// ---- Long base units -------------------------------------------------------

void testLongBaseUnitBroadwisePolicy() {
    Settings settings;
    unitTestCheck(!settings.q_l_XL, "long-base broadwise policy should remain disabled by default");
    unitTestCheck(settings.l_XL == 1900, "long-base threshold should preserve the original QUAV 1900 mm policy");

    // Footprints are interned with findOrAdd at width 1000, with only the length varying.
    auto footprint = [](int16_t length) {
        return theDMaster.get(theDMaster.findOrAdd(OrientedFootprint(length, 1000, OrientSet(3))));
    };
    const D below = footprint(1899);
    const D at = footprint(1900);
    const D longer = footprint(2400);

    // Worked case with a container width of 2300 and a threshold of 1900. With the switch off,
    // even 1900 stays turnable. With it on, 1899 stays turnable and 1900 becomes broadwise only.
    // 2400 is longer than 2300 and must keep lengthwise placement.
    unitTestCheck(!settings.qLongBaseBroadwise(at, 2300), "disabled long-base policy should not remove lengthwise placement");
    settings.q_l_XL = true;
    unitTestCheck(!settings.qLongBaseBroadwise(below, 2300), "base unit below the long threshold should remain turnable");
    unitTestCheck(settings.qLongBaseBroadwise(at, 2300), "base unit at the long threshold should be broadwise only");
    unitTestCheck(!settings.qLongBaseBroadwise(longer, 2300),
          "base unit longer than container width must retain lengthwise placement");
}

// ---- Vector arithmetic -----------------------------------------------------

void testBase32() {
    // Both converters are optional service pointers, so a missing one throws before either is
    // called.
    if (theSelfTestServices.toBase32 == nullptr || theSelfTestServices.fromBase32 == nullptr) {
        throw std::runtime_error("Base32 conversion is not available");
    }
    const std::string text = theSelfTestServices.toBase32(123456);
    // A fixed encoding of 123456 that must then decode back to the same number.
    unitTestCheck(text == "3OI0", "Base32 encoding changed");
    unitTestCheck(theSelfTestServices.fromBase32(text) == 123456, "Base32 round-trip failed");
}

// ---- Flat list serialization --------------------------------------------------

void testSerialize() {
    // The buffer is built by hand as an 8-byte little-endian count followed by the raw uint32_t
    // values, the layout deserializeVector reads.
    const std::vector<uint32_t> values{1, 2, 3, 4, 5};
    std::vector<uint8_t> buffer;
    const uint64_t count = binio::toLittle(uint64_t{values.size()});
    const auto* countBytes = reinterpret_cast<const uint8_t*>(&count);
    buffer.insert(buffer.end(), countBytes, countBytes + sizeof count);
    const auto* valueBytes = reinterpret_cast<const uint8_t*>(values.data());
    buffer.insert(buffer.end(), valueBytes, valueBytes + values.size() * sizeof(uint32_t));
    size_t offset = 0;
    std::vector<uint32_t> read;
    binio::deserializeVector(buffer, offset, read);
    unitTestCheck(read == values, "Serialize round-trip failed");
    // The offset must end at the buffer's end, so the count and the values are both consumed with
    // nothing left over.
    unitTestCheck(offset == buffer.size(), "Serialize offset should consume full buffer");
}

void testSimd() {
    // The SIMD check runs only through an installed service and throws when none is installed.
    if (theSelfTestServices.simdSelfTest == nullptr) throw std::runtime_error("SIMD self-test is not available");
    unitTestCheck(theSelfTestServices.simdSelfTest(), "SIMD self-test failed");
}

// ---- Shipment save defaults ------------------------------------------------

void testShipmentFirstSavePolicyDefaults() {
    ProfileRestore restore;
    using nlohmann::json;

    setUpAccount(7);  // quav
    // QUAV's account default turns the first-save auto path on.
    unitTestCheck(UiSettings::accountDefaults().qFirstSaveAutoDefaultPath.value,
                  "QUAV should default first shipment Save to the legacy output-folder path");
    const json promptFirst = {{"UI", {{"qFirstSaveAutoDefaultPath", false}}}};
    // The JSON turns it off, so the read value differs from the default, and writing it must
    // therefore keep the key.
    const UiSettings ui = sectionReadFrom<UiSettings>(promptFirst);
    unitTestCheck(!ui.qFirstSaveAutoDefaultPath.value,
                  "QUAV first-save policy should allow JSON override to prompt-first");
    const json out = sectionWritten(ui);
    unitTestCheck(out.contains("UI") && out["UI"].contains("qFirstSaveAutoDefaultPath") &&
                      out["UI"]["qFirstSaveAutoDefaultPath"] == json(false),
                  "QUAV prompt-first override should be saved because it differs from account default");

    const struct {
        int32_t id;
        const char* message;
    } kAutoDefault[] = {
        {11, "GORT should default first shipment Save to the legacy output-folder path"},
        {8, "FORP should default first shipment Save to the legacy output-folder path"},
        {9, "BENK should default first shipment Save to the legacy output-folder path"},
        {10, "WADU should default first shipment Save to the legacy output-folder path"},
    };
    // Each listed account is set up in turn, and its own default must also be on.
    for (const auto& c : kAutoDefault) {
        setUpAccount(c.id);
        unitTestCheck(UiSettings::accountDefaults().qFirstSaveAutoDefaultPath.value, c.message);
    }
}

void testOrderLoadedSettings() {
    ProfileRestore restore;
    using nlohmann::json;

    // Only account 11 defaults the loaded-order sheet on; accounts 8, 7, 0 and 1 default it off.
    for (const int32_t id : {11, 8, 7, 0, 1}) {
        setUpAccount(id);
        ZxtEmfSettings z = sectionReadFrom<ZxtEmfSettings>(json::object());
        unitTestCheck(z.qOrderLoaded.value == (id == 11), "only GORT must default the loaded-order sheet on");

        // plain starts as a JSON null, and writing defaults may leave it a non-object, so the
        // check accepts either a non-object or an object without ZxtEmf.
        json plain;
        z.writeJson(plain);
        unitTestCheck(!plain.is_object() || !plain.contains("ZxtEmf"),
                      "account defaults must not require a loaded-order override");

        // The value is inverted so the choice differs from the default and must be written.
        const bool inverted = !z.qOrderLoaded.value;
        z.qOrderLoaded.value = inverted;
        json chosen;
        z.writeJson(chosen);
        unitTestCheck(chosen.is_object() && chosen.contains("ZxtEmf") && chosen["ZxtEmf"].contains("qOrderLoaded") &&
                          chosen["ZxtEmf"]["qOrderLoaded"] == json(inverted),
                      "the explicit loaded-order choice must be saved");

        const ZxtEmfSettings back = sectionReadFrom<ZxtEmfSettings>(chosen);
        unitTestCheck(back.qOrderLoaded.value == inverted,
                      "a saved choice must override both GORT-on and other-account-off defaults");
    }
}

// ---- Replay tmp folder settings ----------------------------------------------

void testReplayTmpWarningSettingsPersist() {
    ProfileRestore restore;
    using nlohmann::json;
    // Account 1 supplies the defaults every item is checked against.
    setUpAccount(1);

    // One row per item of the "UI" section: its key, its value as a number,
    // its account default, the value the test reads and writes, and the
    // sentences of the three checks.
    struct TmpItem {
        const char* key;
        // Reads the item's setting as an int64_t, so flags and sizes compare the same way.
        int64_t (*value)(const UiSettings&);
        int64_t defaultValue;
        // Every test value differs from the item's default, so a read that ignores the JSON fails.
        json testValue;
        const char* defaultMessage;
        const char* readMessage;
        const char* savedMessage;
    };
    const std::vector<TmpItem> items = {
        {"qReplayTmpFolderSizeWarning",
         [](const UiSettings& s) -> int64_t { return s.qReplayTmpFolderSizeWarning.value; },
         1,
         json(false),
         "tmp folder size warning should default to enabled",
         "tmp folder size warning switch did not read from JSON",
         "tmp folder size warning switch did not save to JSON"},
        {"replayTmpFolderWarningSizeGB",
         [](const UiSettings& s) -> int64_t { return s.replayTmpFolderWarningSizeGB.value; },
         2,
         json(7),
         "tmp folder size warning should default to 2 GB",
         "tmp folder size warning setting did not read from JSON",
         "tmp folder size warning setting did not save to JSON"},
        {"qReplayTmpFreeSpaceWarning",
         [](const UiSettings& s) -> int64_t { return s.qReplayTmpFreeSpaceWarning.value; },
         1,
         json(false),
         "tmp free-space warning should default to enabled",
         "tmp free-space warning switch did not read from JSON",
         "tmp free-space warning switch did not save to JSON"},
        {"replayTmpFreeSpaceWarningGB",
         [](const UiSettings& s) -> int64_t { return s.replayTmpFreeSpaceWarningGB.value; },
         2,
         json(5),
         "tmp free-space warning should default to 2 GB",
         "tmp free-space warning setting did not read from JSON",
         "tmp free-space warning setting did not save to JSON"},
        {"qCleanHistoryLogsOnExit",
         [](const UiSettings& s) -> int64_t { return s.qCleanHistoryLogsOnExit.value; },
         1,
         json(false),
         "history-log cleanup should default to enabled",
         "history-log cleanup switch did not read from JSON",
         "history-log cleanup switch did not save to JSON"},
        {"tmpAutoCleanRetentionDays",
         [](const UiSettings& s) -> int64_t { return s.tmpAutoCleanRetentionDays.value; },
         3,
         json(9),
         "tmp auto-clean retention should default to 3 days",
         "tmp auto-clean retention setting did not read from JSON",
         "tmp auto-clean retention setting did not save to JSON"},
        {"qConfirmHistoryLogCleanupOnExit",
         [](const UiSettings& s) -> int64_t { return s.qConfirmHistoryLogCleanupOnExit.value; },
         1,
         json(false),
         "history-log cleanup should ask for confirmation by default",
         "history-log cleanup confirmation setting did not read from JSON",
         "history-log cleanup confirmation setting did not save to JSON"},
    };
    // A JSON false reads as 0, an integer as itself.
    const auto asNumber = [](const json& v) -> int64_t { return v.is_boolean() ? v.get<bool>() : v.get<int64_t>(); };

    const UiSettings defaults = sectionReadFrom<UiSettings>(json::object());
    // A section read from an empty object must hold every default.
    for (const TmpItem& item : items) unitTestCheck(item.value(defaults) == item.defaultValue, item.defaultMessage);

    json input = json::object();
    json& ui = input["UI"] = json::object();
    // All items are written into one UI object and read together.
    for (const TmpItem& item : items) ui[item.key] = item.testValue;
    const UiSettings read = sectionReadFrom<UiSettings>(input);
    for (const TmpItem& item : items)
        unitTestCheck(item.value(read) == asNumber(item.testValue), item.readMessage);

    const json written = sectionWritten(read);
    const auto section = written.find("UI");
    for (const TmpItem& item : items) {
        // The saved value must equal the test value as JSON, so a flag saved as a number instead
        // of false does not pass.
        const bool saved = section != written.end() && section->is_object() && section->contains(item.key) &&
                           (*section)[item.key] == item.testValue;
        unitTestCheck(saved, item.savedMessage);
    }
}
