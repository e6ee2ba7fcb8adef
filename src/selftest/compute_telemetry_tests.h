#pragma once
// Body of the Core self-test of the compute telemetry's snapshot summary:
// a machine and process snapshot built by hand must keep its available
// memory, private bytes, active processor count and SIMD level in the one-line
// text the compute telemetry logs. Throws std::runtime_error with one English
// sentence at the first check that fails.

void testComputeTelemetrySnapshotSummary();
