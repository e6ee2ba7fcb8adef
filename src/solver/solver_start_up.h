#pragma once
// What the solver needs in place before any command, test or benchmark runs:
// the hooks by which its lower parts reach higher ones (the flatten table's
// producer of new entries, the shipment plan's containers re-derived by
// the K7 mode latch and offered to the boot). The library is linked statically, so an object
// that nothing calls would be left out with its initialisers; the program's
// entry, the test binary and the benchmarks call this instead. Idempotent;
// main thread only.
void solverStartUp();
