#pragma once
// A test that opens replay sessions: the account profile, the settings and
// every piece of session state are put back when it ends, the debug log and
// the lock are let go, and the bundles lie in a fresh folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "config/account_profile.h"
#include "config/settings.h"
#include "core/debug_log.h"
#include "core/text.h"
#include "session/debug_log_file.h"
#include "session/input_trace.h"
#include "session/replay_session.h"
#include "session/replay_session_state.h"
#include "support/scoped_state.h"
#include "workbook/test_folder.h"

// Ends whatever replay session is open: the lock, the input trace and the
// debug log are let go and every piece of session state is cleared.
inline void closeTestReplaySession() {
    releaseSessionLock();
    closeInputTrace();
    closeDebugLog();
    theDebugLog.clear();
    gReplayBundleDir.clear();
    gRunStamp.clear();
    gReplayManifest = nlohmann::json();
    gReplayLogPath.clear();
    gReplayStepCounter = 0;
    gSessionClosed = gSessionCrashed = gReplayLogOff = false;
    gReplayLogWriteFailed = gDisplayEnvLogged = gStartupPhase = gShotSuppressionNoted = false;
    gCapturedInputs.clear();
    gCapturedOutputs.clear();
    gMissingInputs.clear();
}

// The record lines of a replay_log.txt (the byte-order mark removed), parsed.
inline std::vector<nlohmann::json> replayLogRecords(const std::filesystem::path& log) {
    std::string text = readText(log);
    if (text.rfind("\xEF\xBB\xBF", 0) == 0) text.erase(0, 3);
    std::vector<nlohmann::json> out;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(start, end - start);
        start = end + 1;
        if (line.rfind("{", 0) == 0) out.push_back(nlohmann::json::parse(line));
    }
    return out;
}

class ReplaySessionTest : public testing::Test {
protected:
    void SetUp() override {
        theAccountProfile = AccountProfile();
        theAccountProfile.code = u"quav";
        theAccountProfile.version = u"5.4.6";
        theAccountProfile.title = u"Quav 装箱 5.4.6";
        theSettings = Settings();
    }
    void TearDown() override { closeTestReplaySession(); }

    // Begins a session whose bundle goes into folder/tmp, as the boot hands
    // it over: the tmp folder text, one more "/", and the run stamp.
    std::filesystem::path begin() {
        logOpen(utf8ToWStr((folder / "tmp").string()) + u"//20250530_081500");
        return bundle();
    }
    std::filesystem::path bundle() const { return std::filesystem::path(wstrToUtf8(gReplayBundleDir)); }
    nlohmann::json manifestOnDisk() const { return jsonOfText(readText(bundle() / "manifest.json")); }
public:
    // A JSON text, the byte-order mark removed, parsed.
    static nlohmann::json jsonOfText(std::string text) {
        if (text.rfind("\xEF\xBB\xBF", 0) == 0) text.erase(0, 3);
        return nlohmann::json::parse(text);
    }
    // The lines of a file (without their "\n"), the byte-order mark removed.
    static std::vector<std::string> lines(const std::filesystem::path& file) { return textLines(readText(file)); }
    // The same of a text.
    static std::vector<std::string> textLines(std::string text) {
        if (text.rfind("\xEF\xBB\xBF", 0) == 0) text.erase(0, 3);
        std::vector<std::string> out;
        size_t start = 0;
        while (start < text.size()) {
            size_t end = text.find('\n', start);
            if (end == std::string::npos) end = text.size();
            out.push_back(text.substr(start, end - start));
            start = end + 1;
        }
        return out;
    }

protected:
    TestFolder folder;

private:
    ScopedRestore<AccountProfile> profile_{theAccountProfile};
    ScopedRestore<Settings> settings_{theSettings};
};
