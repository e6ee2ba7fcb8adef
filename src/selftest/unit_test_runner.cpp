#include "selftest/unit_test_runner.h"

#include <exception>
#include <stdexcept>

#include "platform/console.h"
#include "selftest/unit_test_filter.h"
#include "selftest/unit_test_registry.h"

std::string theUnitTestFilter;
const char* theUnitTestCategory = "Core";
int32_t theUnitTestRan = 0;
int32_t theUnitTestSkipped = 0;

namespace {

// The blocks that runUnitTests walks; null: the registry.
const std::vector<UnitTestBlock>* theRegistryInPlace = nullptr;

// A line of the protocol on the standard error stream: the text, a line
// feed, then a flush. Standard output is flushed first, so that what a body
// printed there stays between its two lines.
void writeLine(const std::string& text) {
    console::flush();
    console::errLine(text);
    console::flush();
}

}  // namespace

void runUnitTest(const char* name, const std::function<void()>& body) {
    if (!unitTestSelected(name)) {
        ++theUnitTestSkipped;
        return;
    }
    ++theUnitTestRan;
    const std::string shown = unitTestDisplayName(name);
    writeLine("[UnitTest] " + shown + "...");
    try {
        body();
    } catch (const std::exception& e) {
        writeLine("[UnitTest] " + shown + " FAIL: " + e.what());
        throw;
    }
    writeLine("[UnitTest] " + shown + " PASS");
}

void runUnitTestFn(const char* name, void (*body)()) { runUnitTest(name, [body] { body(); }); }

void runUnitTestGroup(const UnitTestBlock& block) {
    theUnitTestCategory = block.category;
    for (const UnitTestEntry& test : block.tests) {
        if (test.body != nullptr) {
            runUnitTestFn(test.name, test.body);
        } else {
            ++theUnitTestSkipped;  // nothing to run: counted, never shown
        }
    }
}

void runUnitTests(const char* filter) {
    theUnitTestFilter = lowerAscii(filter != nullptr ? std::string(filter) : std::string());
    theUnitTestRan = 0;
    theUnitTestSkipped = 0;
    const std::string& f = theUnitTestFilter;
    if (!f.empty()) writeLine("[UnitTest] filter=" + f);

    const std::vector<UnitTestBlock>& blocks = theRegistryInPlace ? *theRegistryInPlace : unitTestRegistry();
    for (const UnitTestBlock& block : blocks) {
        // A group block sets its category itself; the runner sets the others'.
        if (!block.group) theUnitTestCategory = block.category;
        runUnitTestGroup(block);
    }

    if (f.empty()) return;
    if (theUnitTestRan == 0) {
        const std::string text = "No unit tests matched filter: " + f;
        writeLine("[UnitTest] " + text);
        throw std::runtime_error(text);
    }
    writeLine("[UnitTest] filter=" + f + " ran=" + std::to_string(theUnitTestRan) +
              " skipped=" + std::to_string(theUnitTestSkipped));
}

UnitTestRegistryScope::UnitTestRegistryScope(const std::vector<UnitTestBlock>& blocks)
    : saved_(theRegistryInPlace) {
    theRegistryInPlace = &blocks;
}

UnitTestRegistryScope::~UnitTestRegistryScope() { theRegistryInPlace = saved_; }
