#pragma once
// The self-test runner behind "--test [filter]".
//
// The runner walks the registry's blocks in their fixed order on the calling
// thread. For every selected test it writes, on the standard error stream,
// one line before the body and one after it:
//
//   when                                          line
//   a filter is set, before the first test        [UnitTest] filter=<f>
//   a test is selected, before its body           [UnitTest] <d>...
//   its body returned                             [UnitTest] <d> PASS
//   its body threw a std::exception               [UnitTest] <d> FAIL: <what>
//   a filter is set, at the end, some test ran    [UnitTest] filter=<f> ran=<n> skipped=<m>
//   a filter is set, at the end, none ran         [UnitTest] No unit tests matched filter: <f>
//
// f is the lower-cased filter, d the display name (unitTestDisplayName), n
// and m the two counters. A body fails only by throwing; the first failure
// ends the run: its exception leaves the runner unchanged and no end line is
// written. A filter that selects nothing throws std::runtime_error
// "No unit tests matched filter: " + f after its line. Nothing else is
// written: no time stamps, no summary without a filter.
//
// A registry entry without a body (a test this program cannot run) writes
// nothing and counts as skipped, whatever the filter: every registered test
// adds 1 to exactly one counter, so ran + skipped is the registry's size.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct UnitTestBlock;

// The filter of the current run, lower-cased; empty: every test runs.
extern std::string theUnitTestFilter;
// The category under which the tests now being called are registered.
extern const char* theUnitTestCategory;
// Tests selected and started in this run (a failing one included).
extern int32_t theUnitTestRan;
// Tests the filter passed over in this run, and registered tests without a
// body.
extern int32_t theUnitTestSkipped;

// Runs the registered self-tests (unitTestRegistry, or the blocks put in
// place by UnitTestRegistryScope). filter: a NUL-terminated byte string or
// null. Returns when no selected test failed and, with a filter, at least
// one ran; otherwise throws as described above.
void runUnitTests(const char* filter);

// Runs one test: counts it, writes its lines, calls the body and passes a
// failure on. A test the filter does not select only counts as skipped.
void runUnitTest(const char* name, const std::function<void()>& body);
// The same for a body given as a plain function.
void runUnitTestFn(const char* name, void (*body)());

// Sets the block's category and runs its tests in order.
void runUnitTestGroup(const UnitTestBlock& block);

// Puts another list of blocks in place of the registry for the life of the
// scope (tests of the runner and of the command line use it).
class UnitTestRegistryScope {
public:
    explicit UnitTestRegistryScope(const std::vector<UnitTestBlock>& blocks);
    ~UnitTestRegistryScope();
    UnitTestRegistryScope(const UnitTestRegistryScope&) = delete;
    UnitTestRegistryScope& operator=(const UnitTestRegistryScope&) = delete;

private:
    const std::vector<UnitTestBlock>* saved_;
};
