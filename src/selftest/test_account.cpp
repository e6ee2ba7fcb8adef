/*
 * Boots a fixture account around a self-test body and restores state afterwards.
 * withAccountStateRestored copies the profile and settings and hands both the body and a restore
 * step to withRestore. withTestAccount runs inside it: it points the data root at the fixture,
 * boots the account and gives the body a fresh output folder. runSecondAttemptScenario wraps a
 * check in withTestAccount and returns the outcome the check filled.
 */
#include "selftest/test_account.h"

#include <chrono>
#include <exception>
#include <filesystem>
#include <stdexcept>
#include <system_error>

#include "config/account_profile.h"
#include "config/settings.h"
#include "masterdata/boot.h"
#include "platform/path_text.h"
#include "selftest/with_restore.h"

namespace fs = std::filesystem;

void withAccountStateRestored(const std::function<void()>& body) {
    const AccountProfile savedProfile = theAccountProfile;
    const Settings savedSettings = theSettings;
    // The restore step captures the copies by reference; they are still alive because withRestore
    // runs within this call.
    withRestore(body, [&] {
        clearDataRootOverride();
        theAccountProfile = savedProfile;
        theSettings = savedSettings;
    });
}

void withTestAccount(uint32_t accountId, const WStr& dataRoot, const std::string& tempPrefix,
                     const std::function<void()>& body) {
    withAccountStateRestored([&] {
        setDataRootOverride(dataRoot);
        bool booted = false;
        try {
            // A boot that throws is handled like one that returns false, so both end in the same
            // runtime_error.
            booted = initSolver(accountId);
        } catch (const std::exception&) {
            booted = false;
        }
        if (!booted) throw std::runtime_error("the fixture's account failed to initialize");
        // The tick count makes the folder name differ between runs, for example
        // "qx5_second_attempt_" followed by the tick.
        const int64_t tick = std::chrono::steady_clock::now().time_since_epoch().count();
        const fs::path folder = fs::temp_directory_path() / (tempPrefix + std::to_string(tick));
        fs::remove_all(folder);
        std::error_code ec;
        // The error_code form is used so a failure is rethrown as a filesystem_error naming
        // create_directories.
        fs::create_directories(folder, ec);
        if (ec) throw fs::filesystem_error("create_directories", folder, ec);
        theAccountProfile.outputDir = pathText(folder) + u"/";
        body();
        // Reached only when body returns; a throw skips this line and the folder stays.
        fs::remove_all(folder);
    });
}

SecondAttemptOutcome runSecondAttemptScenario(
    uint32_t accountId, const WStr& dataRoot, const WStr& order, uint8_t mode,
    const std::function<void(const WStr& order, SecondAttemptOutcome& outcome, uint8_t mode)>& check) {
    SecondAttemptOutcome outcome;
    // The check fills outcome by reference, and that outcome is what the function returns.
    withTestAccount(accountId, dataRoot, "qx5_second_attempt_", [&] { check(order, outcome, mode); });
    return outcome;
}
