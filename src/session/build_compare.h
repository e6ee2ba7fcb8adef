#pragma once
// The running build's identity as text, the recorded identity of a bundle,
// and the three comparisons between them. A key list is the compact JSON
// text of an array of member names, the names always in the order
// "account", "accountVersion", "appTitle", "buildCommit", "buildDirty".
// "buildTimeUtc" is recorded and reported but never compared.
//
//   comparison                   members      a member missing on a side
//   fatalBuildMismatchKeys       account      is no difference
//   diagnosticBuildMismatchKeys  the five     is no difference
//   exactBuildMismatchKeys       the five     is a difference
//
// Texts are wide JSON, parsed as UTF-8 without comments; a parsed value that
// is not an object holds no members. None of these throws.
#include <nlohmann/json_fwd.hpp>

#include "core/wstr.h"

// The compact text of replayBuildInfo (the profile as it is now).
WStr runtimeBuildInfoText();

// kReplayBundleVersion as wide text.
WStr replayBundleVersionText();

// A new object with those of "account", "accountVersion", "appTitle",
// "buildCommit", "buildDirty" and "buildTimeUtc" that the source object
// holds; {} for a source that is not an object.
nlohmann::json extractBuildInfo(const nlohmann::json& source);

// Appends key to mismatches when both objects hold it with values that
// differ as JSON values (a NaN against any number counts as equal); when
// either lacks it (or is not an object), only when missingCounts is set.
void compareBuildKey(const nlohmann::json& recorded, const nlohmann::json& runtime, const char* key,
                     nlohmann::json& mismatches, bool missingCounts);

// ["account"] when the accounts differ, else []; [] also when either text is
// empty or does not parse.
WStr fatalBuildMismatchKeys(const WStr& recorded, const WStr& runtime);

// The five members, differences only; [] when either text is empty or does
// not parse.
WStr diagnosticBuildMismatchKeys(const WStr& recorded, const WStr& runtime);

// The five members, a missing member counting; ["buildInfo"] when either
// text is empty or does not parse.
WStr exactBuildMismatchKeys(const WStr& recorded, const WStr& runtime);

// The parsed array, or [] for a text that does not parse or is no array.
nlohmann::json parseJsonArrayOrEmpty(const WStr& text);

// False only when the object holds "buildDirty" as the boolean false.
bool buildDirtyOrUnknown(const nlohmann::json& buildInfo);

// Exact reproduction of a recorded source: no exact mismatch key and
// neither build dirty or unknown. False on any parse failure.
bool exactBuildMatch(const WStr& recorded, const WStr& runtime);
