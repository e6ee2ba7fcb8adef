// Driven by boot_openpyxl_check.py: the quav masterdata workbook rewritten by
// openpyxl (other sheet order, extra columns, a manifest) boots to the same
// masters as the shipped one.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "config/account_profile.h"
#include "config/settings.h"
#include "core/debug_log.h"
#include "core/text.h"
#include "load/rcv_master.h"
#include "masterdata/boot.h"
#include "masterdata/milk_run_master.h"
#include "masters/art_master.h"
#include "masters/ctr_master.h"
#include "masters/ctr_spec_master.h"
#include "masters/e_master.h"
#include "masters/ey.h"
#include "session/replay_session_state.h"
#include "solver/skeleton/global_resets.h"
#include "support/scoped_state.h"
#include "workbook/test_folder.h"
#include "support/source_dir.h"

namespace {

// Every master the boot fills, one text line per entry.
std::vector<std::string> bootedMasters() {
    // Turns each filled master into text lines, so two boots can be compared with one vector
    // equality, and a mismatch prints the entries that differ.
    std::vector<std::string> lines;
    for (const Art& a : theArtMaster.arts) {
        std::string line = "art " + wstrToUtf8(a.codeText) + " " + wstrToUtf8(a.name) + " " + std::to_string(a.nArtNo);
        // An article with a negative je has no packing rule and prints only its code, name and
        // number; otherwise the rule is reached through theEMaster's entry for je, whose jey
        // indexes theEyMaster.
        if (a.je >= 0) {
            const Ey& ey = theEyMaster.eys[theEMaster.at(a.je).jey];
            line += " ncp=" + std::to_string(ey.ncp) + " h=" + std::to_string(ey.height) +
                    " w=" + std::to_string(ey.weight) + " cap=" + std::to_string(ey.capacity) + " rule=" +
                    wstrToUtf8(ey.name);
        }
        lines.push_back(line);
    }
    for (uint32_t i = 0; i < theCtrMaster.count; ++i) {
        const CtrRow& r = theCtrMaster.row(static_cast<int32_t>(i));
        std::string line = "ctr " + wstrToUtf8(r.id) + " " + std::to_string(r.lz) + "x" + std::to_string(r.lx) + "x" +
                           std::to_string(r.ly) + " wv=" + std::to_string(r.wv) + " rcvs=";
        // Each receiver name gets a trailing comma, e.g. "rcvs=A,B,", so the order of a
        // container's receivers matters to the comparison.
        for (const WStr& rcv : r.rcvs) line += wstrToUtf8(rcv) + ",";
        lines.push_back(line);
    }
    for (int32_t i = 0; i < theRcvMaster.size(); ++i) {
        lines.push_back("rcv " + wstrToUtf8(theRcvMaster.names[i]) + " " + std::to_string(theRcvMaster.weightCaps[i]) +
                        " " + wstrToUtf8(theRcvMaster.countries[i]));
    }
    for (const std::vector<WStr>& route : theMilkRunMaster.routes) {
        std::string line = "route";
        for (const WStr& name : route) line += " " + wstrToUtf8(name);
        lines.push_back(line);
    }
    return lines;
}

// The override is set only for the one initSolver(7) call and cleared right after it, so the
// second boot cannot inherit the first data root; the lines are then read from the globals that
// boot just filled.
std::vector<std::string> bootFrom(const std::string& dataRoot) {
    setDataRootOverride(utf8ToWStr(dataRoot));
    EXPECT_TRUE(initSolver(7));
    clearDataRootOverride();
    return bootedMasters();
}

}  // namespace

TEST(BootInterop, OpenpyxlWorkbookBootsToTheShippedMasters) {
    const char* scratch = std::getenv("VUZI_BOOT_INTEROP_DIR");
    // An unset or empty variable skips the test instead of failing it, since the rewritten
    // workbook exists only when the driving script has produced it.
    if (scratch == nullptr || *scratch == '\0') GTEST_SKIP() << "run by boot_openpyxl_check.py";
    TestFolder folder;
    WorkingFolderScope cwd(folder.path());
    ScopedRestore<AccountProfile> profile(theAccountProfile);
    ScopedRestore<Settings> settings(theSettings);

    const std::vector<std::string> shipped = bootFrom(std::string(VUZI_SOURCE_DIR) + "/data");
    const std::vector<std::string> interop = bootFrom(std::string(scratch) + "/data");
    EXPECT_FALSE(shipped.empty());
    EXPECT_EQ(interop, shipped);

    // Closes the log, marks the session closed and empties the masters both boots filled, so later
    // tests in the same process do not start from quav's data.
    theDebugLog.close();
    gSessionClosed = true;
    resetAllMasters();
    theCtrMaster = CtrMaster();
    theCtrSpecMaster.clear();
    theRcvMaster = RcvMaster();
    theMilkRunMaster.clear();
}
