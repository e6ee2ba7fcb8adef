/*
 * Checks how theSettings is written to and read from the settings file in dir(). save writes a
 * full snapshot, saveChanged writes only values that differ from the current account's defaults,
 * and load fills omitted keys from those defaults. Tests choose an account with useAccount and
 * usually load from the empty "none/" subfolder so they start from pure defaults. They then change
 * fields and compare savedText(), or its parsed JSON, with the expected result. Further cases
 * cover float range, the replacement of an old file, and a save that fails and is logged.
 */
#include <gtest/gtest.h>

#include <limits>

#include <nlohmann/json.hpp>

#include "config/settings_fixture.h"
#include "core/debug_log.h"

namespace {

// The complete snapshot of a freshly loaded h7 account, as the file must
// hold it (CR LF line ends added by crlf()).
const char* const kDefaultSnapshot = R"({
    "Anb": {
        "artColDx": 60.0,
        "ncpColDx": 36.0,
        "nulColDx": 22.0
    },
    "Clearance": {
        "xClearance": 0,
        "zClearance": 0
    },
    "DataMgmt": {
        "qAllowMasterdataFileWrites": true
    },
    "Dpp": {
        "beamWidth": 10,
        "djSegCap": 10,
        "kSteps": 2,
        "njdMax": 4,
        "qDjk7TailParallel": true,
        "qLzMinPin": false
    },
    "GapFill": {
        "qBackdoorRow": false,
        "xGap": 0,
        "zGap": 0
    },
    "GapMark": {
        "xGap": 0,
        "zGap": 0
    },
    "Railway": {
        "bogieSpacing": 10920,
        "trackGauge": 1435
    },
    "ShipmentReq": {
        "groWtRate": 0.9599999785423279,
        "netVolRate": 0.6579999923706055,
        "otdRate": 0.8700000047683716
    },
    "Summary": {
        "qSpaceLossReport": false
    },
    "T": {
        "computeMode": "cache",
        "qUseRecipeCache": true
    },
    "UI": {
        "qAnbPage": true,
        "qFOms": true,
        "qFirstSaveAutoDefaultPath": false,
        "qFmx3d": false,
        "qHideArtOfNoInventory": false,
        "qHideArtOfNoOrder": true,
        "qReplayLog": true,
        "qReplayLogShots": true,
        "qUseInches": false
    },
    "ZxtEmf": {
        "consolidate unit text when same": false,
        "fontSize in 2d illustration": 24,
        "qBlackLines": false,
        "qEmf3d": true,
        "qFullPage": false,
        "qOrderLoaded": false,
        "qRotateTallBaText": false,
        "qUnitOrientText": false,
        "zStopFontSize": 30,
        "zStopSideMargin": 400
    },
    "hmin_btop": 1220,
    "hmin_upper_stack": 1500,
    "l_XL": 1900,
    "qN3": false,
    "qSideAvoid": true,
    "qTransitionSectionCheck": true,
    "qTransitionSectionReverseFallback": false,
    "qTransitionThreeLevel": true,
    "q_ebgen_activated": false,
    "q_ebgen_by_height": false,
    "q_ebgen_forklift_base_then_upper": false,
    "q_hmin_btop": true,
    "q_l_XL": false,
    "q_wantbase_activated": false,
    "q_wantbase_use_eq": true,
    "wantbase_gap_max": 300
})";

TEST_F(SettingsTest, SaveWritesTheSnapshotByteForByte) {
    theSettings.load(dir());
    ASSERT_TRUE(theSettings.save(dir()));
    EXPECT_EQ(savedText(), crlf(kDefaultSnapshot));
}

// qLkNSecondAttempt appears in Dpp only when true. lknOracle, uiSwitches and spaceFillDepth are
// never written, so the counts stay at Dpp's six snapshot keys plus one and the full 28 top-level
// keys.
TEST_F(SettingsTest, SaveWritesSecondAttemptOnlyWhenOnAndNeverThePlainFields) {
    theSettings.load(dir());
    theSettings.dpp.qLkNSecondAttempt.value = true;
    theSettings.dpp.lknOracle = true;
    theSettings.ui.uiSwitches[3] = 1;
    theSettings.spaceFillDepth = 3;
    ASSERT_TRUE(theSettings.save(dir()));
    const nlohmann::json saved = nlohmann::json::parse(savedText());
    EXPECT_EQ(saved["Dpp"]["qLkNSecondAttempt"], true);
    EXPECT_EQ(saved["Dpp"].size(), 7u);
    EXPECT_EQ(saved.size(), 28u);  // 16 header keys and 12 sections
}

