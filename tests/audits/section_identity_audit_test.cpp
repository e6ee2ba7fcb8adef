// The section identity audit: the format version, the counters per stop and
// over the load, the extras buckets and their causes, and the refusal of a
// section count no container has.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "audits/audit_test_loads.h"
#include "audits/section_identity_audit.h"
#include "core/workbook_manifest.h"
#include "selftest/edit_fixtures.h"
#include "selftest/section_identity_fixtures.h"
#include "support/thrown_text.h"
#include "support/world_state_scope.h"

using nlohmann::json;

TEST(SectionIdentityFormatVersion, ReadsAWholeUnsignedNumberBelowTheLargest) {
    const struct {
        const char16_t* value;  // null: no such pair
        int64_t expected;
    } cases[] = {
        {u"3", 3},   {u"3a", -1},         {u"-1", -1}, {u"4294967295", -1}, {u"4294967296", -1},
        {u"abc", -1}, {u"4294967294", 4294967294}, {u"0", 0}, {nullptr, 1},
    };
    for (const auto& c : cases) {
        WorkbookManifest m;
        m.found = true;
        if (c.value != nullptr) m.pairs.push_back({u"ShipmentDataFormatVersion", c.value});
        EXPECT_EQ(auditFormatVersion(m), c.expected) << (c.value ? std::string(c.value, c.value + 1) : "none");
    }
}

using SectionIdentityReport = BModelWorldTest;

TEST_F(SectionIdentityReport, AnInvalidVersionIsNullAndAValidOneUnsigned) {
    CtrLoad load;
    EXPECT_TRUE(sectionIdentityReport(load, u"s.xlsx", u"", -1)["formatVersion"].is_null());
    const json r = sectionIdentityReport(load, u"s.xlsx", u"", 3);
    EXPECT_EQ(r["formatVersion"], 3u);
    EXPECT_TRUE(r["formatVersion"].is_number_unsigned());
}

TEST_F(SectionIdentityReport, UnitsInRangeLeaveEveryBucketEmpty) {
    CtrLoad load;
    addTestBlock(load, 1, f.doubleBaseB(), 0, 0, {0, 1});
    const json r = sectionIdentityReport(load, u"s.xlsx", u"", 1);
    const json empty = {{"articles", json::array()}, {"nUa", 0}, {"ncp", 0}};
    EXPECT_EQ(r["extrasBucket"]["all"], empty);
    for (const auto& [cause, bucket] : r["extrasBucket"]["byCause"].items()) EXPECT_EQ(bucket, empty) << cause;
    EXPECT_EQ(r["sectionCount"], 2u);
    EXPECT_EQ(r["qMultiSection"], true);
    ASSERT_EQ(r["stops"].size(), 2u);
    EXPECT_EQ(r["stops"][1]["iSection"], 1u);
    EXPECT_EQ(r["stops"][1]["nUa"], 1);
    // Unbound, unstamped units: orderless and stampless everywhere.
    EXPECT_EQ(r["stops"][0]["nUaOrderlessStampless"], 1);
    EXPECT_EQ(r["stops"][0]["rpSize"], 0);
    EXPECT_EQ(r["afterRecovery"]["nUaOrderless"], 2);
    EXPECT_EQ(r["nUa"], 2);
}

TEST_F(SectionIdentityReport, WithoutSectionsEveryUnitIsAnExtra) {
    CtrLoad load;
    load.ctrLit.sections.clear();
    addTestBlock(load, 1, f.doubleBaseB(), 0, 0, {-1, -1});
    const json r = sectionIdentityReport(load, u"s.xlsx", u"", 1);
    EXPECT_EQ(r["sectionCount"], 0u);
    EXPECT_EQ(r["stops"], json::array());
    EXPECT_EQ(r["qMultiSection"], false);
    EXPECT_EQ(r["extrasBucket"]["all"]["nUa"], 2);
    EXPECT_EQ(r["extrasBucket"]["byCause"]["trulyUnset"]["nUa"], 2);
}

