/*
 * Exercises a replay bundle's input trace through the public logging calls. The message formatter
 * is checked against fixed rows. Each session test opens a bundle in its own folder inside
 * withInputTraceTestSession, drives records, marks and raw trace lines, then reads input_trace.txt
 * back with readInputTraceLines and compares the bodies. Tests that depend on timing wrap their
 * body in TraceTiming::runAttempts; when a run's windows did not hold, they close the session and
 * return early so the run is repeated.
 */
#include "selftest/input_trace_tests.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

#include "config/settings.h"
#include "edit/edit_records.h"
#include "platform/open_descriptors.h"
#include "platform/path_text.h"
#include "session/input_trace.h"
#include "replay/recovery/crash_capture.h"
#include "session/edit_log.h"
#include "session/input_trace_message.h"
#include "session/replay_record_log.h"
#include "session/replay_session.h"
#include "session/replay_session_close.h"
#include "session/replay_fork.h"
#include "session/replay_session_state.h"
#include "replay/recovery/session_records.h"
#include "session/ui_op_record.h"
#include "selftest/input_trace_session.h"
#include "selftest/test_files.h"
#include "shipment/compute_telemetry.h"
#include "workbook/zip/zip_extract.h"

namespace fs = std::filesystem;

namespace {

using Lines = std::vector<std::string>;

void fail(const std::string& message) { throw std::runtime_error(message); }

// Passes the text's bytes with their length, so the text may hold line feeds; the kind decides how
// the trace treats the line, as the thinning tests show for kinds 1 and 2.
void trace(int32_t kind, const std::string& text) { writeInputTrace(kind, text.data(), text.size()); }

// A session whose bundle lands directly in folder (the path's last part is
// not used).
void openSessionIn(const fs::path& folder) { logOpen(pathText(folder / "session")); }

void sessionStart() { logSessionStart(u"UnitTest", u"input.xlsx"); }

void toggleAnb(bool visible) {
    // Each call adds one UiOp record labelled ToggleAnb. The tests use it both as a rec line in
    // the trace and as the record that makes the manifest be rewritten.
    logUiOp(u"ToggleAnb", visible ? u"{\"visible\":true}" : u"{\"visible\":false}", u"Toggle ANB", u"Toggle ANB");
}

void setReplayLog(bool on) { theSettings.ui.qReplayLog.value = on; }

// The members of the manifest's "paths" object, null when there is none.
nlohmann::json manifestPaths(const fs::path& bundle) {
    const nlohmann::json manifest = readJsonFile(bundle / "manifest.json");
    // A manifest that is not an object, or has no paths, gives a null json, on which contains()
    // answers false.
    return manifest.is_object() && manifest.contains("paths") ? manifest["paths"] : nlohmann::json();
}

bool qNamesInputTrace(const nlohmann::json& paths) {
    // True only when the key exists and its value is exactly input_trace.txt; a null or non-object
    // paths answers false.
    return paths.is_object() && paths.contains("inputTrace") && paths["inputTrace"] == "input_trace.txt";
}

size_t occurrences(const std::string& text, const std::string& what) {
    size_t count = 0;
    // Counts hits that do not overlap, because the search resumes after each match; for example,
    // "aa" in "aaaa" counts 2.
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++count;
    return count;
}

// A read handle on a file, closed when it goes.
class ReadHandle {
public:
    // O_CLOEXEC keeps the descriptor from passing to a child process on exec; a failed open leaves
    // fd_ at -1, which ok() reports.
    explicit ReadHandle(const fs::path& path) : fd_(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {}
    ~ReadHandle() { close(); }
    ReadHandle(const ReadHandle&) = delete;
    ReadHandle& operator=(const ReadHandle&) = delete;
    bool ok() const { return fd_ >= 0; }
    int fd() const { return fd_; }
    void close() {
        if (fd_ >= 0) ::close(fd_);
        // Resetting to -1 makes a second close, and the destructor's close, do nothing.
        fd_ = -1;
    }

private:
    int fd_;
};

struct MessageRow {
    int32_t kind;
    uint32_t id;
    uint64_t wParam;
    uint64_t lParam;
    int32_t modifiers;
    // The capacity handed to the formatter; formatMessage writes into a 160-byte buffer.
    size_t capacity;
    const char* body;  // "" for a result of 0
    // The sentence thrown when the formatted body differs from body.
    const char* failure;
};

// The window value given to every formatted message; it shows in the expected bodies as 0x1a2b.
constexpr uint64_t kWindow = 0x1a2b;

std::string formatMessage(int32_t kind, uint32_t id, uint64_t wParam, uint64_t lParam, int32_t modifiers,
                          size_t capacity = 160) {
    char buffer[160];
    // The formatter answers the number of bytes it wrote, and 0 gives an empty string, which is
    // how rows expect a refused message.
    const size_t n = formatInputTraceMessage(buffer, capacity, kind, id, kWindow, wParam, lParam, modifiers);
    return std::string(buffer, n);
}

void checkMessageRows(const std::vector<MessageRow>& rows) {
    // Stops at the first row that differs and throws that row's own failure sentence.
    for (const MessageRow& row : rows)
        if (formatMessage(row.kind, row.id, row.wParam, row.lParam, row.modifiers, row.capacity) != row.body)
            fail(row.failure);
}

// The formatter's rows in their order: whole bodies, the whitelist, then
// the bodies of other kinds and the results of 0.
void checkMessageBodies() {
    // The first row's lParam 0xfffb000a gives x 10 from its low 16 bits and y -5 from its high 16
    // bits read as signed; the wheel row's 0xc8012c gives 300 and 200. The key rows show the
    // modifiers as three flags: 0 gives ---, 3 gives sc- and 4 gives --a.
    checkMessageRows({
        {0, 0x201, 0x1, 0xfffb000a, 0, 160, "msg 0x201 0x1a2b 10 -5 0x1",
         "WM_LBUTTONDOWN: msg, id, window, x, y (signed), wParam"},
        {0, 0x20a, 0xff880000, 0xc8012c, 0, 160, "msg 0x20a 0x1a2b 300 200 0xff880000",
         "WM_MOUSEWHEEL: the delta is in wParam"},
        {1, 0x200, 0x0, 0x70003, 0, 160, "msg 0x200 0x1a2b 3 7 0x0", "WM_MOUSEMOVE"},
        {0, 0x100, 0x37, 1, 0, 160, "msg 0x100 0x1a2b key 0x37 1 ---", "a digit key is named"},
        {0, 0x101, 0xbe, 1, 3, 160, "msg 0x101 0x1a2b key 0xbe 1 sc-", "VK_OEM_PERIOD is named, with Shift and Ctrl"},
        {0, 0x104, 0x73, 1, 4, 160, "msg 0x104 0x1a2b key 0x73 1 --a", "Alt+F4 is named"},
        {0, 0x100, 0x41, 2, 0, 160, "msg 0x100 0x1a2b key masked 2 ---", "a letter is masked"},
        {0, 0x100, 0xe5, 1, 0, 160, "msg 0x100 0x1a2b key masked 1 ---", "an IME's VK_PROCESSKEY is masked"},
    });
    int named = 0;
    // Formats each key code from 0 to 255 as a key-down; any body without "masked" counts as
    // named.
    for (uint64_t code = 0; code < 256; ++code)
        if (formatMessage(0, 0x100, code, 1, 0).find("masked") == std::string::npos) ++named;
    // Requires exactly 55 named keys, so adding or removing any key from the whitelist fails here.
    if (named != 55) fail("the H1 whitelist names 55 keys");
    // The codes 0x41 to 0x5A are the letters A to Z; each must also be masked on key-up.
    for (uint64_t code = 0x41; code <= 0x5A; ++code)
        if (formatMessage(0, 0x101, code, 1, 0).find("masked") == std::string::npos) fail("no letter is named");
    // The capacity-8 row expects 0 instead of a cut body, and the formatter refuses kind 4.
    checkMessageRows({
        {0, 0x10, 0, 0, 0, 160, "msg 0x10 0x1a2b", "a posted WM_CLOSE: id and window"},
        {2, 0x113, 7, 9, 0, 160, "pulse 0x113", "a pulse: its message id only"},
        {3, 0x5, 0, 0x2580320, 0, 160, "wnd 0x5 0x1a2b 0x0 0x2580320", "WM_SIZE sent"},
        {0, 0x201, 1, 0, 0, 8, "", "a line that does not fit is not cut"},
        {4, 0x201, 0, 0, 0, 160, "", "rec lines are not a message's"},
    });
}

}  // namespace

void testInputTraceLineFormat() {
    checkMessageBodies();
    withInputTraceTestSession("input_trace_line_format_test", [](const fs::path& folder) {
        openSessionIn(folder);
        sessionStart();
        // Line feed, carriage return, tab and 0x01 each become ?, so a mark cannot split into
        // several lines.
        traceMark(u"a\nb\rc\td\u0001e");
        // The length 7 is given explicitly. The embedded line feed also becomes ?, which leaves
        // three lines: SessionStart's rec line, the mark and this line.
        trace(0, std::string("msg\n0x1", 7));
        const Lines lines = readInputTraceLines(inputTracePath());
        if (lines.size() != 3) fail("three trace lines");
        expectRecLine(lines[0], 1, "SessionStart", "-");
        if (lines[1] != "mark a?b?c?d?e" || lines[2] != "msg?0x1") fail("a control character in a line becomes ?");
        logClose();
    });
}

void testInputTraceComputeMarks() {
    withInputTraceTestSession("input_trace_compute_marks_test", [](const fs::path& folder) {
        openSessionIn(folder);
        {
            ComputeTelemetry step;
            step.begin(u"UnitTest::Finished", u"");
            // The second end must add nothing: the expected marks hold one end with status ok.
            step.end(u"");
            step.end(u"");
            step.close();
        }
        {
            ComputeTelemetry step;
            // This step is never ended; leaving the scope produces its end mark with status
            // aborted.
            step.begin(u"UnitTest::Aborted", u"");
        }
        // No rec line is expected, because the session was opened without sessionStart; only the
        // four compute marks are there.
        const Lines want = {"mark compute begin name=UnitTest::Finished",
                            "mark compute end name=UnitTest::Finished status=ok",
                            "mark compute begin name=UnitTest::Aborted",
                            "mark compute end name=UnitTest::Aborted status=aborted"};
        if (readInputTraceLines(inputTracePath()) != want) fail("compute begin and end marks, once each");
        logClose();
    });
}

void testInputTraceFollowsReplayLogSetting() {
    TraceTiming::runAttempts([](TraceTiming& timing) {
        withInputTraceTestSession("input_trace_follows_setting_test", [&](const fs::path& folder) {
            // Turned off before logOpen, so the bundle is opened without a trace.
            setReplayLog(false);
            logOpen(pathText(folder / "off" / "session"));
            const fs::path bundle = pathFromText(replayBundleDir());
            const fs::path tracePath = inputTracePath();
            sessionStart();
            trace(0, "msg 0x201 0x1");
            // Checked after both a rec line and a raw line; neither may create the file.
            if (fs::exists(tracePath)) fail("qReplayLog off at logOpen: no input_trace.txt");

            setReplayLog(true);
            trace(2, "pulse 0x113");
            if (!fs::exists(tracePath))
                fail("turned on: the first gated line creates input_trace.txt before the manifest's next rewrite");
            // Right after the first line the manifest must not name the trace yet. The next record
            // (toggleAnb) rewrites the manifest, and only then does the key appear.
            if (manifestPaths(bundle).contains("inputTrace")) fail("paths.inputTrace appears at the manifest's next rewrite");
            toggleAnb(true);
            if (!qNamesInputTrace(manifestPaths(bundle))) fail("paths.inputTrace appears at the manifest's next rewrite");

            setReplayLog(false);
            // The size is taken after turning the setting off; the UiOp record, the raw line and
            // the mark that follow must leave it unchanged.
            const uintmax_t size = fs::file_size(tracePath);
            toggleAnb(false);
            trace(0, "msg 0x202 0x1");
            traceMark(u"compute begin name=UnitTest::Off");
            if (fs::file_size(tracePath) != size) fail("turned off again: nothing more is written, the file stays");
            logClose();
            // Back on before the next logOpen, so the blocked bundle opens with the trace on.
            setReplayLog(true);

            logOpen(pathText(folder / "blocked" / "session"));
            const fs::path blocked = pathFromText(replayBundleDir());
            // A directory with the trace's name makes every open of the file fail.
            fs::create_directory(blocked / "input_trace.txt");
            // The window starts before step 1, the first failed open; steps 1 to 4 must fit in
            // under 999 ms for the retry check below to prove anything.
            timing.start();
            toggleAnb(true);  // step 1: the open fails
            toggleAnb(true);  // step 2: notes the failure
            toggleAnb(true);  // step 3: inside the retry time
            const std::string debugLog = readTestFileBytes(blocked / "debug.log");
            const nlohmann::json manifest = readJsonFile(blocked / "manifest.json");
            // Exactly one "Input trace:" entry must appear across the failed steps. value()
            // defaults to true, so a manifest without captureIncomplete fails as well as one where
            // it is true.
            if (occurrences(debugLog, "Input trace:") != 1 || manifest.value("captureIncomplete", true))
                fail("a trace failure is noted once in debug.log and is no capture issue");
            // With the blocking directory gone an open would now succeed, so a file after step 4
            // would mean the retry came within the second.
            fs::remove(blocked / "input_trace.txt");
            toggleAnb(false);  // step 4
            timing.within(1000);
            // The steps took too long to tell an early retry from a late one, so the session is
            // closed and the body returns, and runAttempts runs it again.
            if (!timing.conclusive()) {
                logClose();
                return;
            }
            if (fs::exists(blocked / "input_trace.txt")) fail("a failed open is not retried within a second");
            // Waits 1100 ms after step 4, so more than a second has passed since the failed open.
            spinWaitMs(1100);
            toggleAnb(true);  // step 5
            const Lines lines = readInputTraceLines(blocked / "input_trace.txt");
            // Only step 5's line is there: the lines of steps 1 to 4 are lost, and the step id 5
            // shows that records kept counting while the trace failed.
            if (lines.size() != 1) fail("a second later the next line opens the trace");
            expectRecLine(lines[0], 5, "UiOp", "ToggleAnb");
            logClose();
        });
    });
}

void testInputTraceRecLines() {
    withInputTraceTestSession("input_trace_rec_lines_test", [](const fs::path& folder) {
        openSessionIn(folder);
        const fs::path bundle = pathFromText(replayBundleDir());
        sessionStart();
        // Each of the eight log calls down to endReplaySession adds one record and one rec line,
        // with step ids 1 to 8.
        logDisplayEnv();
        toggleAnb(true);
        logUaEdit(UaEdit(), EditOutcome(), u"Quantity", u"Quantity");
        logBaEdit(BaEdit(), u"Layer", u"Layer");
        logCtrLoadEdit(CtrLoadEdit(), u"Block", u"Block");
        logPageChange(u"FK4", u"Shipment");
        endReplaySession();
        // The crash writes "mark crash" first and then the SessionCrash record with step id 9.
        crashReplaySession(u"UnitTest crash", 0, WStr());

        const Lines bodies = readInputTraceLines(bundle / "input_trace.txt");
        if (bodies.size() != 10) fail("eight rec lines, the crash mark and the crash record's rec line");
        const char* types[] = {"SessionStart", "DisplayEnv", "UiOp",       "UaEdit",
                               "BaEdit",       "CtrLoadEdit", "PageChange", "SessionEnd"};
        // Only the UiOp record carries a label; every other rec line has - as its label.
        for (uint32_t i = 0; i < 8; ++i) expectRecLine(bodies[i], i + 1, types[i], i == 2 ? "ToggleAnb" : "-");
        if (bodies[8] != "mark crash") fail("mark crash comes before the crash record");
        expectRecLine(bodies[9], 9, "SessionCrash", "-");

        Lines fromTrace;
        for (const std::string& body : bodies) {
            if (body.rfind("rec ", 0) != 0) continue;
            // find(' ', 4) finds the blank after the step id, and the next find the blank after
            // the type, so "rec 3 UiOp ToggleAnb <stamp>" is cut to "rec 3 UiOp".
            const size_t second = body.find(' ', body.find(' ', 4) + 1);
            fromTrace.push_back(body.substr(0, second));
        }
        std::string log = readTestFileBytes(bundle / "replay_log.txt");
        // The first three bytes of replay_log.txt are dropped before the lines are split.
        log.erase(0, 3);
        Lines fromLog;
        size_t start = 0;
        while (start < log.size()) {
            size_t end = log.find('\n', start);
            // A last line without a line feed runs to the end of the text.
            if (end == std::string::npos) end = log.size();
            const std::string line = log.substr(start, end - start);
            start = end + 1;
            // Only lines starting with { are parsed as records; any other line is skipped.
            if (line.rfind("{", 0) != 0) continue;
            const nlohmann::json record = nlohmann::json::parse(line);
            fromLog.push_back("rec " + std::to_string(record.at("stepId").get<uint64_t>()) + " " +
                              record.at("type").get<std::string>());
        }
        // The nine rec lines (the crash mark is not one) must match the log's records one for one
        // and in order.
        if (fromTrace.size() != 9 || fromLog != fromTrace)
            fail("the rec lines name the records' step ids and types, in order");
    });
}

void testInputTraceForkMark() {
    withInputTraceTestSession("input_trace_fork_mark_test", [](const fs::path& folder) {
        const fs::path source = folder / "source_log";
        logOpen(pathText(folder / "inst" / "session"));
        const fs::path startupTrace = inputTracePath();
        sessionStart();
        fs::create_directories(source);
        // A source bundle of two records ending at step id 2, with a manifest that names an input
        // trace, so the test can check that the fork does not inherit that key.
        writeReplayTempFile(source / "replay_log.txt", {u"{\"type\":\"SessionStart\",\"stepId\":1}",
                                                        u"{\"type\":\"UiOp\",\"op\":\"A\",\"stepId\":2}"});
        writeJsonTempFile(source / "manifest.json", {{"bundleVersion", "1.1"},
                                                     {"account", "h70"},
                                                     {"sessionStatus", "crashed"},
                                                     {"stepCount", 2},
                                                     {"paths", {{"inputTrace", "input_trace.txt"}}}});
        // The call answers the fork's replay log path, or an empty one on failure; the parent of
        // that path is the fork folder.
        const WStr forkLog = logForkBundle(pathText(source / "replay_log.txt"), 2);
        expectTrue(!forkLog.empty(), "fork created");
        const fs::path fork = pathFromText(forkLog).parent_path();
        const Lines startup = readInputTraceLines(startupTrace);
        // The startup trace holds its SessionStart rec line and then the fork mark naming the fork
        // folder, and it must open unshared, which shows its handle was closed.
        if (startup.size() != 2 || startup[1] != "mark fork " + fork.filename().string() ||
            !fileOpensUnshared(startupTrace))
            fail("the startup trace ends with mark fork <fork folder name> and is closed");
        // The fork has neither a trace file nor the manifest key until a line is written to it.
        if (fs::exists(fork / "input_trace.txt") || qNamesInputTrace(manifestPaths(fork)))
            fail("the fork starts without a trace and without the source's manifest key");
        logUiOp(u"NewOp", u"{\"x\":1}", u"New", u"New");
        const Lines forked = readInputTraceLines(fork / "input_trace.txt");
        if (forked.size() != 1) fail("the fork's first rec line creates the fork's own input_trace.txt");
        // Step id 3 follows the source's two records.
        expectRecLine(forked[0], 3, "UiOp", "NewOp");
        if (readInputTraceLines(startupTrace).size() != 2 || !qNamesInputTrace(manifestPaths(fork)))
            fail("the startup trace gets no further line; the fork's manifest names its own trace");
        logClose();
    });
}

void testInputTraceClosedBeforePackaging() {
    withInputTraceTestSession("input_trace_closed_before_packaging_test", [](const fs::path& folder) {
        openSessionIn(folder);
        const fs::path tracePath = inputTracePath();
        sessionStart();
        toggleAnb(true);
        // Opened while the session is live; ok() shows that the trace admits a second reader.
        ReadHandle reader(tracePath);
        if (!reader.ok()) fail("the open trace can be read by others");
        logClose();
        // The close removes the bundle folder, and with it the trace, although
        // this reader still holds it; what must be gone is every other handle.
        if (otherDescriptorOnSameFile(reader.fd()) || (fs::exists(tracePath) && !fileOpensUnshared(tracePath)))
            fail("after logClose no handle is open on input_trace.txt");
        // Closed only after the check, because otherDescriptorOnSameFile needs this descriptor to
        // find the file.
        reader.close();

        // After the clean close, replayBundleDir answers the archive, which must end in .zip and
        // must extract.
        const fs::path archive = pathFromText(replayBundleDir());
        WStr error;
        if (archive.extension() != ".zip" || !zipExtractToFolder(archive, folder / "verify_extract", error))
            fail("the clean close packages the bundle");
        const Lines lines = readInputTraceLines(folder / "verify_extract" / "input_trace.txt");
        // Three rec lines: SessionStart, the UiOp, and the SessionEnd that the close writes as
        // step 3.
        if (lines.size() != 3) fail("<base>.zip holds input_trace.txt with its three rec lines");
        expectRecLine(lines[2], 3, "SessionEnd", "-");

        const auto before = snapshotFileSizes(folder);
        trace(0, "msg 0x201 0x1");
        traceMark(u"after close");
        // The relative path also checks that no input_trace.txt appeared in the current directory.
        if (snapshotFileSizes(folder) != before || fs::exists("input_trace.txt"))
            fail("a trace line after logClose writes nothing anywhere");
    });
}

void testInputTracePulseThinning() {
    TraceTiming::runAttempts([](TraceTiming& timing) {
        withInputTraceTestSession("input_trace_pulse_thinning_test", [&](const fs::path& folder) {
            openSessionIn(folder);
            // The first window spans the two pulses, which must come less than 499 ms apart for
            // the drop of the second to mean anything.
            timing.start();
            trace(2, "pulse 0x113");
            spinWaitMs(100);
            // Dropped, because it comes 100 ms after the kept pulse.
            trace(2, "pulse 0xf");
            timing.within(500);
            toggleAnb(true);
            timing.start();
            // Kept because the line before it was a rec line; the 0x118 right after it is dropped.
            trace(2, "pulse 0x0");
            trace(2, "pulse 0x118");
            timing.within(500);
            spinWaitMs(600);
            // Kept: it comes 600 ms after the pulses before it.
            trace(2, "pulse 0x402");
            if (!timing.conclusive()) {
                logClose();
                return;
            }
            const Lines lines = readInputTraceLines(inputTracePath());
            if (lines.size() != 4 || lines[0] != "pulse 0x113" || lines[2] != "pulse 0x0" || lines[3] != "pulse 0x402")
                fail("two pulses 100 ms apart keep one; a pulse after a rec line and one 600 ms after the last pulse "
                     "are kept");
            expectRecLine(lines[1], 1, "UiOp", "ToggleAnb");
            logClose();
        });
    });
}

void testInputTraceMouseMoveWindow() {
    TraceTiming::runAttempts([](TraceTiming& timing) {
        withInputTraceTestSession("input_trace_mouse_move_test", [&](const fs::path& folder) {
            openSessionIn(folder);
            timing.start();
            // Three moves back to back that must all be written within 99 ms; only move 1 is kept.
            for (int n = 1; n <= 3; ++n) trace(1, "msg 0x200 0x1 " + std::to_string(n) + " 1 0x0");
            timing.within(100);
            toggleAnb(true);
            // Kept as the first move after the rec line.
            trace(1, "msg 0x200 0x1 4 1 0x0");
            spinWaitMs(150);
            // Kept: it comes 150 ms after the move before it.
            trace(1, "msg 0x200 0x1 5 1 0x0");
            if (!timing.conclusive()) {
                logClose();
                return;
            }
            const Lines lines = readInputTraceLines(inputTracePath());
            if (lines.size() != 4 || lines[0] != "msg 0x200 0x1 1 1 0x0" || lines[2] != "msg 0x200 0x1 4 1 0x0" ||
                lines[3] != "msg 0x200 0x1 5 1 0x0")
                fail("three moves within 100 ms keep the first; a move after a rec line is kept");
            expectRecLine(lines[1], 1, "UiOp", "ToggleAnb");
            logClose();
        });
    });
}

void testInputTraceStatesAcrossOpens() {
    TraceTiming::runAttempts([](TraceTiming& timing) {
        // The folder lies under tmp; bundles a, b and c are opened in turn inside it.
        withInputTraceTestSession(fs::path("tmp") / "input_trace_states_test", [&](const fs::path& folder) {
            openSessionIn(folder / "a");
            sessionStart();
            logClose();

            openSessionIn(folder / "b");
            const fs::path traceB = inputTracePath();
            // A fresh logOpen after logClose leaves the trace file uncreated until its first line
            // is written.
            if (fs::exists(traceB)) fail("logOpen after logClose: the trace is not yet opened");
            timing.start();
            trace(2, "pulse 0x113");
            if (readInputTraceLines(traceB) != Lines{"pulse 0x113"}) fail("its first line opens it");

            // A second logOpen while b is still live; it must close b's trace.
            openSessionIn(folder / "c");
            const fs::path traceC = inputTracePath();
            // Written although a pulse went to b a moment before: arming the
            // new trace resets the last kind.
            trace(2, "pulse 0xf");
            timing.within(500);
            sessionStart();
            if (!timing.conclusive()) {
                logClose();
                return;
            }
            // b keeps its one line and opens unshared, so no handle on it was left open.
            if (readInputTraceLines(traceB) != Lines{"pulse 0x113"} || !fileOpensUnshared(traceB))
                fail("a second logOpen closes the first bundle's trace, which gets no further lines");
            const Lines lines = readInputTraceLines(traceC);
            if (lines.size() != 2 || lines[0] != "pulse 0xf") fail("the new bundle's lines go to its own file");
            expectRecLine(lines[1], 1, "SessionStart", "-");
            logClose();
        });
    });
}
