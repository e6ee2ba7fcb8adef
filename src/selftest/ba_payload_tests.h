#pragma once
// Self-tests of the block model's payload and unit boxes (category "Edit"):
// a block written as its BaMap payload v1 and read back keeps its B entry,
// footprint, units and flat layers; a saved footprint wins over the
// orientation byte; and a base with a top-Eq pair or triple renders the exact
// box of the base and of every member. Each throws std::runtime_error with
// one English sentence at the first failed check.
#include <string>

#include "solver/skeleton/ba.h"

// Returns when the block read back (r) equals its source (o) in its jep,
// jdBase, footprint, Ua count, flat-layer paths and, unit by unit, jue,
// section and place (layer path and index in the layer); otherwise throws
// the sentence of the first difference (jepMessage for the jep).
void expectBaMapRoundTrip(const Ba& r, const Ba& o, const std::string& jepMessage);

void testBaMapPayloadV1RoundTripEqOnlyTriple();
void testBaMapPayloadV1RoundTripTopEqMemberStack();
void testBaMapPayloadV1RoundTripSingleE8();
void testBaMapPayloadV1RoundTripPreservesSavedFootprint();
void testBTopologyS8sTopEqPair();
void testBTopologyS8sTopEqTriple();
