/*
 * Runs three small replay logs through UiOpReplay and checks the counts and failure texts of the
 * ReplayRunResult that each run returns. Two helpers carry the shared path. withReplayLog writes
 * the log with writeReplayTempFile and deletes it whether the checks pass or throw. runLoadedLog
 * loads the log into a new UiOpReplay and runs it from the start. The sheet-name test owns a whole
 * folder instead: it builds an order workbook there with Exl and writes the same log twice, first
 * with a sheet name the workbook lacks and then with the name it holds.
 */
#include "selftest/replay_run_self_tests.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <vector>

#include "core/file_functions.h"
#include "core/text.h"
#include "platform/path_text.h"
#include "replay/engine/engine.h"
#include "selftest/test_files.h"
#include "workbook/exl.h"

namespace fs = std::filesystem;

namespace {

// Records shared by the two recovery logs: SessionStart with stepId 1 and a PageChange with stepId
// 2. The recovery checks count on exactly these two being applied.
const WStr kSessionStart = u"{\"type\":\"SessionStart\",\"stepId\":1}";
const WStr kPageChange = u"{\"type\":\"PageChange\",\"stepId\":2,\"page\":\"unit\",\"pageTitle\":\"Unit\"}";

// Writes the lines to the log file of the working folder (deleting what was
// there), runs the body on it and deletes the file again, also when the
// body throws.
void withReplayLog(const WStr& file, const std::vector<WStr>& lines, const std::function<void()>& body) {
    // Deleting first keeps a log left over from an aborted earlier run out of this run.
    removeFile(file);
    try {
        writeReplayTempFile(pathFromText(file), lines);
        body();
    } catch (...) {
        // Delete, then rethrow the same exception, so cleanup happens without replacing the failed
        // check's sentence.
        removeFile(file);
        throw;
    }
    removeFile(file);
}

// A run of the log's records from the start: in recovery mode or not, in
// both cases stopping at the first failed record.
ReplayRunResult runLoadedLog(const WStr& file, bool recoveryMode, const char* loadFailure) {
    // A new engine object for each call, so nothing from an earlier load of this object carries
    // into the run.
    UiOpReplay replay;
    expectTrue(replay.load(file), loadFailure);
    return replay.run(false, recoveryMode);
}

bool holds(const WStr& text, const WStr& part) { return text.find(part) != WStr::npos; }

}  // namespace

// Neither record carries a state fingerprint. A recovery run must still apply both (applied 2,
// skipped 0, failed 0) and list both in steps.
void testReplayRecoveryRunnerReplaysWithoutFingerprint() {
    const WStr file = u"replay_recovery_replay_only_test.log";
    withReplayLog(file, {kSessionStart, kPageChange}, [&] {
        const ReplayRunResult result = runLoadedLog(file, true, "replay-only recovery test failed to load log");
        expectTrue(result.recoveryMode, "replay-only recovery should be in recovery mode");
        expectTrue(result.failed == 0, "replay-only recovery should not fail");
        expectTrue(result.applied == 2, "replay-only recovery should execute both records");
        expectTrue(result.skipped == 0, "replay-only recovery should not skip records");
        expectTrue(result.steps.size() == 2, "replay-only recovery should report both steps");
    });
}

