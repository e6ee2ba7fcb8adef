/*
 * Exercises order packs and sets of them: the article-mix hash and text forms, the empty pack, and
 * check-in with dominance by loaded volume and on-time score. It also covers the index policies,
 * the pack order, reduction to a maximum size and the telemetry lines in the debug log. The
 * fixture pins today to a Monday. pk builds packs with volume (vfr_), on-time score and day set
 * directly, and its route-point sequence is the key order of the quantity map.
 */
#include "orders/order_pack.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/date.h"
#include "core/text.h"
#include "orders/order_sheet.h"
#include "support/debug_log_capture.h"

namespace {

// 2026-03-02, a Monday: packs of an order without rows ship on their own
// day when it is a working day from today on.
constexpr int32_t kMonday = 20514;

// Saves theToday in SetUp and restores it in TearDown so the pinned Monday does not outlive each
// test.
class OrderPackTest : public testing::Test {
protected:
    void SetUp() override {
        saved_ = theToday;
        theToday = kMonday;
    }
    void TearDown() override { theToday = saved_; }

    // The default quantity map is route point 2 with one unit of article 1. Every pack points at
    // the fixture's empty sheet, so no order rows are behind any of them.
    OrderPack pk(int64_t vfr, float otd, RpQtyMap q = {{Rp{2}, JnMap{{1, 1}}}}) {
        OrderPack p;
        p.sheet = &sheet;
        for (const auto& [rp, m] : q) p.rpSeq.push_back(rp);
        p.rpQty = std::move(q);
        p.day = kMonday;
        p.vfr_ = vfr;
        p.otd = otd;
        return p;
    }
    // Volumes in vector order, used to compare a set's contents after check-in or reduction.
    static std::vector<int64_t> vfrs(const OrderPackSet& s) {
        std::vector<int64_t> out;
        for (const OrderPack& p : s.packs) out.push_back(p.vfr());
        return out;
    }

