#pragma once
// Self-tests of the replay bundle's writers and folder: records reach
// replay_log.txt while the session is open, a failed append marks the
// capture incomplete at once, a clean close packs the "_open" folder into a
// zip beside it and leaves every writer inert, and capture keeps one copy
// per distinct content. Each runs in its own folder below the working folder
// (removed before and after) and throws std::runtime_error with one English
// sentence at the first check that fails.
#include <nlohmann/json_fwd.hpp>
#include <string>

// Whether object[arrayKey] is an array holding an object whose member
// memberKey is a string equal to text (elements that are not objects, lack
// the member or hold a non-string there are skipped); false when the array
// member is missing or not an array.
bool jsonArrayHasEntry(const nlohmann::json& object, const std::string& arrayKey, const std::string& memberKey,
                       const std::string& text);

void testReplayLogReadableBeforeClose();
void testReplayLogWriteFailureMarksCaptureIncomplete();
void testReplayBundleWritersInertAfterClose();
void testBundleFolderOpenMarkerNaming();
void testLoggerBundleCapturesEachDistinctSave();
