/*
 * Drives the self-test runner through the command line using small test-only registries. Each run
 * checks what goes to standard error and standard output, the exit code, which bodies ran, and the
 * ran and skipped counters. Every body appends its own mark to theCalls, so the order of execution
 * can be compared as a list. runCliWith installs a registry for the length of one run, clears
 * theCalls and captures both streams; theUnitTestRan and theUnitTestSkipped are read afterwards.
 * Some tests call runUnitTests or the per-test wrappers directly instead, capturing standard error
 * through googletest.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "cli/run_cli.h"
#include "platform/console.h"
#include "selftest/unit_test_registry.h"
#include "selftest/unit_test_runner.h"
#include "support/cli_run.h"

namespace {

// What the bodies of the test-only registry did, in order.
std::vector<std::string> theCalls;

// Passing bodies only record their letter, so the runner's call order shows up in theCalls.
void passA() { theCalls.push_back("A"); }
void passB() { theCalls.push_back("B"); }
// Throws a std::runtime_error, whose message the runner must print after "FAIL:" and rethrow
// unchanged.
void failC() {
    theCalls.push_back("C");
    throw std::runtime_error("third check failed: got 2 expected 3");
}
void passD() { theCalls.push_back("D"); }
void passE() { theCalls.push_back("E"); }
// Throws an int, which is not a std::exception, to test what the runner does with an exception
// outside the standard family.
void throwInt() {
    theCalls.push_back("int");
    throw 42;
}

// Five selected tests under two categories, the third failing.
const std::vector<UnitTestBlock> kFailingThird = {
    {"Alpha", false, {{"AlphaOne", passA}, {"AlphaTwo", passB}}},
    {"Beta", true, {{"BetaThree", failC}, {"BetaFour", passD}}},
    {"Alpha", false, {{"AlphaFive", passE}}},
};

// Passing tests, one of them not built, and one in another category.
const std::vector<UnitTestBlock> kPassing = {
    {"Core", false, {{"CoreFirst", passA}, {"CoreNotBuilt", nullptr}, {"ReplayNamed", passB}}},
    {"Replay", true, {{"BundleOpens", passD}}},
    {"Masterdata", false, {{"H7Shape", passE}}},
};

// The registry scope covers only the CLI call and is undone on return. theCalls is cleared first
// so it holds only this run's bodies.
CliRun runCliWith(const std::vector<UnitTestBlock>& blocks, std::vector<WStr> args) {
    UnitTestRegistryScope scope(blocks);
    theCalls.clear();
    return runCliCaptured(std::move(args));
}

// With no filter, names are printed bare, there is no filter line and no summary line, and the
// body-less CoreNotBuilt is counted as skipped rather than called.
TEST(UnitTestRunner, WithoutAFilterEveryBuiltTestRunsUnderItsBareName) {
    const CliRun run = runCliWith(kPassing, {u"--test"});
    EXPECT_EQ(run.code, 0);
    EXPECT_EQ(run.err,
              "[UnitTest] CoreFirst...\n[UnitTest] CoreFirst PASS\n"
              "[UnitTest] ReplayNamed...\n[UnitTest] ReplayNamed PASS\n"
              "[UnitTest] BundleOpens...\n[UnitTest] BundleOpens PASS\n"
              "[UnitTest] H7Shape...\n[UnitTest] H7Shape PASS\n");
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(theCalls, (std::vector<std::string>{"A", "B", "D", "E"}));
    EXPECT_EQ(theUnitTestRan, 4);
    EXPECT_EQ(theUnitTestSkipped, 1);  // the test without a body
}

// The single-dash form is also accepted. The filter is lowered from REPLAY to replay, and it
// selects the Replay category plus the Core test whose name begins with Replay. Skipped is 3: the
// five registered tests minus the two that ran, and that includes the unbuilt one.
TEST(UnitTestRunner, AFilterIsLowerCasedShownAndCounted) {
    const CliRun run = runCliWith(kPassing, {u"-test", u"REPLAY"});
    EXPECT_EQ(run.code, 0);
    EXPECT_EQ(run.err,
              "[UnitTest] filter=replay\n"
              "[UnitTest] Core/ReplayNamed...\n[UnitTest] Core/ReplayNamed PASS\n"
              "[UnitTest] Replay/BundleOpens...\n[UnitTest] Replay/BundleOpens PASS\n"
              "[UnitTest] filter=replay ran=2 skipped=3\n");
    EXPECT_EQ(theCalls, (std::vector<std::string>{"B", "D"}));
}

TEST(UnitTestRunner, ATestWithoutABodyCountsAsSkippedEvenWhenTheFilterSelectsIt) {
    // "notbuilt" selects only CoreNotBuilt, which has nothing to run: no line
    // for it, one skipped test more, and the run still ran nothing.
    const CliRun none = runCliWith(kPassing, {u"--test", u"NotBuilt"});
    // Selecting only a body-less test counts as matching nothing: the exit code is non-zero and
    // all five registered tests are counted as skipped.
    EXPECT_NE(none.code, 0);
    EXPECT_EQ(none.err, "[UnitTest] filter=notbuilt\n[UnitTest] No unit tests matched filter: notbuilt\n");
    EXPECT_EQ(theUnitTestRan, 0);
    EXPECT_EQ(theUnitTestSkipped, 5);

    // "core" selects the three tests of category Core: two run; CoreNotBuilt
    // and the two tests of other categories are skipped, five in all.
    const CliRun core = runCliWith(kPassing, {u"--test", u"core"});
    EXPECT_EQ(core.code, 0);
    EXPECT_EQ(core.err,
              "[UnitTest] filter=core\n"
              "[UnitTest] Core/CoreFirst...\n[UnitTest] Core/CoreFirst PASS\n"
              "[UnitTest] Core/ReplayNamed...\n[UnitTest] Core/ReplayNamed PASS\n"
              "[UnitTest] filter=core ran=2 skipped=3\n");
}

// An empty argument behaves exactly like no argument: bare names and no filter text anywhere.
TEST(UnitTestRunner, AnEmptyFilterArgumentIsNoFilter) {
    const CliRun run = runCliWith(kPassing, {u"--test", u""});
    EXPECT_EQ(run.code, 0);
    EXPECT_EQ(run.err.find("filter="), std::string::npos);
    EXPECT_EQ(run.err.rfind("[UnitTest] CoreFirst...\n", 0), 0u);
    EXPECT_TRUE(run.err.ends_with("[UnitTest] H7Shape PASS\n"));
}

// An unmatched filter gives a non-zero exit code and calls no bodies.
TEST(UnitTestRunner, AFilterThatSelectsNothingFailsTheRun) {
    const CliRun run = runCliWith(kPassing, {u"--test", u"NoSuchTest"});
    EXPECT_NE(run.code, 0);
    EXPECT_EQ(run.err, "[UnitTest] filter=nosuchtest\n[UnitTest] No unit tests matched filter: nosuchtest\n");
    EXPECT_TRUE(theCalls.empty());

    // The runner itself throws the same text.
    UnitTestRegistryScope scope(kPassing);
    // Standard error is captured only so the runner's lines stay out of the test output; the
    // captured text is thrown away below.
    testing::internal::CaptureStderr();
    try {
        runUnitTests("nosuchtest");
        ADD_FAILURE() << "no exception";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "No unit tests matched filter: nosuchtest");
    }
    testing::internal::GetCapturedStderr();
}

// The non-ASCII character is narrowed to "?", and the filter is lowered to "core?", which matches
// no test.
TEST(UnitTestRunner, AFilterOutsideAsciiArrivesWithMarksAndMatchesNothing) {
    const CliRun run = runCliWith(kPassing, {u"--test", u"Core周"});
    EXPECT_NE(run.code, 0);
    EXPECT_EQ(run.err, "[UnitTest] filter=core?\n[UnitTest] No unit tests matched filter: core?\n");
}

// The run stops at the throwing BetaThree, so BetaFour and AlphaFive never run and no "ran=...
// skipped=..." summary line is written.
TEST(UnitTestRunner, TheFirstFailureEndsTheRunWithoutAnEndLine) {
    const CliRun run = runCliWith(kFailingThird, {u"--test", u"a"});
    EXPECT_NE(run.code, 0);
    EXPECT_EQ(run.err,
              "[UnitTest] filter=a\n"
              "[UnitTest] Alpha/AlphaOne...\n[UnitTest] Alpha/AlphaOne PASS\n"
              "[UnitTest] Alpha/AlphaTwo...\n[UnitTest] Alpha/AlphaTwo PASS\n"
              "[UnitTest] Beta/BetaThree...\n"
              "[UnitTest] Beta/BetaThree FAIL: third check failed: got 2 expected 3\n");
    EXPECT_EQ(theCalls, (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_EQ(theUnitTestRan, 3);  // the failing test counts as run
}

// Called directly with a null filter, the runner rethrows the body's std::runtime_error with its
// message intact, after writing the same FAIL line it writes through the CLI.
TEST(UnitTestRunner, TheFailureLeavesTheRunnerUnchanged) {
    UnitTestRegistryScope scope(kFailingThird);
    testing::internal::CaptureStderr();
    try {
        runUnitTests(nullptr);
        ADD_FAILURE() << "no exception";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "third check failed: got 2 expected 3");
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "[UnitTest] AlphaOne...\n[UnitTest] AlphaOne PASS\n[UnitTest] AlphaTwo...\n"
              "[UnitTest] AlphaTwo PASS\n[UnitTest] BetaThree...\n"
              "[UnitTest] BetaThree FAIL: third check failed: got 2 expected 3\n");
}

// An int thrown from a body ends the run with a non-zero code but no FAIL line; the following
// test's body is never called.
TEST(UnitTestRunner, AnExceptionOutsideTheStandardFamilyPassesWithoutAFailLine) {
    const std::vector<UnitTestBlock> blocks = {{"Core", false, {{"Throws", throwInt}, {"After", passA}}}};
    const CliRun run = runCliWith(blocks, {u"--test"});
    EXPECT_NE(run.code, 0);
    EXPECT_EQ(run.err, "[UnitTest] Throws...\n");
    EXPECT_EQ(theCalls, (std::vector<std::string>{"int"}));
}

// A body's own output goes to standard output, while the runner's progress lines stay on standard
// error; the two streams never mix.
TEST(UnitTestRunner, WhatABodyPrintsGoesToStandardOutputAlone) {
    const std::vector<UnitTestBlock> blocks = {
        {"Core", false, {{"Prints", [] { console::outLine(std::string("report line")); }}, {"Quiet", passA}}}};
    const CliRun run = runCliWith(blocks, {u"--test", u"core"});
    EXPECT_EQ(run.code, 0);
    EXPECT_EQ(run.out, "report line\n");
    EXPECT_EQ(run.err,
              "[UnitTest] filter=core\n[UnitTest] Core/Prints...\n[UnitTest] Core/Prints PASS\n"
              "[UnitTest] Core/Quiet...\n[UnitTest] Core/Quiet PASS\n[UnitTest] filter=core ran=2 skipped=0\n");
}

// The wrappers read the filter and category globals directly. "alpha" selects the two names
// beginning with Alpha, shown under the category Beta, while "Other" is only counted as skipped.
// The globals are reset at the end because later tests read them; only EXPECTs come before, so the
// reset always runs.
TEST(UnitTestRunner, WrappersCountSkippedTestsAndRunSelectedOnes) {
    UnitTestRegistryScope scope(kPassing);
    theUnitTestFilter = "alpha";
    theUnitTestCategory = "Beta";
    theUnitTestRan = 0;
    theUnitTestSkipped = 0;
    theCalls.clear();
    testing::internal::CaptureStderr();
    runUnitTest("AlphaClosure", [] { theCalls.push_back("closure"); });
    runUnitTestFn("AlphaPlain", passA);
    runUnitTestFn("Other", passB);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "[UnitTest] Beta/AlphaClosure...\n[UnitTest] Beta/AlphaClosure PASS\n"
              "[UnitTest] Beta/AlphaPlain...\n[UnitTest] Beta/AlphaPlain PASS\n");
    EXPECT_EQ(theCalls, (std::vector<std::string>{"closure", "A"}));
    EXPECT_EQ(theUnitTestRan, 2);
    EXPECT_EQ(theUnitTestSkipped, 1);
    theUnitTestFilter.clear();
    theUnitTestCategory = "Core";
}

}  // namespace
