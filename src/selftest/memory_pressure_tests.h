#pragma once
// Self-tests of the low-memory policy: the pressure level of a few machine
// snapshots, and the cleanup that drops the floor-plan caches under low
// physical memory while a container that could start keeps its start.
void testMemoryPressureLevelPolicy();
void testMemoryPressureCleanupKeepsContainerStarts();
