#pragma once
// Runs a benchmark's body in a scratch working folder of its own below the
// system's temporary folder (the name, "_" and six characters mkdtemp picks,
// so two runs at once never share a folder or remove each other's), on the
// project's data (the data-root override), and puts the process back as it
// found it: the session closed, the debug log shut, the override and the
// boot's milk-run, dunnage and honeycomb masters cleared, the world of
// BenchWorldRestore put back, the working folder restored and the scratch
// folder removed.
#include <stdlib.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <string>
#include <system_error>

#include "../support/bench_world_restore.h"
#include "config/account_profile.h"
#include "core/debug_log.h"
#include "core/text.h"
#include "masterdata/dunnage_master.h"
#include "masterdata/honeycomb_master.h"
#include "masterdata/milk_run_master.h"
#include "session/replay_session_state.h"

inline void inBenchScratch(const char* name, const std::function<void(const std::filesystem::path&)>& body) {
    namespace fs = std::filesystem;
    BenchWorldRestore restore;
    std::string pattern = (fs::temp_directory_path() / (std::string(name) + "_XXXXXX")).string();
    if (::mkdtemp(pattern.data()) == nullptr)
        throw fs::filesystem_error("mkdtemp", fs::path(pattern), std::error_code(errno, std::generic_category()));
    const fs::path scratch = pattern;
    std::error_code ec;
    const fs::path before = fs::current_path();
    fs::current_path(scratch);
    setDataRootOverride(utf8ToWStr((fs::path(VUZI_SOURCE_DIR) / "data").string()));
    body(scratch);
    gSessionClosed = true;
    theDebugLog.close();
    clearDataRootOverride();
    theMilkRunMaster.clear();
    theDunnageMaster.clear();
    theHoneycombMaster.clear();
    fs::current_path(before);
    fs::remove_all(scratch, ec);
}