void testReplayRecoveryStopsBeforeCrashOp() {
    const WStr file = u"replay_recovery_stop_before_crash_test.log";
    const std::vector<WStr> lines = {kSessionStart, kPageChange,
                                     u"{\"type\":\"UiOp\",\"op\":\"WouldCrash\",\"stepId\":3,\"args\":{}}",
                                     u"{\"type\":\"SessionCrash\",\"stepId\":4,\"error\":\"boom\"}"};
    withReplayLog(file, lines, [&] {
        // "WouldCrash" is no operation the engine knows: the run passes only
        // because a recovery run never reaches it.
        const ReplayRunResult result = runLoadedLog(file, true, "stop-before-crash test failed to load log");
        expectTrue(result.stoppedBeforeCrash, "recovery should stop before the crashing op");
        // Of the four records, only stepIds 1 and 2 come before the UiOp. Neither the UiOp nor the
        // SessionCrash after it counts in total.
        expectTrue(result.total == 2, "recovery should attempt only the 2 records before the crash op");
        expectTrue(result.applied == 2, "the 2 pre-crash records should succeed");
        expectTrue(result.failed == 0, "the crash op is not executed, so nothing fails");
        // Checked by step id as well as by counts: any step with stepId 3 in steps means the
        // crashing op was replayed.
        const bool crashOpRan = std::any_of(result.steps.begin(), result.steps.end(),
                                            [](const ReplayStepResult& step) { return step.stepId == 3; });
        expectTrue(!crashOpRan, "the crashing op (stepId 3) must not be replayed");
    });
}

void testReplayOrderSheetNameMismatchFailsEarly() {
    const fs::path root = "replay_order_sheet_name_mismatch_test";
    const WStr log = pathText(root / "replay_log.txt");
    // Builds a LoadOrderFile record for order.xlsx at sheetIndex 1 with the given recorded sheet
    // name. Only that name differs between the two runs below.
    const auto orderLine = [](const char16_t* sheetName) {
        return u"{\"type\":\"UiOp\",\"stepId\":1,\"op\":\"LoadOrderFile\",\"args\":{\"file\":\"order.xlsx\","
               u"\"sheetIndex\":1,\"sheetName\":\"" +
               WStr(sheetName) + u"\"}}";
    };
    const WStr start = u"{\"type\":\"SessionStart\",\"stepId\":0}";
    // Clearing the folder first keeps leftovers of an aborted run from changing the outcome. The
    // catch below removes it on failure as well.
    fs::remove_all(root);
    fs::create_directories(root);
    try {
        // An order workbook of two sheets, "First" and "ActualSecond".
        const WStr order = pathText(root / "order.xlsx");
        expectTrue(Exl::createNew(order, u"First"), "failed to create order workbook");
        {
            // The inner scope ends the Exl object before the replay reads the file.
            Exl book(ExlRef(order, 0));
            expectTrue(book.isOpen(), "order workbook did not reopen");
            // The test relies on selecting "ActualSecond" to give the workbook a second sheet, at
            // index 1. The marker cell gives that sheet content before it is saved.
            book.selectSheet(u"ActualSecond");
            book.setText(0, 0, u"marker");
            book.save();
        }

        writeReplayTempFile(pathFromText(log), {start, orderLine(u"WrongSecond")});
        const ReplayRunResult mismatch =
            runLoadedLog(log, false, "replay order sheet-name mismatch test failed to load log");
        // The LoadOrderFile record is the one failure and only SessionStart is applied. The first
        // failure text must name both the recorded and the actual sheet.
        expectTrue(mismatch.failed == 1, "sheet-name mismatch should fail replay");
        expectTrue(mismatch.applied == 1, "sheet-name mismatch should only pass SessionStart");
        expectTrue(!mismatch.failures.empty(), "sheet-name mismatch should report an error");
        const WStr& error = mismatch.failures.front();
        expectTrue(holds(error, u"sheetName mismatch"), "sheet-name mismatch lost diagnostic");
        expectTrue(holds(error, u"WrongSecond"), "sheet-name mismatch should report expected sheet");
        expectTrue(holds(error, u"ActualSecond"), "sheet-name mismatch should report actual sheet");

        // Rewriting the same log with the matching name shows that the failure above came from the
        // name alone: both records now apply.
        writeReplayTempFile(pathFromText(log), {start, orderLine(u"ActualSecond")});
        const ReplayRunResult match = runLoadedLog(log, false, "replay order sheet-name match test failed to load log");
        expectTrue(match.failed == 0, "matching sheet-name should not fail replay");
        expectTrue(match.applied == 2, "matching sheet-name should pass SessionStart and LoadOrderFile");
    } catch (...) {
        fs::remove_all(root);
        throw;
    }
    fs::remove_all(root);
}
