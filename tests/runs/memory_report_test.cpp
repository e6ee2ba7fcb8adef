// The memory report: share lines, the whole report text (tabs included), the
// 64-bit total, the front estimates and the console stream afterwards.
#include <gtest/gtest.h>

#include <string>
#include <map>
#include <set>
#include <vector>

#include "platform/console_log.h"
#include "runs/memory_report.h"
#include "solver/blocks/b_memo.h"
#include "solver/k7dpp/flatten.h"
#include "solver/stacks/d_master.h"

namespace {

// Megabytes are bytes / 1,000,000 truncated (1,999,999 gives 1). The share is bytes / total * 100
// rounded to two decimals (1/3 gives 33.33, 2/3 gives 66.67). A total of zero or below gives
// 0.00%, and 3,000,000,000 bytes, past the 32-bit range, still prints 3000 MB.
TEST(MemoryShareLine, MegabytesTruncatedAndShareWithTwoDecimals) {
    const struct {
        const char* name;
        int64_t bytes, total;
        const char* want;
    } cases[] = {
        {"theE8Memo", 1999999, 4000000, "\n   theE8Memo: 1 MB, 50.00%"},
        {"theBMemo", 1, 3, "\n   theBMemo: 0 MB, 33.33%"},
        {"theBMemo", 2, 3, "\n   theBMemo: 0 MB, 66.67%"},
        {"theDMaster", 5000000, 0, "\n   theDMaster: 5 MB, 0.00%"},
        {"theDMaster", 5000000, -7, "\n   theDMaster: 5 MB, 0.00%"},
        {"theRcvMaster", 0, 4000000, "\n   theRcvMaster: 0 MB, 0.00%"},
        // Past 2 GiB a count stays positive.
        {"theEpMemo", 3000000000LL, 6000000000LL, "\n   theEpMemo: 3000 MB, 50.00%"},
    };
    for (const auto& c : cases) EXPECT_EQ(memoryShareLine(c.name, c.bytes, c.total), c.want) << c.name;
}

// Builds all 25 entries with zero bytes, in the same order the report uses, then sets four of
// them. bSide[0] is theE8Memo, statics[11] is theDunnageMaster, k7Helpers[0] is theBSeqBeamMemo
// and k7Helpers[3] is theDFront.
MTrackFigures figures(int64_t e8, int64_t dunnage, int64_t beam, int64_t dFront) {
    MTrackFigures f;
    for (const char* n : {"theE8Memo", "theEpMemo", "theEqMemo", "theBMemo", "theBSeqMemo", "theEdMemo"})
        f.bSide.push_back({n, 0});
    for (const char* n : {"theEMaster", "theDMaster", "theD6Memo", "theUeMaster", "theCtrSpecMaster", "theTMaster",
                          "theArtMaster", "theTTMaster", "theEyMaster", "theDDMaster", "theCtrMaster",
                          "theDunnageMaster", "theHoneycombMaster", "theRcvMaster", "theMilkRunMaster"})
        f.statics.push_back({n, 0});
    for (const char* n : {"theBSeqBeamMemo", "theSkbMemo", "theEFront", "theDFront"}) f.k7Helpers.push_back({n, 0});
    f.bSide[0].bytes = e8;
    f.statics[11].bytes = dunnage;
    f.k7Helpers[0].bytes = beam;
    f.k7Helpers[3].bytes = dFront;
    return f;
}

TEST(MTrackReport, TheWholeTextWithItsTabs) {
    // Worked total: 2,000,000 + 1,999,999 + 4,000,001 = 8,000,000 bytes, or 8 MB. The dunnage line
    // truncates to 1 MB yet rounds to 25.00%, and theDFront's 4,000,001 rounds to 50.00%. The
    // first listing shows MB only, with each name's tab run fixed as printed; the [MTrackPct]
    // listing repeats every name with a share.
    const MTrackFigures f = figures(2000000, 1999999, 0, 4000001);
    const std::string want =
        "\nmtrack (approx, DppMemo shown separately in CacheSnap):"
        "\n B-side/global caches:"
        "\n   theE8Memo: \t\t2 MB\n   theEpMemo: \t\t0 MB\n   theEqMemo: \t\t0 MB\n   theBMemo: \t\t0 MB"
        "\n   theBSeqMemo: \t\t0 MB\n   theEdMemo: \t\t0 MB"
        "\n Static masters:"
        "\n   theEMaster: \t\t0 MB\n   theDMaster: \t\t0 MB\n   theD6Memo: \t\t0 MB\n   theUeMaster: \t\t0 MB"
        "\n   theCtrSpecMaster: \t\t0 MB\n   theTMaster: \t\t0 MB\n   theArtMaster: \t\t0 MB"
        "\n   theTTMaster: \t\t0 MB\n   theEyMaster: \t\t0 MB\n   theDDMaster: \t\t0 MB\n   theCtrMaster: \t\t0 MB"
        "\n   theDunnageMaster: \t1 MB\n   theHoneycombMaster: \t0 MB\n   theRcvMaster: \t\t0 MB"
        "\n   theMilkRunMaster: \t0 MB"
        "\n K7 helper caches (non-DPP):"
        "\n   theBSeqBeamMemo: \t0 MB\n   theSkbMemo: \t\t0 MB\n   theEFront: \t\t0 MB\n   theDFront: \t\t4 MB"
        "\n\n Total tracked non-DPP memory: \t8 MB"
        "\n\n[MTrackPct] totalTrackedNonDpp=8 MB"
        "\n B-side/global caches:"
        "\n   theE8Memo: 2 MB, 25.00%\n   theEpMemo: 0 MB, 0.00%\n   theEqMemo: 0 MB, 0.00%"
        "\n   theBMemo: 0 MB, 0.00%\n   theBSeqMemo: 0 MB, 0.00%\n   theEdMemo: 0 MB, 0.00%"
        "\n Static masters:"
        "\n   theEMaster: 0 MB, 0.00%\n   theDMaster: 0 MB, 0.00%\n   theD6Memo: 0 MB, 0.00%"
        "\n   theUeMaster: 0 MB, 0.00%\n   theCtrSpecMaster: 0 MB, 0.00%\n   theTMaster: 0 MB, 0.00%"
        "\n   theArtMaster: 0 MB, 0.00%\n   theTTMaster: 0 MB, 0.00%\n   theEyMaster: 0 MB, 0.00%"
        "\n   theDDMaster: 0 MB, 0.00%\n   theCtrMaster: 0 MB, 0.00%\n   theDunnageMaster: 1 MB, 25.00%"
        "\n   theHoneycombMaster: 0 MB, 0.00%\n   theRcvMaster: 0 MB, 0.00%\n   theMilkRunMaster: 0 MB, 0.00%"
        "\n K7 helper caches (non-DPP):"
        "\n   theBSeqBeamMemo: 0 MB, 0.00%\n   theSkbMemo: 0 MB, 0.00%\n   theEFront: 0 MB, 0.00%"
        "\n   theDFront: 4 MB, 50.00%"
        "\n";
    EXPECT_EQ(mtrackReportText(f), want);
}

TEST(MTrackReport, AnEmptyTotalGivesNoShare) {
    const std::string text = mtrackReportText(figures(0, 0, 0, 0));
    // With a zero total every share must print 0.00% and no division result may show up as "nan".
    EXPECT_NE(text.find("\n\n[MTrackPct] totalTrackedNonDpp=0 MB"), std::string::npos);
    EXPECT_NE(text.find("\n   theDFront: 0 MB, 0.00%\n"), std::string::npos);
    EXPECT_EQ(text.find("nan"), std::string::npos);
}

TEST(MTrackReport, TheTotalAddsInSixtyFourBits) {
    // Two structures of 2^31 bytes each: 4,294,967,296 bytes in all.
    const MTrackFigures f = figures(2147483648LL, 2147483648LL, 0, 0);
    // Two entries of 2^31 bytes overflow 32 bits but total 4,294,967,296 in 64. The total
    // truncates to 4294 MB, and each entry shows 2147 MB at 50.00%.
    EXPECT_EQ(f.total(), 4294967296LL);
    const std::string text = mtrackReportText(f);
    EXPECT_NE(text.find("\n\n Total tracked non-DPP memory: \t4294 MB"), std::string::npos);
    EXPECT_NE(text.find("\n   theE8Memo: 2147 MB, 50.00%"), std::string::npos);
}

TEST(MTrackReport, MeasuresTheTwentyFiveStructuresInReportOrder) {
    // Measures the live structures. Only the names, their order, the group sizes 6, 15 and 4, and
    // non-negative byte counts are checked, not the sizes measured.
    const MTrackFigures f = measureMTrack();
    const MTrackFigures names = figures(0, 0, 0, 0);
    ASSERT_EQ(f.bSide.size(), 6u);
    ASSERT_EQ(f.statics.size(), 15u);
    ASSERT_EQ(f.k7Helpers.size(), 4u);
    for (size_t i = 0; i < 6; ++i) EXPECT_STREQ(f.bSide[i].name, names.bSide[i].name);
    for (size_t i = 0; i < 15; ++i) EXPECT_STREQ(f.statics[i].name, names.statics[i].name);
    for (size_t i = 0; i < 4; ++i) EXPECT_STREQ(f.k7Helpers[i].name, names.k7Helpers[i].name);
    for (const auto* group : {&f.bSide, &f.statics, &f.k7Helpers})
        for (const MTrackEntry& e : *group) EXPECT_GE(e.bytes, 0) << e.name;
}

TEST(MTrackFronts, KeysAndEntriesAtTheirFixedSizes) {
    const struct {
        std::vector<int64_t> inner;
        int64_t valueBytes;
        std::vector<int64_t> sets;
        int64_t want;
    } cases[] = {
        {{}, 16, {}, 0},
        {{2}, 16, {1}, (4 + 20 * 2) + (4 + 24 * 1)},
        {{2}, 8, {1}, (4 + 12 * 2) + (4 + 24 * 1)},
        {{0, 3}, 16, {0, 0}, 4 + (4 + 60) + 4 + 4},
        // A front past 2 GiB: 200 million entries of 20 bytes.
        {{200000000}, 16, {}, 4 + 20LL * 200000000},
    };
    // From the cases, each inner map costs 4 plus (valueBytes + 4) per entry: 4 + 20 × 2 for
    // 16-byte values, 4 + 12 × 2 for 8-byte values. Each set costs 4 plus 24 per member. 200
    // million entries of 20 bytes need a 64-bit result.
    for (const auto& c : cases) EXPECT_EQ(frontMemoryBytes(c.inner, c.valueBytes, c.sets), c.want);
}

TEST(MTrackFronts, TheEAndDFrontsCountTheirOwnValueSizes) {
    // The two fronts are globals, saved here and put back at the end. Both get the same contents
    // so that only their value size tells the results apart: 20 bytes per entry for E, 12 for D.
    const FlattenFront savedE = theEFront, savedD = theDFront;
    theEFront.counts = {{1, {{10, 1}, {11, 2}}}};
    theEFront.other = {{2, {{5, 1}}}};
    theDFront.counts = {{1, {{10, 1}, {11, 2}}}};
    theDFront.other = {{2, {{5, 1}}}};
    EXPECT_EQ(eFrontMemoryBytes(), 4 + 20 * 2 + 4 + 24);
    EXPECT_EQ(dFrontMemoryBytes(), 4 + 12 * 2 + 4 + 24);
    theEFront = savedE;
    theDFront = savedD;
}

TEST(MTrackPct, WritesTheReportAndLeavesTheStreamsNumberFormat) {
    testing::internal::CaptureStdout();
    MTrackPct();
    // Written after the report to catch leftover stream formatting. Default formatting gives "0.5
    // 1.23457e+06", so the report's two-decimal share format must not stay on the stream.
    theConsoleLog << 0.5 << " " << 1234567.0;
    theConsoleLog.flush();
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out.rfind("\nmtrack (approx, DppMemo shown separately in CacheSnap):\n B-side/global caches:", 0), 0u);
    EXPECT_NE(out.find("\n\n[MTrackPct] totalTrackedNonDpp="), std::string::npos);
    // "%\n" just before the numbers shows the report ends with a share line and a line end.
    EXPECT_NE(out.find("%\n0.5 1.23457e+06"), std::string::npos) << out;
}

TEST(MTrackWidth, BlockSequenceEstimatesCountTheirSets) {
    // One B-sequence beam value of 60 sets of two ids: 40 + 60 x (24 + 12 x 2).
    std::vector<std::set<uint32_t>> value(60);
    for (uint32_t i = 0; i < 60; ++i) value[i] = {i, i + 100};
    // Worked: 40 + 60 × (24 + 24) = 2,920 bytes.
    EXPECT_EQ(bseqBeamValueMemBytes(value), 40 + 60 * (24 + 12 * 2));
    // A memo of two key maps: 26 + 12 per id for every key.
    const std::vector<std::map<uint16_t, std::set<uint32_t>>> memo = {{{1, {1, 2, 3}}}, {{2, {}}, {3, {9}}}};
    // Worked: the first map's key with three ids costs 62, and the second map's keys cost 26 and
    // 38, so 126 in all with nothing added per map.
    EXPECT_EQ(bseqMemBytes(memo), (26 + 36) + 26 + (26 + 12));
}

}  // namespace
