#pragma once
// What the replay self-tests share: replaying one record line on a copy of a
// load, and the check that a replay ran without a failed record.
#include <string>

#include "core/wstr.h"
#include "replay/engine/engine.h"

struct CtrLoad;

// Writes `line` (and a line feed) to `file` in the current folder, installs a
// copy of `load` as the load of a fresh current plan page (installTestPlanPage)
// and replays the file with UiOpReplay::run, stopping at the first failing
// record; deletes the file and returns the run's result. Throws
// `loadFailure` when the engine does not load the file (the file is then
// left), and "failed to create replay temp file" when it cannot be written.
// Pair it with ShipmentPagesGuard.
ReplayRunResult runReplayLinesForTest(const WStr& file, const WStr& line, const CtrLoad& load,
                                      const std::string& loadFailure);

// Nothing when the run counted no failed record; otherwise throws `message`,
// followed by ": " and the first failure text narrowed to ASCII when there is
// one.
void expectReplayOk(const ReplayRunResult& result, const std::string& message);
