#pragma once
// One command line run in this process as the program runs it: its exit code
// and what it wrote to standard output and standard error.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/run_cli.h"
#include "core/wstr.h"

struct CliRun {
    int code = 0;
    std::string out;
    std::string err;
};

// Runs "VuziCli <args>" and captures both streams.
inline CliRun runCliCaptured(std::vector<WStr> args) {
    args.insert(args.begin(), u"VuziCli");
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    CliRun run;
    run.code = runCli(static_cast<int>(args.size()), args.data());
    run.out = testing::internal::GetCapturedStdout();
    run.err = testing::internal::GetCapturedStderr();
    return run;
}
