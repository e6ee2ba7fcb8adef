#pragma once
// Bodies of the Core self-tests: the date text with a weekday, the edition
// flags of the account profile, account codes, the settings record with its
// declared defaults, per-account defaults, overrides and the long-base
// policy, and the vector-arithmetic self-test. Each throws std::runtime_error with one English sentence at the
// first check that fails.
#include <string>

#include "core/wstr.h"

void testAccountKeyParsing();
void testAccountOutputFlags();
void testSettingsInitRestoresDeclaredDefaults();
void testZxtEmfDefaultsAndOverrides();
void testGapFillBackdoorRowDefaultsAndOverrides();
// Where the first Save of a shipment goes, and whether its save writes the
// loaded-order sheet: the per-account defaults and a JSON choice over them.
void testShipmentFirstSavePolicyDefaults();
void testOrderLoadedSettings();
void testDateTextWithWeekday();
void testLongBaseUnitBroadwisePolicy();
// Runs the "--simd" self-test (its report goes to standard output).
void testSimd();
void testBase32();
// A list of five 32-bit values written flat by hand and read back.
void testSerialize();

// Writes the text unchanged (no line end added) as "setting.json" of the
// folder, creating or truncating the file; throws std::runtime_error naming
// the file when it cannot be written.
void writeTestSettingsFile(const std::string& folder, const std::string& text);

// Checks that theSettings holds the declared defaults of the keys a settings
// file may leave out; throws the first difference's sentence. The label
// names the case for the caller and is not part of the messages.
void expectDeclaredSettingDefaults(const char* label);

// The seven "UI" items of the replay tmp folder (size and free-space
// warnings, history-log clean-up, auto-clean retention): their defaults for
// account 1, reading them from JSON and writing them back.
void testReplayTmpWarningSettingsPersist();