TEST(SectionIdentityCauses, EachOutOfRangeUnitGoesToOneCause) {
    // The two-stop world's order-cut load, route lists [[A], [B]]: its unit
    // is stamped with the alien receiver X. Beside it, a block of two
    // orderless, stampless units: stored section 2 (past the two route
    // lists) and stored section -1.
    RcvMasterGuard guard;
    TwoStopWorld w(u"UT-AUDIT-A", u"UT-AUDIT-B", u"UT-AUDIT-X", false);
    CtrLoad load;
    w.makeLoad(load);
    ASSERT_TRUE(load.qOrderCut());
    addTestBlock(load, 1, w.f.doubleBaseB(), 0, 3000, {2, -1});
    const json r = sectionIdentityReport(load, u"s.xlsx", u"", 1);
    EXPECT_EQ(r["sectionCount"], 2u);
    const json& causes = r["extrasBucket"]["byCause"];
    EXPECT_EQ(causes["stampedReceiverNotInGroups"]["nUa"], 1);
    EXPECT_EQ(causes["storedStopOutOfRange"]["nUa"], 1);
    EXPECT_EQ(causes["trulyUnset"]["nUa"], 1);
    EXPECT_EQ(causes["boundOrderReceiverNotInGroups"]["nUa"], 0);
    EXPECT_EQ(r["extrasBucket"]["all"]["nUa"], 3);
    EXPECT_EQ(r["stops"][0]["rpSize"], 1);
    EXPECT_EQ(r["afterRecovery"]["nUaStamped"], 1);
    EXPECT_EQ(r["afterRecovery"]["nUaOrderlessStampless"], 2);
}

TEST(SectionIdentityCauses, ASplitUnitCountsOnlyWhileOrderless) {
    // The crossed two-stop world: its one unit is bound to a row of stop B,
    // so it lies in section 1 and is never counted as an orderless split.
    RcvMasterGuard guard;
    TwoStopWorld w(u"UT-AUDIT-C", u"UT-AUDIT-D", nullptr, true);
    CtrLoad load;
    w.makeLoad(load);
    Ba& split = addTestBlock(load, 1, w.f.doubleBaseB(), 0, 3000, {0, 0});
    // Its upper unit made a part unit: orderless and not whole.
    split.layout.uas[1].jue = static_cast<uint32_t>(w.f.jueTopSplit1);
    const json r = sectionIdentityReport(load, u"s.xlsx", u"", 1);
    EXPECT_EQ(r["stops"][1]["nUa"], 1);
    EXPECT_EQ(r["stops"][1]["nUaOrderless"], 0);
    EXPECT_EQ(r["stops"][1]["nUaOrderlessSplit"], 0);
    EXPECT_EQ(r["stops"][0]["nUaOrderless"], 2);
    EXPECT_EQ(r["stops"][0]["nUaOrderlessSplit"], 1);
}

TEST_F(SectionIdentityReport, ExtrasOfOneArticleSumTheirPieces) {
    CtrLoad load;
    load.ctrLit.sections.clear();
    Ba& ba = addTestBlock(load, 1, f.doubleBaseB(), 0, 0, {-1, -1});
    const int32_t ja = ba.layout.uas[0].ja;
    const int32_t ncp = ba.layout.uas[0].ncp();
    const json r = sectionIdentityReport(load, u"s.xlsx", u"", 1);
    const json expected = {{"articles", json::array({json{{"ja", static_cast<uint32_t>(ja)}, {"ncp", 2 * ncp}}})},
                           {"nUa", 2},
                           {"ncp", 2 * ncp}};
    EXPECT_EQ(r["extrasBucket"]["all"], expected);
    EXPECT_EQ(r["extrasBucket"]["byCause"]["trulyUnset"], expected);
}

TEST_F(SectionIdentityReport, ASectionCountNoContainerHasIsRefused) {
    CtrLoad load;
    addTestBlock(load, 1, f.doubleBaseB(), 0, 0, {4095, 0});
    EXPECT_EQ(sectionIdentityReport(load, u"s.xlsx", u"", 1)["sectionCount"], 4096u);
    addTestBlock(load, 1, f.doubleBaseB(), 0, 0, {4096, 0});
    EXPECT_EQ(runtimeErrorText([&] { sectionIdentityReport(load, u"s.xlsx", u"", 1); }),
              "Section index out of range in s.xlsx: 4097");
    // The largest stored section no longer wraps the count below zero.
    addTestBlock(load, 1, f.doubleBaseB(), 0, 0, {2147483647, 0});
    EXPECT_EQ(load.sectionCount(), 2147483647);
    EXPECT_EQ(runtimeErrorText([&] { sectionIdentityReport(load, u"s.xlsx", u"", 1); }),
              "Section index out of range in s.xlsx: 2147483647");
}
