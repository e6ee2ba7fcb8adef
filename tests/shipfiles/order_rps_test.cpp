/*
 * Tests how a workbook manifest's route-point reader turns the OrderRPs JSON text into lists of
 * receiver unit keys, one list per route point, and how distinctRcvKeys flattens such lists. Each
 * fixture test starts from an empty global receiver master, so the indexes the reader registers
 * begin at 0. The old master is put back when the test ends. Input comes from manifestOf, which
 * builds a found manifest holding only the format-version and OrderRPs pairs. Tests compare the
 * output vector and the names the master has registered. Failure cases check both the false return
 * and that the output vector has been emptied.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/workbook_manifest.h"
#include "load/rcv_master.h"
#include "shipfiles/order_context_restore.h"
#include "support/scoped_state.h"

namespace {

// A manifest of the two keys the route-point reader looks at; a null
// format version leaves that key out.
WorkbookManifest manifestOf(const char16_t* formatVersion, const std::u16string& rps) {
    WorkbookManifest m;
    // Marks the manifest as found; no test here builds a manifest that was not found.
    m.found = true;
    if (formatVersion != nullptr) m.pairs.emplace_back(u"OrderRPsFormatVersion", formatVersion);
    m.pairs.emplace_back(u"OrderRPs", rps);
    return m;
}

class OrderRpsTest : public testing::Test {
protected:
    // The member initializer saves the current master before the body replaces it with an empty
    // one, so the restore puts back the master that was there before, not the empty one.
    OrderRpsTest() : receivers_(theRcvMaster) { theRcvMaster = RcvMaster(); }

    // The key the reader must make for a receiver name and state.
    static RcvUnitKey key(const char16_t* name, bool state) { return RcvUnitKeys::make(name, state); }

private:
    // Holds the saved receiver master and writes it back when the fixture is destroyed.
    ScopedRestore<RcvMaster> receivers_;
};

TEST_F(OrderRpsTest, WellFormedRoutePointsReadInFileOrderWithTheirStates) {
    const WorkbookManifest m = manifestOf(
        u"1", u"{\"rps\":[[{\"rcv\":\"B\",\"state\":false},{\"rcv\":\"B\",\"state\":true}],"
              u"[{\"rcv\":\"收货人A\",\"state\":false}]],\"v\":1}");
    // Seeded with a stale {99} so the expected result shows the reader replaces the output instead
    // of appending to it.
    std::vector<std::vector<uint32_t>> rps{{99}};
    ASSERT_TRUE(m.readOrderRPs(rps));
    // B registered first (index 0), then 收货人A (index 1): keys 2i + state.
    const std::vector<std::vector<uint32_t>> want{{0, 1}, {2}};
    EXPECT_EQ(rps, want);
    // B appears twice but is registered once, and names keep the order in which they were first
    // met.
    EXPECT_EQ(theRcvMaster.names, (std::vector<WStr>{u"B", u"收货人A"}));
}

// Each case puts exactly one defect into an otherwise valid manifest: a bad format version, a
// malformed root, a bad v, bad rps, bad entries, or duplicates inside a route point or across
// route points.
TEST_F(OrderRpsTest, EveryDefectFailsAndEmptiesTheOutput) {
    struct Case {
        const char* what;
        const char16_t* format;
        std::u16string rps;
    };
    // One route point with a single receiver; substr(1, size - 2) strips its outer brackets so
    // that two copies can be joined into one rps array.
    const std::u16string good = u"[[{\"rcv\":\"A\",\"state\":false}]]";
    const std::vector<Case> cases = {
        {"format version 2", u"2", u"{\"rps\":" + good + u",\"v\":1}"},
        {"format version absent", nullptr, u"{\"rps\":" + good + u",\"v\":1}"},
        {"format version with a blank", u"1 ", u"{\"rps\":" + good + u",\"v\":1}"},
        {"empty text", u"1", u""},
        {"not JSON", u"1", u"{\"rps\":["},
        {"root an array", u"1", u"[1]"},
        {"v missing", u"1", u"{\"rps\":" + good + u"}"},
        {"v 2", u"1", u"{\"rps\":" + good + u",\"v\":2}"},
        {"v a text", u"1", u"{\"rps\":" + good + u",\"v\":\"1\"}"},
        {"no route points", u"1", u"{\"rps\":[],\"v\":1}"},
        {"rps missing", u"1", u"{\"v\":1}"},
        {"rps an object", u"1", u"{\"rps\":{},\"v\":1}"},
        {"an empty route point", u"1", u"{\"rps\":[[{\"rcv\":\"A\",\"state\":false}],[]],\"v\":1}"},
        {"a route point not an array", u"1", u"{\"rps\":[{\"rcv\":\"A\",\"state\":false}],\"v\":1}"},
        {"an entry not an object", u"1", u"{\"rps\":[[\"A\"]],\"v\":1}"},
        {"state missing", u"1", u"{\"rps\":[[{\"rcv\":\"A\"}]],\"v\":1}"},
        {"rcv missing", u"1", u"{\"rps\":[[{\"state\":true}]],\"v\":1}"},
        {"state a number", u"1", u"{\"rps\":[[{\"rcv\":\"A\",\"state\":0}]],\"v\":1}"},
        {"rcv a number", u"1", u"{\"rps\":[[{\"rcv\":7,\"state\":false}]],\"v\":1}"},
        {"rcv empty", u"1", u"{\"rps\":[[{\"rcv\":\"\",\"state\":false}]],\"v\":1}"},
        {"one receiver twice in a route point", u"1",
         u"{\"rps\":[[{\"rcv\":\"A\",\"state\":true},{\"rcv\":\"A\",\"state\":true}]],\"v\":1}"},
        {"two equal route points", u"1", u"{\"rps\":[" + good.substr(1, good.size() - 2) + u"," +
                                              good.substr(1, good.size() - 2) + u"],\"v\":1}"},
    };
    for (const Case& c : cases) {
        // Seeded non-empty, so an empty result proves the reader cleared the output on failure.
        std::vector<std::vector<uint32_t>> rps{{7}};
        EXPECT_FALSE(manifestOf(c.format, c.rps).readOrderRPs(rps)) << c.what;
        EXPECT_TRUE(rps.empty()) << c.what;
    }
}

TEST_F(OrderRpsTest, AVersionMemberThatReadsAsOneIsAccepted) {
    // true and 1.9 pass here, while the text "1" and the number 2 fail in the defect cases.
    for (const char16_t* v : {u"1", u"true", u"1.9"}) {
        std::vector<std::vector<uint32_t>> rps;
        const WorkbookManifest m =
            manifestOf(u"1", u"{\"rps\":[[{\"rcv\":\"A\",\"state\":false}]],\"v\":" + std::u16string(v) + u"}");
        // Narrows the UTF-16 value char by char for the failure message; every value is ASCII.
        EXPECT_TRUE(m.readOrderRPs(rps)) << std::string(v, v + std::char_traits<char16_t>::length(v));
        // A keeps its index across iterations because the master is not reset inside the loop, so
        // the expected key does not change.
        EXPECT_EQ(rps, (std::vector<std::vector<uint32_t>>{{key(u"A", false)}}));
    }
}

// The empty third route point fails the read, but the registration of N1 and N2 is not undone.
TEST_F(OrderRpsTest, ReceiversMetBeforeADefectStayRegistered) {
    const WorkbookManifest m = manifestOf(
        u"1", u"{\"rps\":[[{\"rcv\":\"N1\",\"state\":false}],[{\"rcv\":\"N2\",\"state\":true}],[]],\"v\":1}");
    std::vector<std::vector<uint32_t>> rps;
    EXPECT_FALSE(m.readOrderRPs(rps));
    EXPECT_EQ(theRcvMaster.names, (std::vector<WStr>{u"N1", u"N2"}));
}

// distinctRcvKeys keeps each key at its first position across all route points; for example {{8,
// 3}, {3, 1}, {8}} gives 8, 3, 1, and empty route points add nothing.
TEST(DistinctRcvKeys, EachKeyOnceInFirstSeenOrder) {
    struct Case {
        std::vector<std::vector<RcvUnitKey>> rps;
        std::vector<RcvUnitKey> want;
    };
    const std::vector<Case> cases = {
        {{}, {}},
        {{{5}}, {5}},
        {{{8, 3}, {3, 1}, {8}}, {8, 3, 1}},
        {{{4, 4, 2}, {}, {2, 0}}, {4, 2, 0}},
    };
    for (const Case& c : cases) EXPECT_EQ(distinctRcvKeys(c.rps), c.want);
}

}  // namespace
