/*
 * Helpers for the replay self-tests. One replays a single record line on a test plan page. The
 * other turns a run that counted a failed record into an exception.
 */
#include "selftest/replay_test_support.h"

#include <stdexcept>

#include "core/file_functions.h"
#include "core/text.h"
#include "selftest/test_files.h"
#include "selftest/test_worlds.h"
#include "selftest/unit_test_filter.h"

ReplayRunResult runReplayLinesForTest(const WStr& file, const WStr& line, const CtrLoad& load,
                                      const std::string& loadFailure) {
    removeFile(file);
    writeReplayTempFile(std::filesystem::path(wstrToUtf8(file)), {line});
    // The plan page is installed after the file is written and before the engine loads it, so the
    // replay acts on the copied load.
    installTestPlanPage(load);
    UiOpReplay replay;
    if (!replay.load(file)) throw std::runtime_error(loadFailure);
    ReplayRunResult result = replay.run(false, false);
    removeFile(file);
    return result;
}

void expectReplayOk(const ReplayRunResult& result, const std::string& message) {
    if (result.failed == 0) return;
    std::string text = message;
    // Only the first failure text is added, narrowed to ASCII so it fits the std::string message.
    if (!result.failures.empty()) text += ": " + toAsciiNarrow(result.failures.front());
    throw std::runtime_error(text);
}
