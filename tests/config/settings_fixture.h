#pragma once
// Settings tests change the process-wide settings, the account profile and
// the QX5_ environment; the fixture puts all of them back.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <array>
#include <filesystem>
#include <optional>
#include <string>

#include "config/account_profile.h"
#include "config/settings.h"
#include "workbook/test_folder.h"

// Sets or unsets environment variables for the life of the guard.
class EnvGuard {
public:
    static constexpr std::array<const char*, 6> kDppVariables = {
        "QX5_DPP_KSTEPS",     "QX5_LKN_SECOND_ATTEMPT", "QX5_LKN_ORACLE",
        "QX5_DPP_BEAM_WIDTH", "QX5_DPP_TAIL_PARALLEL",  "QX5_DPP_LZ_MIN_PIN",
    };

    EnvGuard() {
        for (size_t i = 0; i < kDppVariables.size(); ++i) {
            const char* value = ::getenv(kDppVariables[i]);
            saved_[i] = value ? std::optional<std::string>(value) : std::nullopt;
            ::unsetenv(kDppVariables[i]);
        }
    }
    ~EnvGuard() {
        for (size_t i = 0; i < kDppVariables.size(); ++i) {
            if (saved_[i])
                ::setenv(kDppVariables[i], saved_[i]->c_str(), 1);
            else
                ::unsetenv(kDppVariables[i]);
        }
    }
    EnvGuard(const EnvGuard&) = delete;
    EnvGuard& operator=(const EnvGuard&) = delete;

    void set(const char* name, const char* value) { ::setenv(name, value, 1); }

private:
    std::array<std::optional<std::string>, kDppVariables.size()> saved_;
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
        savedCwd_ = std::filesystem::current_path();
        std::filesystem::current_path(workFolder_.path());
        useAccount(1);
    }
    void TearDown() override {
        std::filesystem::current_path(savedCwd_);
        theSettings = savedSettings_;
        theAccountProfile = savedProfile_;
        theDataRootOverride = savedOverride_;
    }

    static WStr pathText(const std::filesystem::path& p) { return WStr(p.u16string()); }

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
    std::filesystem::path savedCwd_;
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
