// Run by replay_reports_check.py: the recovery scan of the tmp folder that a
// real boot left behind, and the report of a missing log, written as the
// program writes them for an independent reader.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "config/account_profile.h"
#include "core/text.h"
#include "replay/recovery/recovery_report.h"
#include "replay/recovery/recovery_scan.h"
#include "support/scoped_state.h"

namespace {

namespace fs = std::filesystem;

void writeUtf8(const fs::path& path, const WStr& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << wstrToUtf8(text);
    ASSERT_TRUE(out.good()) << path;
}

TEST(ReplayReportsInterop, ScanOfABootsTmpFolderAndTheReportOfAMissingLog) {
    const char* tmp = std::getenv("VUZI_REPLAY_REPORTS_TMP");
    if (tmp == nullptr || *tmp == '\0') GTEST_SKIP() << "run by replay_reports_check.py";
    const fs::path folder = tmp;
    ScopedRestore<AccountProfile> profile(theAccountProfile);
    // The running build is the one that booted the account, so the report
    // compares the bundle with the same account.
    WorkingFolderScope cwd(folder.parent_path());
    theAccountProfile = AccountProfile();
    theAccountProfile.setUp(toAccountKey(u"quav"), false);
    writeUtf8(folder / "scan.json", scanReplayRecovery(utf8ToWStr(folder.string()), u"", 1));
    writeUtf8(folder / "missing.json", replayCompatibilityReport(u"no/such/replay_log.txt"));
}

}  // namespace
