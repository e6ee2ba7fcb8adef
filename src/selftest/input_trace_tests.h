#pragma once
// Bodies of the Replay self-tests of the input trace ("input_trace.txt" of a
// replay bundle): what its lines hold (the message formatter with its
// whitelist of named keys, control bytes as "?", the rec lines of records,
// the compute marks, the thinning of pulses and mouse moves) and when the
// file is created, written and closed (the qReplayLog setting, a failed open
// and its retry, the close before packaging, a second session). Each runs
// in withInputTraceTestSession and throws std::runtime_error with one
// English sentence at the first check that fails.

void testInputTraceLineFormat();
void testInputTraceRecLines();
void testInputTraceComputeMarks();
void testInputTraceFollowsReplayLogSetting();
void testInputTraceClosedBeforePackaging();
void testInputTracePulseThinning();
void testInputTraceMouseMoveWindow();
void testInputTraceForkMark();
void testInputTraceStatesAcrossOpens();