// The three fields set after the snapshot keys are not saved by save, so reloading gives their
// account defaults (true, true, 3), not the written values.
TEST_F(SettingsTest, SaveThenLoadRestoresSavedValuesAndDefaultsTheOmittedOnes) {
    theSettings.load(dir());
    theSettings.qN3 = true;
    theSettings.l_XL = 2100;
    theSettings.anb.ncpColDx.value = 41.5f;
    theSettings.shipmentReq.otdRate.value = 0.5f;
    theSettings.t.setComputeMode(kComputeDirect);
    theSettings.ui.qUseInches.value = true;
    theSettings.zxtEmf.zStopSideMargin.value = -20;
    theSettings.dpp.beamWidth.value = 7;
    theSettings.gapFill.qBackdoorRow.value = true;
    theSettings.clearance.zClearance.value = 15;
    // Not in the snapshot: these come back at their account defaults.
    theSettings.zxtEmf.qAllCargoWhite.value = false;
    theSettings.shipmentReq.cpRcvAutoSelect.value = false;
    theSettings.ui.tmpAutoCleanRetentionDays.value = 30;
    const Settings written = theSettings;
    ASSERT_TRUE(theSettings.save(dir()));

    // Resetting to Settings() first makes any field that load fails to set show up in the equality
    // check.
    theSettings = Settings();
    theSettings.load(dir());
    Settings expected = written;
    expected.zxtEmf.qAllCargoWhite.value = true;
    expected.shipmentReq.cpRcvAutoSelect.value = true;
    expected.ui.tmpAutoCleanRetentionDays.value = 3;
    EXPECT_TRUE(theSettings == expected);
    EXPECT_EQ(theSettings.anb.ncpColDx.value, 41.5f);
    EXPECT_TRUE(theSettings.t.isDirectMode());
}

// quav's own default 0.717 appears in the full save. Under h7 the same value differs from the
// 0.658 default, so saveChanged writes it alone.
TEST_F(SettingsTest, FloatsAreWrittenAsTheShortestTextOfTheWidenedValue) {
    useAccount(7);  // quav: netVolRate 0.717
    theSettings.load(dir() + u"none/");
    ASSERT_TRUE(theSettings.save(dir()));
    EXPECT_NE(savedText().find("\"netVolRate\": 0.7170000076293945,\r\n"), std::string::npos) << savedText();
    useAccount(1);
    theSettings.load(dir() + u"none/");
    theSettings.shipmentReq.netVolRate.value = 0.717f;
    ASSERT_TRUE(theSettings.saveChanged(dir()));
    EXPECT_EQ(savedText(), crlf("{\n    \"ShipmentReq\": {\n        \"netVolRate\": 0.7170000076293945\n    }\n}"));
}

// The full snapshot has no shareViewerHost key; saveChanged writes it as a string once it differs,
// and load reads it back.
TEST_F(SettingsTest, TheShareViewerHostIsSavedAsTextOnlyWhenChangedAndReadBack) {
    theSettings.load(dir() + u"none/");
    ASSERT_TRUE(theSettings.save(dir()));
    EXPECT_EQ(savedText().find("shareViewerHost"), std::string::npos) << "the full snapshot keeps its keys";
    theSettings.zxtEmf.shareViewerHost.value = u"share.vuzi.example";
    ASSERT_TRUE(theSettings.saveChanged(dir()));
    EXPECT_EQ(savedText(),
              crlf("{\n    \"ZxtEmf\": {\n        \"shareViewerHost\": \"share.vuzi.example\"\n    }\n}"));
    theSettings = Settings();
    theSettings.load(dir());
    EXPECT_EQ(theSettings.zxtEmf.shareViewerHost.value, u"share.vuzi.example");
}

// Load clamps values outside the float range to plus or minus float max; 3.5e38 is above that max
// and is clamped too. The saved text then holds finite numbers, never null, and loads back equal.
TEST_F(SettingsTest, FloatsBeyondTheFloatRangeSaveAndLoadBack) {
    loadText(R"({"Anb": {"nulColDx": 1e300, "ncpColDx": -1e300}, "ShipmentReq": {"otdRate": 3.5e38}})");
    const Settings loaded = theSettings;
    EXPECT_EQ(loaded.anb.nulColDx.value, std::numeric_limits<float>::max());
    EXPECT_EQ(loaded.anb.ncpColDx.value, -std::numeric_limits<float>::max());
    EXPECT_EQ(loaded.shipmentReq.otdRate.value, std::numeric_limits<float>::max());
    ASSERT_TRUE(theSettings.save(dir()));
    EXPECT_EQ(savedText().find("null"), std::string::npos);
    theSettings.load(dir());
    EXPECT_TRUE(theSettings == loaded);
}

// A non-JSON file is replaced by the full snapshot. The folder then holds exactly one entry, so no
// temporary file is left behind.
TEST_F(SettingsTest, SaveReplacesTheFileAndLeavesNoTemporaryFile) {
    writeSettings("old content that is no JSON");
    theSettings.load(dir() + u"none/");
    ASSERT_TRUE(theSettings.save(dir()));
    EXPECT_EQ(savedText(), crlf(kDefaultSnapshot));
    int entries = 0;
    for (const auto& e : std::filesystem::directory_iterator(folder.path())) {
        (void)e;
        ++entries;
    }
    EXPECT_EQ(entries, 1);
}

