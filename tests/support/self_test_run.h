#pragma once
// "VuziCli --test <filter>" run in this process as the program runs it, in a
// fresh working folder (some self-tests unpack built-in workbooks there) that
// links the project's data/ and tests/fixtures/ folders,
// with its exit code and what it wrote to standard error. What the run
// changes (the account profile, the settings, the containers, the footprint
// master) is put back afterwards.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/run_cli.h"
#include "config/account_profile.h"
#include "core/wstr.h"
#include "masters/masters_fixture.h"
#include "solver/stacks/d_master_fixture.h"
#include "support/cli_run.h"
#include "support/scoped_state.h"
#include "support/world_state_scope.h"
#include "workbook/test_folder.h"
#include "support/source_dir.h"

inline CliRun runSelfTests(const WStr& filter) {
    DMasterResetScope dMaster;
    WorldStateScope world;
    ScopedRestore profile(theAccountProfile);
    TestFolder folder;
    // The self-tests that read the shipped master data find it by walking up
    // to a data/ folder, as they do from the project's build tree.
    std::filesystem::create_directory_symlink(std::filesystem::path(VUZI_SOURCE_DIR) / "data", folder / "data");
    // The same for the test fixtures (tests/fixtures).
    std::filesystem::create_directories(folder / "tests");
    std::filesystem::create_directory_symlink(std::filesystem::path(VUZI_SOURCE_DIR) / "tests" / "fixtures",
                                              folder / "tests" / "fixtures");
    WorkingFolderScope cwd(folder.path());
    return runCliCaptured({u"--test", filter});
}

// Runs the filter (the masters put back afterwards as well) and expects it to
// exit with 0, every named test of the category to pass in this order, and
// no test to fail.
inline void expectSelfTestsPassInOrder(const WStr& filter, const std::string& category,
                                       const std::vector<const char*>& names) {
    MastersScope masters;
    const CliRun run = runSelfTests(filter);
    const std::string& err = run.err;
    EXPECT_EQ(run.code, 0) << err;
    size_t at = 0;
    for (const char* name : names) {
        const size_t found = err.find("[UnitTest] " + category + "/" + name + " PASS\n", at);
        EXPECT_NE(found, std::string::npos) << name << "\n" << err;
        if (found != std::string::npos) at = found;
    }
    EXPECT_EQ(err.find("FAIL"), std::string::npos) << err;
}
