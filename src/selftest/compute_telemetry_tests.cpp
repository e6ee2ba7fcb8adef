/*
 * Checks that computeSnapshotSummary keeps selected fields of a hand-filled MemoryStatus. The
 * summary is converted to UTF-8, and each field is then looked up as a key=value substring, so
 * field order and the other fields do not matter.
 */
#include "selftest/compute_telemetry_tests.h"

#include <string>

#include "core/text.h"
#include "session/memory_status.h"
#include "selftest/unit_test_check.h"
#include "shipment/compute_telemetry.h"

void testComputeTelemetrySnapshotSummary() {
    MemoryStatus s;
    s.cpuBrand.clear();
    s.simdLevel = 3;
    s.totalPhysMb = 32768;
    s.availPhysMb = 16000;
    s.totalPageMb = 65536;
    s.availPageMb = 40000;
    s.gdiObjects = 120;
    s.userObjects = 80;
    s.activeProcessorCount = 12;
    s.logicalProcessorCount = 16;
    s.workingSetMb = 512;
    s.peakWorkingSetMb = 768;
    s.privateMb = 600;
    s.memoryLoadPercent = 0;

    const std::string text = wstrToUtf8(computeSnapshotSummary(s));
    // A plain substring search, so "privateMb=600" would also match a longer number that starts
    // with 600.
    const auto has = [&](const char* part) { return text.find(part) != std::string::npos; };
    unitTestCheck(has("availPhysMb=16000"), "compute telemetry lost available RAM");
    unitTestCheck(has("privateMb=600"), "compute telemetry lost process private memory");
    unitTestCheck(has("activeCpu=12"), "compute telemetry lost active CPU count");
    unitTestCheck(has("simdLevel=3"), "compute telemetry lost SIMD level");
}
