#pragma once
// Self-test of the history-log cleanup of a tmp folder: which entries count
// as history logs, how their age meets the retention, and that a root not
// named tmp is refused untouched.
void testHistoryLogCleanupPlanAndRetention();
