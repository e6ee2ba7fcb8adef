#pragma once
// Self-tests that run a small replay log through the replay engine: a
// recovery run over records without state fingerprints, a recovery run that
// stops before the operation that crashed the recorded session, and an
// order file whose sheet no longer carries the recorded sheet name.
//
// Each writes its log (and workbook) below the working folder, removes them
// before it starts and again when it ends, passed or failed, and throws
// std::runtime_error with one English sentence at the first check that
// fails. None opens a replay session or changes the account profile, the
// settings or the plan pages.

void testReplayRecoveryRunnerReplaysWithoutFingerprint();
void testReplayRecoveryStopsBeforeCrashOp();
void testReplayOrderSheetNameMismatchFailsEarly();
