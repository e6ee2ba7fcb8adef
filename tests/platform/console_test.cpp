/*
 * Tests the line tracking of the console writers. out and err leave a line open. outLine, errLine,
 * freshOutLine and freshErrLine end an open line first, without adding blank lines, and each
 * stream tracks its own line unless both reach one file. The captured helper brings both streams
 * to a line start and flushes before capturing through gtest. sharedFileOf instead points both
 * descriptors at one temporary file. The cases are tables that pair a list of writes with the
 * exact text expected.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "core/wstr.h"
#include "platform/console.h"
#include "platform/console_log.h"

#include <fcntl.h>
#include <unistd.h>

namespace {

// Text caught on standard output and standard error during one call to captured.
struct Captured {
    std::string out;
    std::string err;
};

// What the writes put on the two streams, each starting at a line start.
Captured captured(const std::function<void()>& writes) {
    // Ending any line left open by earlier tests keeps their state from adding a line end inside
    // this capture.
    console::freshOutLine();
    console::freshErrLine();
    // Flushing before the capture starts keeps earlier buffered output out of it.
    console::flush();
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    writes();
    // Flushes the console's own output so all of it is caught before the captures are read back.
    console::flush();
    Captured c;
    c.out = testing::internal::GetCapturedStdout();
    c.err = testing::internal::GetCapturedStderr();
    return c;
}

// One table row: a name printed when the row fails, the writes to run, and the exact standard
// output expected.
struct LineCase {
    const char* name;
    std::function<void()> writes;
    const char* out;
};

TEST(Console, TaggedLinesBeginALineWithoutAddingBlankLines) {
    const std::vector<LineCase> cases = {
        {"progress left open, then a line",
         [] {
             // A leading line end inside out's text is written as given; the progress line after
             // it is left open for outLine to end.
             console::out(std::string("\n  OrderPack #7 found at 0.27 sec"));
             console::outLine(std::string("[CrossOrderAudit] target=a.xlsx after=b.xlsx plansMatch=yes"));
         },
         "\n  OrderPack #7 found at 0.27 sec\n[CrossOrderAudit] target=a.xlsx after=b.xlsx plansMatch=yes\n"},
        {"a line after a line end: no blank line",
         [] {
             // Text that ends in a line end leaves the stream at a line start, so outLine adds
             // nothing before its own text.
             console::out(std::string("[zOrderFile] CsmMake...\n"));
             console::outLine(WStr(u"[FloorPlanJson] 收货.xlsx lx=5898"));
         },
         "[zOrderFile] CsmMake...\n[FloorPlanJson] \xe6\x94\xb6\xe8\xb4\xa7.xlsx lx=5898\n"},
        {"the first write is a line of its own", [] { console::outLine(std::string("OK")); }, "OK\n"},
        {"a text's own leading line end ends the open line",
         [] {
             console::out(std::string(" k7_m_reset "));
             // outLine's own leading "\n" serves as the end of the open text, so only one line end
             // separates the two.
             console::outLine(std::string("\n[DppMemoBench] iterations=1"));
         },
         " k7_m_reset \n[DppMemoBench] iterations=1\n"},
        {"a text's own leading line end after a line end stays a blank line",
         [] {
             console::out(std::string("a\n"));
             // After a line end, the same leading "\n" is kept and gives exactly one blank line.
             console::outLine(std::string("\n[DppMemoBench] iterations=1"));
         },
         "a\n\n[DppMemoBench] iterations=1\n"},
        {"an empty write leaves the line open",
         [] {
             console::out(std::string("1.00 sec"));
             // Empty narrow and wide writes change nothing, so the line is still open when outLine
             // ends it.
             console::out(std::string());
             console::out(WStr());
             console::outLine(std::string("[OrderSummaryJson] s.json"));
         },
         "1.00 sec\n[OrderSummaryJson] s.json\n"},
        {"an empty line after open text ends it, then is empty",
         [] {
             console::out(std::string("x"));
             // An empty line first ends the open "x" and then writes its own line end, giving two
             // line ends in a row.
             console::outLine(std::string());
         },
         "x\n\n"},
        {"a fresh line ends an open line once",
         [] {
             console::out(std::string("sec"));
             console::freshOutLine();
             // The second fresh line finds the line already ended and writes nothing; the same
             // holds after text that ends in "\n".
             console::freshOutLine();
             console::out(std::string("[G7S8] ia8p=0\n"));
             console::freshOutLine();
         },
         "sec\n[G7S8] ia8p=0\n"},
        {"the progress stream's tagged line after its own open progress line",
         [] {
             // The log and the console share the open-line state of standard output, so freshLine
             // ends the open progress line before the next tagged text.
             theConsoleLog << u"[zOrderFile] CsmMake...\n" << u"\n  OrderPack #" << 7 << u" found at 0.27 sec";
             theConsoleLog.freshLine() << u"[zOrderFile] CsmMake done\n";
             theConsoleLog.freshLine() << u"[zOrderFile] saveFile() -> out/a.mrwd.xlsx\n";
         },
         "[zOrderFile] CsmMake...\n\n  OrderPack #7 found at 0.27 sec\n[zOrderFile] CsmMake done\n"
         "[zOrderFile] saveFile() -> out/a.mrwd.xlsx\n"},
    };
    // Every row must also leave standard error empty, since only output writers are used.
    for (const LineCase& c : cases) {
        const Captured got = captured(c.writes);
        EXPECT_EQ(got.out, c.out) << c.name;
        EXPECT_EQ(got.err, "") << c.name;
    }
}

TEST(Console, EachStreamKnowsItsOwnLine) {
    // Open progress on standard output does not push a line end into
    // standard error, and the other way round.
    const Captured a = captured([] {
        console::out(std::string("0.27 sec"));
        console::errLine(std::string("[VuziCli] Unknown account: nosuch"));
        // err leaves standard error open; the following outLine is unaffected, and the next
        // errLine ends "open" on its own stream.
        console::err(WStr(u"open"));
        console::outLine(std::string("[OrderSummaryJson] s.json"));
        console::errLine(WStr(u"按现有导入规则，1行订单中的非整托数量已调整为每行1整托。核对导入后的数量。"));
        console::err(std::string("tail"));
        // Ends the open "tail", so the expected error text closes with a line end.
        console::freshErrLine();
    });
    // The open "0.27 sec" is ended by outLine, not by the errLine written between the two.
    EXPECT_EQ(a.out, "0.27 sec\n[OrderSummaryJson] s.json\n");
    EXPECT_EQ(a.err,
              "[VuziCli] Unknown account: nosuch\nopen\n"
              "\xe6\x8c\x89\xe7\x8e\xb0\xe6\x9c\x89\xe5\xaf\xbc\xe5\x85\xa5\xe8\xa7\x84\xe5\x88\x99\xef\xbc\x8c"
              "1"
              "\xe8\xa1\x8c\xe8\xae\xa2\xe5\x8d\x95\xe4\xb8\xad\xe7\x9a\x84\xe9\x9d\x9e\xe6\x95\xb4\xe6\x89\x98"
              "\xe6\x95\xb0\xe9\x87\x8f\xe5\xb7\xb2\xe8\xb0\x83\xe6\x95\xb4\xe4\xb8\xba\xe6\xaf\x8f\xe8\xa1\x8c"
              "1\xe6\x95\xb4\xe6\x89\x98\xe3\x80\x82\xe6\xa0\xb8\xe5\xaf\xb9\xe5\xaf\xbc\xe5\x85\xa5\xe5\x90\x8e"
              "\xe7\x9a\x84\xe6\x95\xb0\xe9\x87\x8f\xe3\x80\x82\ntail\n");
}

// What the writes put on one file that both streams reach, as after
// "2>&1", starting at a line start.
std::string sharedFileOf(const std::function<void()>& writes) {
    // Both streams start at a line start, so each case's expectation begins with clean state.
    console::freshOutLine();
    console::freshErrLine();
    console::flush();
    // fflush(nullptr) flushes every C stdio output stream, so no earlier buffered text lands in
    // the temporary file.
    std::fflush(nullptr);
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("vuzi_console_" + std::to_string(::getpid()) + ".txt");
    const int file = ::open(path.c_str(), O_CREAT | O_TRUNC | O_WRONLY, 0600);
    EXPECT_GE(file, 0);
    // Copies of the real descriptors are kept for restoring later. Closing file after the dup2
    // calls is harmless because both redirected descriptors still refer to it.
    const int keptOut = ::dup(STDOUT_FILENO), keptErr = ::dup(STDERR_FILENO);
    ::dup2(file, STDOUT_FILENO);
    ::dup2(file, STDERR_FILENO);
    ::close(file);
    writes();
    // Flushing again before the descriptors are restored sends every byte of the writes to the
    // file and none to the real streams.
    console::flush();
    std::fflush(nullptr);
    ::dup2(keptOut, STDOUT_FILENO);
    ::dup2(keptErr, STDERR_FILENO);
    ::close(keptOut);
    ::close(keptErr);
    // Binary mode reads the bytes back exactly as written, with line ends unchanged.
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    // The temporary file is removed once its text has been read.
    std::filesystem::remove(path);
    return text.str();
}

TEST(Console, StreamsThatShareAFileShareItsLine) {
    const struct {
        const char* name;
        std::function<void()> writes;
        const char* file;
    } cases[] = {
        {"a failure after open progress",
         [] {
             // Because both streams write to one file, errLine ends the open progress line;
             // freshOutLine then finds the line already ended and adds nothing.
             console::out(std::string("\n  [CachePct] total=0 MB"));
             console::errLine(std::string("[VuziCli] boot failed"));
             console::freshOutLine();
         },
         "\n  [CachePct] total=0 MB\n[VuziCli] boot failed\n"},
        {"a result after an open failure text",
         [] {
             // The reverse case: outLine ends the line that err left open, and freshErrLine then
             // adds nothing.
             console::err(std::string("open"));
             console::outLine(std::string("[OrderSummaryJson] s.json"));
             console::freshErrLine();
         },
         "open\n[OrderSummaryJson] s.json\n"},
        {"no blank line where the other stream ended one",
         [] {
             console::out(std::string("0.27 sec"));
             // errLine ends "0.27 sec", and the outLine that follows adds no blank line of its
             // own.
             console::errLine(std::string("[VuziCli] warning"));
             console::outLine(std::string("[FloorPlanJson] a.xlsx"));
             console::errLine(std::string("[VuziCli] done"));
         },
         "0.27 sec\n[VuziCli] warning\n[FloorPlanJson] a.xlsx\n[VuziCli] done\n"},
    };
    for (const auto& c : cases) EXPECT_EQ(sharedFileOf(c.writes), c.file) << c.name;
}

}  // namespace
