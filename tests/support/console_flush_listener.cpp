// Console output a test leaves unflushed (the standard output buffer, which
// the program flushes only at its own points) goes out before the next test
// starts and when the test ends, so in one process it never lands inside a
// later test's captured output. A line a test left open is ended before the
// next test starts, so each test's output begins at the start of a line of
// both streams, as a new process's does.
#include <gtest/gtest.h>

#include "platform/console.h"

namespace {

class ConsoleFlushListener : public testing::EmptyTestEventListener {
public:
    void OnTestStart(const testing::TestInfo&) override {
        console::freshOutLine();
        console::freshErrLine();
        console::flush();
    }
    void OnTestEnd(const testing::TestInfo&) override { console::flush(); }
};

const bool kConsoleFlushListenerAdded =
    (testing::UnitTest::GetInstance()->listeners().Append(new ConsoleFlushListener), true);

}  // namespace
