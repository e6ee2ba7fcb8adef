#pragma once
// Settings tests change the process-wide settings, the account profile and
// the QX5_ environment; the fixture puts all of them back.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <array>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "config/account_profile.h"
#include "config/settings.h"
#include "platform/path_text.h"
#include "support/scoped_state.h"
#include "workbook/test_folder.h"

// Clears the solver's environment overrides for the life of the guard and puts
// them back afterwards; set() gives one of them a value meanwhile.
class EnvGuard {
public:
    static constexpr std::array<const char*, 6> kDppVariables = {
        "QX5_DPP_KSTEPS",     "QX5_LKN_SECOND_ATTEMPT", "QX5_LKN_ORACLE",
        "QX5_DPP_BEAM_WIDTH", "QX5_DPP_TAIL_PARALLEL",  "QX5_DPP_LZ_MIN_PIN",
    };

    EnvGuard() {
        for (const char* name : kDppVariables) cleared_.push_back(std::make_unique<ScopedEnv>(name, nullptr));
    }

    void set(const char* name, const char* value) { ::setenv(name, value, 1); }

private:
    std::vector<std::unique_ptr<ScopedEnv>> cleared_;
};

class SettingsTest : public testing::Test {
protected:
    void SetUp() override {
        savedSettings_ = theSettings;
        savedProfile_ = theAccountProfile;
        savedOverride_ = theDataRootOverride;
        // Accounts are set up against the test folder, never the real data;
        // what a set-up unpacks below the working folder goes to a folder of
        // its own.
        theDataRootOverride = pathText(folder.path() / "data");
        useAccount(1);
    }
    void TearDown() override {
        theSettings = savedSettings_;
        theAccountProfile = savedProfile_;
        theDataRootOverride = savedOverride_;
    }

    void useAccount(int32_t id) {
        theAccountProfile = AccountProfile();
        theAccountProfile.setUp(id, false);
    }
    WStr dir() const { return pathText(folder.path()) + u"/"; }
    void writeSettings(const std::string& text) const { writeText(folder / "setting.json", text); }
    std::string savedText() const { return readText(folder / "setting.json"); }
    // Loads text as the folder's setting.json into theSettings.
    void loadText(const std::string& text) {
        writeSettings(text);
        theSettings.load(dir());
    }

    TestFolder folder;
    EnvGuard env;

private:
    Settings savedSettings_;
    AccountProfile savedProfile_;
    WStr savedOverride_;
    TestFolder workFolder_;
    WorkingFolderScope workingFolder_{workFolder_.path()};
};

// Line feeds of a text written in the source become the file's CR LF.
inline std::string crlf(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}