    OrderSheet sheet;

private:
    // Same optional type as theToday, so an unset today is restored as unset.
    std::optional<int32_t> saved_;
};

// The worked pair: the same article totals {3: 4, 7: 1} spread over one or
// two route points. The hash, by hand: FNV-1a style from
// 0x14650FB0739D0383 over (3, 4), (7, 1).
TEST_F(OrderPackTest, TextsAndMixHashOfAWorkedPair) {
    // Pack b spreads the same totals over two route points and adds a 0 for article 9 and a -2 for
    // article 8. Its equal hash and totals of {3:4, 7:1} show that totals at or below zero are
    // left out.
    const OrderPack a = pk(12345678901, 0.875f, {{Rp{2}, JnMap{{3, 4}, {7, 1}}}});
    const OrderPack b = pk(12345678901, 0.875f, {{Rp{2}, JnMap{{3, 2}}}, {Rp{4}, JnMap{{3, 2}, {7, 1}, {9, 0}, {8, -2}}}});
    EXPECT_EQ(a.mixHash(), 8360589143438135632ull);
    EXPECT_EQ(b.mixHash(), a.mixHash());
    // Raising article 3's total from 4 to 5 changes the hash.
    EXPECT_EQ(pk(1, 0, {{Rp{2}, JnMap{{3, 5}, {7, 1}}}}).mixHash(), 8979017155143319659ull);
    // A pack with no quantities keeps the hash's starting value.
    EXPECT_EQ(pk(1, 0, {}).mixHash(), 0x14650FB0739D0383ull);
    EXPECT_EQ(b.articleTotals(), (std::map<int32_t, int32_t>{{3, 4}, {7, 1}}));
    EXPECT_EQ(a.jasText(), u"[3:4;7:1]");
    // vfr 12345678901 prints as 12.35 and otd 0.875 as 87.50 %. loadedNul is the sum of the
    // totals, 4 + 1 = 5. nOrder is 0 because pk fills no order list.
    EXPECT_EQ(a.text(), u"vfr=12.35, otd=87.50 %, dayShipment=20514, nJa=2, loadedNul=5, nOrder=0, "
                        u"mixHash=8360589143438135632, jas=[3:4;7:1]");
    EXPECT_EQ(a.shortText(), u"87.50 % | 12.35 m3");
    // An otd of 0 leaves the score part empty in shortText. A vfr of 54000000000 shows as 54.00
    // m3.
    EXPECT_EQ(pk(54000000000, 0.0f).shortText(), u" | 54.00 m3");
    EXPECT_EQ(pk(0, 0.0f, {}).text(), u"vfr=0.00, otd=0, dayShipment=20514, nJa=0, loadedNul=0, nOrder=0, "
                                      u"mixHash=1469598103934665603, jas=[]");
}

// More than eight articles are cut after the eighth with "...". Exactly eight print in full with
// no marker.
TEST_F(OrderPackTest, JasTextWritesEightEntriesAtMost) {
    JnMap nine;
    for (uint32_t ja = 0; ja < 9; ++ja) nine[ja] = 1;
    EXPECT_EQ(pk(1, 0, {{Rp{2}, nine}}).jasText(), u"[0:1;1:1;2:1;3:1;4:1;5:1;6:1;7:1;...]");
    nine.erase(8);
    EXPECT_EQ(pk(1, 0, {{Rp{2}, nine}}).jasText(), u"[0:1;1:1;2:1;3:1;4:1;5:1;6:1;7:1]");
}

TEST_F(OrderPackTest, TheEmptyPack) {
    OrderPackSet set;
    // Index -1 returns the shared empty pack, while index 0 of an empty set throws
    // std::out_of_range. indexFor on an empty set gives -1.
    const OrderPack& e = set.at(-1);
    EXPECT_EQ(&e, &emptyOrderPack());
    EXPECT_EQ(e.sheet, nullptr);
    EXPECT_EQ(e.vfr(), 0);
    EXPECT_EQ(e.otd, 0.0f);
    EXPECT_EQ(set.indexFor(0), -1);
    EXPECT_EQ(set.packsText(), u"[]");
    EXPECT_THROW(set.at(0), std::out_of_range);
}

// Check-ins, each into a set of kept packs given by (vfr, otd).
TEST_F(OrderPackTest, CheckIn) {
    struct Case {
        const char* name;
        std::vector<std::pair<int64_t, float>> kept;
        std::pair<int64_t, float> candidate;
        const char16_t* reason;
        int32_t removed;
        std::vector<int64_t> after;  // vfr of the packs after, in vector order
    };
    // A kept pack is removed when the candidate has at least its volume and score without
    // equalling both. In the fifth case, {9, 0.3} removes {8, 0.2} and {9, 0.1}, keeps {5, 0.9}
    // and is appended at the end.
    const std::vector<Case> cases = {
        {"into an empty set", {}, {10, 0.5f}, u"accepted", 0, {10}},
        {"equal metric", {{10, 0.5f}}, {10, 0.5f}, u"equalMetric", 0, {10}},
        {"equal vfr, higher otd removes", {{10, 0.5f}}, {10, 0.6f}, u"accepted", 1, {10}},
        {"equal vfr, lower otd is dominated", {{10, 0.5f}}, {10, 0.4f}, u"dominated", 0, {10}},
        {"dominates two, appended at the end", {{5, 0.9f}, {8, 0.2f}, {9, 0.1f}}, {9, 0.3f}, u"accepted", 2, {5, 9}},
        {"a smaller kept pack never rejects", {{5, 0.9f}}, {6, 0.1f}, u"accepted", 0, {5, 6}},
    };
    for (const Case& k : cases) {
        OrderPackSet set;
        for (const auto& [v, o] : k.kept) set.packs.push_back(pk(v, o));
        const OrderPackCheckIn r = set.checkIn(pk(k.candidate.first, k.candidate.second), u"");
        EXPECT_EQ(r.reason, WStr(k.reason)) << k.name;
        EXPECT_EQ(r.accepted, r.reason == u"accepted") << k.name;
        EXPECT_EQ(r.dominated, r.reason == u"dominated") << k.name;
        EXPECT_EQ(r.equalMetric, r.reason == u"equalMetric") << k.name;
        EXPECT_EQ(r.dominatedRemoved, k.removed) << k.name;
        EXPECT_EQ(r.countBefore, k.kept.size()) << k.name;
        EXPECT_EQ(r.countAfter, k.after.size()) << k.name;
        EXPECT_EQ(vfrs(set), k.after) << k.name;
        // An accepted candidate always lands at the back of the vector.
        if (r.accepted) { EXPECT_EQ(set.packs.back().otd, k.candidate.second) << k.name; }
    }
}

// Pack a is accepted first. Pack b has equal metrics and the same article totals, so
// qSameMixHash=YES. Pack c has equal metrics but another mix, so NO. Pack d is smaller with a
// lower score and is dominated; its line names the kept pack after "by".
TEST_F(OrderPackTest, CheckInLogLines) {
    DebugLogCapture log;
    OrderPackSet set;
    const OrderPack a = pk(12345678901, 0.875f, {{Rp{2}, JnMap{{3, 4}, {7, 1}}}});
    const OrderPack b = pk(12345678901, 0.875f, {{Rp{2}, JnMap{{3, 2}}}, {Rp{4}, JnMap{{3, 2}, {7, 1}}}});
    const OrderPack c = pk(12345678901, 0.875f, {{Rp{2}, JnMap{{3, 5}}}});
    const OrderPack d = pk(2000000000, 0.5f, {{Rp{2}, JnMap{{1, 1}}}});
    const std::string ta = "vfr=12.35, otd=87.50 %, dayShipment=20514, nJa=2, loadedNul=5, nOrder=0, "
                           "mixHash=8360589143438135632, jas=[3:4;7:1]";
    set.checkIn(a, u"dayOrigSequence, candidate=1");
    set.checkIn(b, u"reorder:Original, candidate=2");
    set.checkIn(c, u"reorder:Reverse, candidate=3");
    set.checkIn(d, u"x");
    // An empty source writes no line, which the count of four messages below proves.
    set.checkIn(d, u"");  // no line
    const auto m = log.messages();
    ASSERT_EQ(m.size(), 4u);
    EXPECT_EQ(m[0], "OrderPackTelemetry CheckIn: source=dayOrigSequence, candidate=1, accepted=1, dominatedRemoved=0, "
                    "candidate={" + ta + "}, countBefore=0, countAfter=1");
    EXPECT_EQ(m[1], "OrderPackTelemetry CheckIn: source=reorder:Original, candidate=2, accepted=0, reason=equalMetric, "
                    "qSameMixHash=YES, candidate={" + ta + "}, existing={" + ta + "}, countBefore=1, countAfter=1");
    // Only the prefix is checked because the hash of c's mix is not spelled out.
    EXPECT_EQ(m[2].rfind("OrderPackTelemetry CheckIn: source=reorder:Reverse, candidate=3, accepted=0, "
                         "reason=equalMetric, qSameMixHash=NO, candidate={vfr=12.35, otd=87.50 %, dayShipment=20514, "
                         "nJa=1, loadedNul=5, nOrder=0, mixHash=",
                         0),
              0u)
        << m[2];
    EXPECT_EQ(m[3], "OrderPackTelemetry CheckIn: source=x, accepted=0, reason=dominated, candidate={vfr=2.00, otd=50.00 %, "
                    "dayShipment=20514, nJa=1, loadedNul=1, nOrder=0, mixHash=" +
                        std::to_string(d.mixHash()) + ", jas=[1:1]}, by={" + ta +
                        "}, countBefore=1, countAfter=1");
}

// Policy 0 picks the smallest pack and 1 the largest. Policy 2 picks the first pack reaching 54
// m3, or the largest when none does. Any other policy, or an empty set, gives -1. indexFor leaves
// the set sorted.
TEST_F(OrderPackTest, IndexPolicies) {
    struct Case {
        const char* name;
        std::vector<int64_t> vfr;  // checked in in this order, otd falling
        int32_t policy;
        int32_t index;
    };
    const std::vector<Case> cases = {
        {"smallest", {30, 10, 20}, 0, 0},
        {"largest", {30, 10, 20}, 1, 2},
        {"none reaches 54 m3: the largest", {53900000000, 10}, 2, 1},
        {"exactly 54 m3 qualifies", {10, 54000000000, 60000000000}, 2, 1},
        {"unknown policy", {10}, 3, -1},
        {"empty set", {}, 1, -1},
    };
    for (const Case& k : cases) {
        OrderPackSet set;
        // A falling otd with a rising vfr keeps them all on the front.
        for (int64_t v : k.vfr) set.packs.push_back(pk(v, 1.0f - static_cast<float>(v) / 1e12f));
        EXPECT_EQ(set.indexFor(k.policy), k.index) << k.name;
        if (!k.vfr.empty()) { EXPECT_TRUE(set.qSorted) << k.name; }
    }
}

// The pack order: ascending loaded volume; among equal volumes the higher
// on-time score first.
TEST_F(OrderPackTest, PackOrderPutsTheHigherOnTimeScoreFirstAmongEqualVolumes) {
    struct Case {
        const char* name;
        std::pair<int64_t, float> a, b;
        bool before;
    };
    const std::vector<Case> cases = {
        {"equal volume, higher score goes first", {40, 0.9f}, {40, 0.4f}, true},
        {"equal volume, lower score goes after", {40, 0.4f}, {40, 0.9f}, false},
        {"equal volume and score: neither", {40, 0.5f}, {40, 0.5f}, false},
        {"smaller volume first whatever the score", {39, 0.0f}, {40, 1.0f}, true},
        {"larger volume after whatever the score", {41, 1.0f}, {40, 0.0f}, false},
    };
    // The first three cases show the order is strict: equal volume and score gives false both
    // ways.
    for (const Case& k : cases)
        EXPECT_EQ(orderPackBefore(pk(k.a.first, k.a.second), pk(k.b.first, k.b.second)), k.before) << k.name;

    // A set sorted by the pack order, its packs given as (vfr, otd) in vector
    // order: those of 40 m3 go by falling score, and the two of 0.5 keep
    // their vector order.
    OrderPackSet set;
    const std::vector<std::pair<int64_t, float>> given = {
        {40000000000, 0.25f}, {40000000000, 0.75f}, {30000000000, 0.1f},
        {40000000000, 0.5f},  {50000000000, 0.0f},  {40000000000, 0.5f}};
    for (size_t i = 0; i < given.size(); ++i) {
        set.packs.push_back(pk(given[i].first, given[i].second));
        // Distinct days let the test tell apart the two packs of 40 m3 and 0.5, which compare
        // equal.
        set.packs.back().day = kMonday + static_cast<int32_t>(i);  // tells the packs apart
    }
    set.sort();
    std::vector<std::pair<int64_t, float>> sorted;
    std::vector<int32_t> days;
    for (const OrderPack& p : set.packs) {
        sorted.emplace_back(p.vfr(), p.otd);
        days.push_back(p.day - kMonday);
    }
    EXPECT_EQ(sorted, (std::vector<std::pair<int64_t, float>>{{30000000000, 0.1f},
                                                               {40000000000, 0.75f},
                                                               {40000000000, 0.5f},
                                                               {40000000000, 0.5f},
                                                               {40000000000, 0.25f},
                                                               {50000000000, 0.0f}}));
    // Original indexes 3 and 5, the two equal packs, keep their order, so sort behaves as a stable
    // sort.
    EXPECT_EQ(days, (std::vector<int32_t>{2, 1, 3, 5, 0, 4}));
}

TEST_F(OrderPackTest, ReduceTo) {
    struct Case {
        const char* name;
        int n;
        int32_t max;
        std::vector<int64_t> kept;
    };
    const std::vector<Case> cases = {
        {"six to five drops index 3", 6, 5, {1, 2, 3, 5, 6}},
        {"three to two keeps the first two", 3, 2, {1, 2}},
        {"six to two: smallest and middle", 6, 2, {1, 3}},
        {"six to one: smallest", 6, 1, {1}},
        {"six to three: the anchors", 6, 3, {1, 3, 6}},
        {"ten to five", 10, 5, {1, 2, 5, 7, 10}},
        {"at the size: unchanged", 4, 4, {1, 2, 3, 4}},
        {"above the size: unchanged", 4, 9, {1, 2, 3, 4}},
    };
    for (const Case& k : cases) {
        OrderPackSet set;
        // Packs are pushed from largest to smallest volume with the score falling as volume rises.
        // The result coming out ascending shows reduceTo sorts, and the smallest pack is kept in
        // every case.
        for (int i = k.n; i >= 1; --i) set.packs.push_back(pk(i, 1.0f - static_cast<float>(i) / 100.0f));
        set.reduceTo(k.max);
        EXPECT_EQ(vfrs(set), k.kept) << k.name;
        EXPECT_TRUE(set.qSorted) << k.name;
    }
}

// At the size, reduceTo logs reduced=0 and one pack list. Reducing three packs to two drops the
// largest and logs the lists before and after.
TEST_F(OrderPackTest, ReduceToLogLines) {
    DebugLogCapture log;
    OrderPackSet set;
    const float otd[] = {0.5f, 0.25f, 0.125f};
    // With empty quantities, every pack shows nJa=0, loadedNul=0 and the hash's starting value.
    // Index i holds vfr (i+1)·10^9, which packText mirrors.
    for (int i = 1; i <= 3; ++i) set.packs.push_back(pk(int64_t{i} * 1000000000, otd[i - 1], {}));
    const auto packText = [](int i, const char* otd) {
        return "pack[" + std::to_string(i) + "]{vfr=" + std::to_string(i + 1) + ".00, otd=" + otd +
               ", dayShipment=20514, nJa=0, loadedNul=0, nOrder=0, mixHash=1469598103934665603, jas=[]}";
    };
    set.reduceTo(3);
    set.reduceTo(2);
    const auto m = log.messages();
    ASSERT_EQ(m.size(), 2u);
    const std::string all = "[" + packText(0, "50.00 %") + "; " + packText(1, "25.00 %") + "; " + packText(2, "12.50 %") + "]";
    EXPECT_EQ(m[0], "OrderPackTelemetry ReduceTo: max=3, before=3, after=3, reduced=0, packs=" + all);
    EXPECT_EQ(m[1], "OrderPackTelemetry ReduceTo: max=2, before=3, after=2, reduced=1, removed=1, beforePacks=" + all +
                        ", afterPacks=[" + packText(0, "50.00 %") + "; " + packText(1, "25.00 %") + "]");
}

// Only pack[0] to pack[9] are written, then "... total=12". Volumes of 1 to 12 print as 0.00, and
// an otd of 0 prints as plain 0.
TEST_F(OrderPackTest, PacksTextListsTenPacksThenTheTotal) {
    OrderPackSet set;
    for (int i = 1; i <= 12; ++i) set.packs.push_back(pk(i, 0.0f, {}));
    const std::string t = wstrToUtf8(set.packsText());
    EXPECT_EQ(t.rfind("[pack[0]{vfr=0.00, otd=0, ", 0), 0u) << t;
    EXPECT_NE(t.find("}; pack[9]{"), std::string::npos);
    EXPECT_EQ(t.find("pack[10]"), std::string::npos);
    EXPECT_EQ(t.substr(t.size() - 16), "}; ... total=12]");
}

}  // namespace