// Both save and saveChanged return false, the contents of the folder are untouched, and the log
// file, once closed, holds the failure message.
TEST_F(SettingsTest, FailedSaveIsReportedLoggedAndKeepsTheOldFile) {
    // setting.json is a folder holding a file: it cannot be replaced.
    std::filesystem::create_directories(folder / "setting.json");
    writeText(folder / "setting.json" / "keep.txt", "kept");
    TestFolder logFolder;
    theDebugLog.open(logFolder / "debug.log");
    const bool saved = theSettings.save(dir());
    const bool savedChanged = theSettings.saveChanged(dir());
    theDebugLog.close();
    theDebugLog.clear();
    EXPECT_FALSE(saved);
    EXPECT_FALSE(savedChanged);
    EXPECT_EQ(readText(folder / "setting.json" / "keep.txt"), "kept");
    const std::string log = readText(logFolder / "debug.log");
    EXPECT_NE(log.find("Settings save failed"), std::string::npos) << log;
}

// With nothing changed, saveChanged writes the bare text "null", with no line end, for each of
// these accounts.
TEST_F(SettingsTest, SaveChangedWritesNullForAccountDefaults) {
    for (int32_t id : {1, 2, 3, 7, 8, 11}) {
        useAccount(id);
        theSettings.load(dir() + u"none/");
        ASSERT_TRUE(theSettings.saveChanged(dir()));
        EXPECT_EQ(savedText(), "null") << "account " << id;
    }
}

TEST_F(SettingsTest, SaveChangedWritesOnlyTheChangedKey) {
    theSettings.load(dir() + u"none/");
    theSettings.qN3 = true;
    ASSERT_TRUE(theSettings.saveChanged(dir()));
    EXPECT_EQ(savedText(), "{\r\n    \"qN3\": true\r\n}");
}

// Each case compares against the account loaded: 95 is forp's default and writes null, while under
// h7 it is a change. 60 is written under forp even though it is h7's default.
TEST_F(SettingsTest, SaveChangedComparesWithTheAccountDefaults) {
    struct Case {
        int32_t account;
        float artColDx;
        std::string want;
    };
    const Case cases[] = {
        {8, 95.0f, "null"},  // forp's own default
        {1, 95.0f, "{\r\n    \"Anb\": {\r\n        \"artColDx\": 95.0\r\n    }\r\n}"},
        {8, 60.0f, "{\r\n    \"Anb\": {\r\n        \"artColDx\": 60.0\r\n    }\r\n}"},
    };
    for (const Case& c : cases) {
        useAccount(c.account);
        theSettings.load(dir() + u"none/");
        theSettings.anb.artColDx.value = c.artColDx;
        ASSERT_TRUE(theSettings.saveChanged(dir()));
        EXPECT_EQ(savedText(), c.want) << "account " << c.account;
    }
}

// q_ebgen_activated is written because quav forces a different value, and computeMode is written
// as text. gapFill.enabled is never written, and gapMark.xGap 90 matches quav's default, so both
// are left out.
TEST_F(SettingsTest, SaveChangedOfSectionsWithTheirSpecialRules) {
    useAccount(7);  // quav
    theSettings.load(dir() + u"none/");
    theSettings.q_ebgen_activated = false;  // differs from quav's forced value
    theSettings.t.setComputeMode(kComputeAuto);
    theSettings.dpp.qLzMinPin.value = true;
    theSettings.dpp.njdMax.value = 6;
    theSettings.gapFill.enabled = false;  // plain: never written
    theSettings.gapMark.xGap.value = 90;  // quav's default
    ASSERT_TRUE(theSettings.saveChanged(dir()));
    const nlohmann::json saved = nlohmann::json::parse(savedText());
    const nlohmann::json want = {
        {"q_ebgen_activated", false},
        {"T", {{"computeMode", "auto"}}},
        {"Dpp", {{"njdMax", 6u}, {"qLzMinPin", true}}},
    };
    EXPECT_EQ(saved, want) << saved.dump();
}

// Under forp the changed fields must either be written by saveChanged or equal forp's defaults, or
// the reloaded record would differ.
TEST_F(SettingsTest, SavedChangesLoadBackToTheSameRecord) {
    useAccount(8);  // forp
    theSettings.load(dir() + u"none/");
    theSettings.qTransitionSectionReverseFallback = false;
    theSettings.railway.trackGauge.value = 1520;
    theSettings.zxtEmf.fontSize2d.value = 28;
    theSettings.ui.qAutoColor.value = false;
    theSettings.clearance.xClearance.value = 0;
    const Settings written = theSettings;
    ASSERT_TRUE(theSettings.saveChanged(dir()));
    theSettings = Settings();
    theSettings.load(dir());
    EXPECT_TRUE(theSettings == written);
}

}  // namespace
