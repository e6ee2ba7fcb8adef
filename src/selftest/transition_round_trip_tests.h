#pragma once
// Bodies of the transition-fork self-tests (category "TransitionFork") that
// follow one realised fork through the life of a shipment: planned with the
// transition pass on, bound to the orders of an orders workbook, saved,
// reopened and edited twice with quantity edits that change nothing. After
// each step the load must hold the same one mixed block (base unit of stop
// 0 under the topper of stop 1) with truthful receiver stamps, the order
// bindings the order context gives, the requested pieces per stop and no
// overlap. Each throws std::runtime_error with the step label, the phase
// and one English sentence at the first failed check; the receivers, the
// account profile and the settings are put back and the test's folder is
// removed.
#include <cstdint>

// Scenario 0: two articles, one receiver per stop; 1: two articles, two
// receivers in stop 0; 2: one article in both stops.
void runR4aRoundTripEdits(int32_t scenario);

void testR4aT1SingleReceiverRoundTripEdits();
void testR4aT2MultiReceiverRoundTripEdits();
void testR4aT3SameArticleRoundTripEdits();
