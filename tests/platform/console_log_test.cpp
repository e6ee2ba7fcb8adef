/*
 * Checks that theConsoleLog writes wide text, narrow text and numbers to standard output as UTF-8,
 * and that it shares the open-line state used by the console writers. Each test runs its writes
 * inside captured, which flushes the log before reading back what gtest caught.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "core/wstr.h"
#include "platform/console.h"
#include "platform/console_log.h"

namespace {

// Takes a plain function pointer, so only lambdas without captures can be passed in.
std::string captured(void (*write)()) {
    testing::internal::CaptureStdout();
    write();
    // Flushing before the capture is read makes sure any text the log still holds is included.
    theConsoleLog.flush();
    return testing::internal::GetCapturedStdout();
}

TEST(ConsoleLog, TextOfEveryKindGoesOutAsUtf8) {
    EXPECT_EQ(captured([] {
                  const WStr wide = u"收货方";
                  // Wide strings, a single char16_t, narrow std::string and narrow literals all go
                  // into one chain; the expected bytes are the UTF-8 form of each piece, joined
                  // with no separator.
                  theConsoleLog << wide << u'|' << u"OrderSheet::Log(), Excel 文件读写错。\n"
                                << std::string("utf8 ") << "é";
              }),
              "\xe6\x94\xb6\xe8\xb4\xa7\xe6\x96\xb9|OrderSheet::Log(), Excel "
              "\xe6\x96\x87\xe4\xbb\xb6\xe8\xaf\xbb\xe5\x86\x99\xe9\x94\x99\xe3\x80\x82\nutf8 \xc3\xa9");
}

TEST(ConsoleLog, IntegersAndFloatingPointNumbers) {
    EXPECT_EQ(captured([] {
                  theConsoleLog << "jTA: " << int16_t(-7) << " jTB: " << uint32_t(4000000000u) << ' '
                                << std::numeric_limits<int64_t>::min() << ' ' << uint8_t(200) << ' '
                                << std::numeric_limits<uint64_t>::max();
              }),
              "jTA: -7 jTB: 4000000000 -9223372036854775808 200 18446744073709551615");
    // Floating-point values use default six-significant-digit formatting: 2.0f / 3 prints
    // 0.666667, 1.0 prints as 1, and 1e7 switches to exponent form.
    EXPECT_EQ(captured([] { theConsoleLog << 0.5 << ' ' << 1.0 << ' ' << 2.0f / 3 << ' ' << 1e7 << ' ' << -0.0001; }),
              "0.5 1 0.666667 1e+07 -0.0001");
}

TEST(ConsoleLog, KeepsItsPlaceAmongOtherConsoleOutput) {
    // The line writer begins its own line after the open "abc".
    EXPECT_EQ(captured([] {
                  theConsoleLog << "a";
                  // console::out continues the same open line as the log, so "b" lands between "a"
                  // and "c" with no line end.
                  console::out(u"b");
                  theConsoleLog << "c";
                  console::outLine(std::string("d"));
              }),
              "abc\nd\n");
}

}  // namespace
