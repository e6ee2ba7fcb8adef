#pragma once
// Forking a replay bundle at a step: the session goes on in a new bundle
// folder beside the source, whose replay_log.txt holds the source's lines up
// to that step, with the source's captured inputs, its state snapshots up to
// the step and its settings snapshot. The source bundle is only read.
//
// The fork takes a free name as a new session does ("-2", "-3" ... before
// "_open" when the name is taken) and holds its session.lock from the moment
// its folder exists, so a sweep in another process never takes a fork that
// is still being written for a leftover bundle. Main thread only.
#include <cstdint>

#include "core/wstr.h"

// Forks the bundle whose replay_log.txt is sourceLog at step and makes the
// fork the session: the step counter goes on from step, the earlier session's
// input trace ends with "mark fork <new folder name>" and its lock is let go.
// Returns the fork's replay_log.txt; empty, with the session unchanged (but
// for its run stamp) and no new folder left behind, when the source manifest
// or log cannot be read, the new log cannot be written, or anything throws.
WStr logForkBundle(const WStr& sourceLog, uint32_t step);

// Arms a fork request: the next UI-operation record first forks that bundle
// at that step and is then written into the fork as step + 1. Arming alone
// creates nothing.
void armReplayFork(const WStr& sourceLog, uint32_t step);
