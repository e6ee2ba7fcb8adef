#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "core/jn_list.h"
#include "solver/skeleton/ska.h"
#include "solver/skeleton/ska_world.h"

namespace {

// ---- The arithmetic of pairs and shares -------------------------------------

TEST(SkaPairCount, ComplementsPairFromTheSmallerSideAndHalvesAmongThemselves) {
    struct Case {
        const char* name;
        std::map<int32_t, int32_t> unitsByPieces;
        int32_t ncp;
        int32_t pairs;
    };
    const Case cases[] = {
        {"3+2 twice", {{2, 2}, {3, 2}}, 5, 2},
        {"three halves make one pair", {{2, 3}}, 4, 1},
        {"four halves make two", {{2, 4}}, 4, 2},
        {"the scarcer side counts", {{1, 5}, {3, 2}}, 4, 2},
        {"no complement", {{3, 2}}, 5, 0},
        {"only one of three sizes pairs", {{1, 1}, {2, 1}, {3, 1}}, 4, 1},
        {"nothing", {}, 5, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(skaPairCount(c.unitsByPieces, c.ncp), c.pairs) << c.name;
}

TEST(SkaPairShares, ProportionalWithTheLargestRemaindersRoundedUp) {
    struct Case {
        const char* name;
        std::vector<int32_t> units;
        int32_t pairs;
        std::vector<int32_t> shares;
    };
    const Case cases[] = {
        // 4 and 2 units share 2 pairs: 8/6 = 1 rest 2, 4/6 = 0 rest 4.
        {"the smaller request's larger remainder", {4, 2}, 2, {1, 1}},
        // 1/3 = 0 rest 1, 2/3 = 0 rest 2.
        {"the larger remainder takes the one pair", {1, 2}, 1, {0, 1}},
        // 2/4 = 0 rest 2 and 6/4 = 1 rest 2: the one rounded-up pair goes to the 3 units.
        {"equal remainders go to the larger request", {1, 3}, 2, {0, 2}},
        {"equal keys keep request order", {2, 1, 1}, 2, {1, 1, 0}},
        {"never more pairs than units", {3, 0}, 5, {3, 0}},
        {"no pairs", {2, 2}, 0, {0, 0}},
        {"no units", {0, 0}, 3, {0, 0}},
        {"no requests", {}, 3, {}},
    };
    for (const Case& c : cases) EXPECT_EQ(skaPairShares(c.units, c.pairs), c.shares) << c.name;
}

// ---- Fills ------------------------------------------------------------------

class SkaFillTest : public SkaWorld {
protected:
    // A column of bed units by piece count at (0, z).
    struct Column {
        std::vector<int32_t> pieces;
        int16_t z;
    };
    std::vector<BaHead> columns(const std::vector<Column>& list) const {
        std::vector<BaHead> heads;
        for (const Column& c : list) heads.push_back(bedColumn(c.pieces, 0, c.z));
        return heads;
    }
    // Article 0, 1, 2 of the tables: oak, ash, elm; -1 none.
    int32_t article(int32_t i) const { return i < 0 ? -1 : std::vector<int32_t>{oak, ash, elm}.at(static_cast<size_t>(i)); }
    std::vector<std::vector<int32_t>> articlesOf(const std::vector<std::vector<int32_t>>& table) const {
        std::vector<std::vector<int32_t>> out = table;
        for (auto& block : out)
            for (int32_t& a : block) a = article(a);
        return out;
    }
    JnVec pairsOf(const std::vector<std::pair<int32_t, int32_t>>& table) const {
        JnVec out;
        for (const auto& [a, n] : table) out.push_back(JnPair{static_cast<uint32_t>(article(a)), n});
        return out;
    }
};

// Five-piece beds: A asks 4 units, B 2; the skeleton holds 4 whole units and
// parts of 3, 2, 3 and 2 pieces, so K = 2: A gets one pair (8/6 = 1 rest 2),
// B the rounded-up pair (4/6 = 0 rest 4); A owes 3 whole units and B 1.
TEST_F(SkaFillTest, WholeUnitsAndProportionalPairs) {
    Ske ske;
    ske.list = JnList::one(static_cast<uint32_t>(bedJe), 6);
    ske.placements = headsOf(columns({{{5, 5}, 0}, {{5, 3, 2}, 1000}, {{5, 3, 2}, 2000}}));
    const JnVec requests{{static_cast<uint32_t>(oak), 4}, {static_cast<uint32_t>(ash), 2}};
    const Ska ska(std::move(ske), requests);

    ASSERT_TRUE(checked(ska.blocks));
    // The pairs stand on their article's whole units.
    EXPECT_EQ(articles(ska.blocks), articlesOf({{0, 0}, {0, 0, 0}, {1, 1, 1}}));
    EXPECT_EQ(placed(ska.blocks), (std::map<int32_t, int32_t>{{oak, 20}, {ash, 10}}));
    EXPECT_TRUE(withinRequests(ska.blocks, jaPiecesVec(requests)));
    // Each article's whole and partial units: A 3 whole + 1 pair, B 1 + 1.
    std::map<int32_t, std::pair<int32_t, int32_t>> kinds;
    for (const auto& [id, ba] : ska.blocks)
        for (const Ua& ua : ba.layout.uas) (ua.qWhole() ? kinds[ua.ja].first : kinds[ua.ja].second) += 1;
    EXPECT_EQ(kinds, (std::map<int32_t, std::pair<int32_t, int32_t>>{{oak, {3, 2}}, {ash, {1, 2}}}));
}

struct FillCase {
    std::string name;
    std::vector<std::pair<std::vector<int32_t>, int16_t>> columns;  // piece counts bottom-up, z
    std::vector<std::pair<int32_t, int32_t>> pieces;                // (article 0..2, pieces)
    std::vector<std::vector<int32_t>> expected;                     // article 0..2 per unit, -1 none
};
void PrintTo(const FillCase& c, std::ostream* os) { *os << c.name; }

class SkaFillCases : public SkaFillTest, public testing::WithParamInterface<FillCase> {};

TEST_P(SkaFillCases, ArticlesPerUnit) {
    const FillCase& c = GetParam();
    std::vector<Column> list;
    for (const auto& [pieces, z] : c.columns) list.push_back(Column{pieces, z});
    BaMap blocks = blocksOf(columns(list));
    JnVec pieces = pairsOf(c.pieces);
    Ska::fill(pieces, blocks);
    ASSERT_TRUE(checked(blocks));
    EXPECT_EQ(articles(blocks), articlesOf(c.expected));
}

INSTANTIATE_TEST_SUITE_P(
    Fill, SkaFillCases,
    testing::Values(
        // A first in the first block (all tied), B in the second block (no
        // unlike mates there), then each with its own; nothing to exchange.
        FillCase{"whole units keep their articles apart", {{{5, 5}, 0}, {{5, 5}, 1000}}, {{0, 10}, {1, 10}},
                 {{0, 0}, {1, 1}}},
        // Requests below a unit's pieces reach only the leftover pass, which
        // mixes both blocks; exchanges of whole units sort them out.
        FillCase{"whole exchanges unmix blocks",
                 {{{5, 5}, 0}, {{5, 5}, 1000}},
                 {{0, 3}, {1, 3}, {0, 3}, {1, 3}},
                 {{1, 1}, {0, 0}}},
        FillCase{"partial exchanges unmix blocks",
                 {{{3, 3}, 0}, {{3, 3}, 1000}},
                 {{0, 3}, {1, 3}, {0, 3}, {1, 3}},
                 {{1, 1}, {0, 0}}},
        // Served whole by the whole-unit step, the request takes no
        // leftover unit, not even the free one ahead of its own.
        FillCase{"a served request takes nothing more", {{{5}, 0}, {{5, 5}, 1000}}, {{0, 5}}, {{-1}, {0, -1}}},
        // 7 pieces: one whole unit, then one more for the 2 left, then done.
        FillCase{"the leftover walk ends below zero", {{{5}, 0}, {{5}, 1000}, {{5}, 2000}}, {{0, 7}},
                 {{0}, {0}, {-1}}},
        // A part of 2 pieces takes the nearer part of 3 along.
        FillCase{"a short unit takes its nearest complement", {{{2}, 0}, {{3}, 3000}, {{3}, 1000}}, {{0, 3}},
                 {{0}, {-1}, {0}}},
        // Without whole units every part is far from its article (near
        // 12000); the parts pair by height across the blocks, and the
        // exchange of the 2-piece parts then gives each block one article.
        FillCase{"parts without whole units", {{{3, 2}, 0}, {{2, 3}, 1000}}, {{0, 5}, {1, 5}}, {{0, 0}, {1, 1}}},
        FillCase{"no request, no article", {{{5, 3, 2}, 0}}, {}, {{-1, -1, -1}}},
        // More asked than the skeleton holds: every unit, pairs included.
        FillCase{"a request beyond the skeleton", {{{5, 3, 2}, 0}}, {{0, 50}}, {{0, 0, 0}}}));

// Every unit gets an article when the requests ask exactly for what the
// skeleton holds; each article's pieces add up.
TEST_F(SkaFillTest, ExactRequestsFillEveryUnit) {
    std::vector<Column> list;
    const std::vector<std::vector<int32_t>> shapes{{5, 5}, {5, 3, 2}, {3, 2, 3, 2}, {5, 2, 3}, {5, 5}, {2, 3}};
    for (int16_t i = 0; i < 12; ++i)
        list.push_back(Column{shapes[static_cast<size_t>(i) % shapes.size()], static_cast<int16_t>(1000 * i)});
    // 12 columns: 12 whole units and 10 pairs.
    const JnVec requests{{static_cast<uint32_t>(oak), 10}, {static_cast<uint32_t>(ash), 7}, {static_cast<uint32_t>(elm), 5}};
    Ske ske;
    ske.list = JnList::one(static_cast<uint32_t>(bedJe), 22);
    ske.placements = headsOf(columns(list));
    const Ska ska(std::move(ske), requests);
    ASSERT_TRUE(checked(ska.blocks));
    for (const auto& [id, ba] : ska.blocks)
        for (const Ua& ua : ba.layout.uas) EXPECT_NE(ua.ja, -1) << "block " << id;
    EXPECT_EQ(placed(ska.blocks), (std::map<int32_t, int32_t>{{oak, 50}, {ash, 35}, {elm, 25}}));
}

}  // namespace
