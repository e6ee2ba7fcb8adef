/*
 * Exercises the pair-recipe cache, which keeps recipes for two carton types per pair, grouped by
 * the two counts and then by extent. The cache reads and writes a binary file named from the
 * pair's key text. The fixture interns the two cartons in a chosen order, reads or overwrites the
 * pair's file directly, and builds raw entries with binio, so that damaged or foreign bytes can be
 * fed to readCache. shapes renders a loaded pair as sorted text keyed by carton sizes instead of
 * jt numbers. This lets runs that number the types differently be compared.
 */
#include "solver/recipes/pair_recipes.h"

#include <filesystem>
#include <sstream>

#include "config/account_profile.h"
#include "core/binary_io.h"
#include "platform/console_log.h"
#include "platform/path_text.h"
#include "solver/recipes/recipes_fixture.h"
#include "workbook/test_folder.h"

namespace {

class PairRecipes : public RecipeFilesTest {
protected:

    // Two furniture cartons, interned in the given order.
    std::pair<uint32_t, uint32_t> cartons(bool tableFirst) {
        // Clearing first makes the numbering restart, so the first carton interned gets jt 0.
        theTMaster.clear();
        const uint32_t a = type(tableFirst ? 1200 : 900, tableFirst ? 800 : 700, tableFirst ? 900 : 1000).jt;
        const uint32_t b = type(tableFirst ? 900 : 1200, tableFirst ? 700 : 800, tableFirst ? 1000 : 900).jt;
        return {a, b};
    }
    std::string fileBytes(std::pair<uint32_t, uint32_t> p) const { return readText(pathFromText(pairCacheFileName(p))); }
    void writeFile(std::pair<uint32_t, uint32_t> p, const std::string& bytes) const {
        std::ofstream(pathFromText(pairCacheFileName(p)), std::ios::binary | std::ios::trunc) << bytes;
    }
    // Every recipe as (size of the first block's type, its count, size of the
    // other type, its count, extent): independent of the run's jt numbers.
    static std::vector<std::string> shapes(const PairRecipeCache& cache, std::pair<uint32_t, uint32_t> p) {
        std::vector<std::string> out;
        // A pair that is not loaded yields an empty list.
        const auto* loaded = cache.find(p);
        if (loaded == nullptr) return out;
        // Each list is named from its first id's carton size and its first count.
        auto name = [](const JnList* l) {
            const T& t = theTMaster.at(JnList::ids(l)->front());
            return std::to_string(t.l) + "x" + std::to_string(t.w) + "x" + std::to_string(t.h) + ":" +
                   std::to_string(JnList::counts(l)->front());
        };
        for (const auto& [counts, extents] : *loaded)
            for (const auto& [extent, r] : extents)
                out.push_back(name(r.first) + "+" + name(r.second) + "@" + std::to_string(extent.x) + "," +
                              std::to_string(extent.z) + "," + std::to_string(extent.y) + "/" +
                              std::to_string(r.kind));
        std::sort(out.begin(), out.end());
        return out;
    }

    // Entry layout: a u32 size with the first list's ids, then a u32 size with n1 repeated once
    // per id. Next comes a one-id second list with its one count, then three int16 extent values,
    // a uint8 and a final int16. Every field is little-endian.
    static std::string entry(std::vector<uint32_t> ids1, int32_t n1, uint32_t id2, int32_t n2) {
        std::ostringstream out;
        binio::writeLE(out, static_cast<uint32_t>(ids1.size()));
        for (uint32_t id : ids1) binio::writeLE(out, id);
        binio::writeLE(out, static_cast<uint32_t>(ids1.size()));
        for (size_t i = 0; i < ids1.size(); ++i) binio::writeLE(out, n1);
        binio::writeLE(out, uint32_t{1});
        binio::writeLE(out, id2);
        binio::writeLE(out, uint32_t{1});
        binio::writeLE(out, n2);
        for (int16_t v : {int16_t{2000}, int16_t{800}, int16_t{900}}) binio::writeLE(out, v);
        binio::writeLE(out, uint8_t{0});
        binio::writeLE(out, int16_t{1200});
        return out.str();
    }
    // Gives the 4-byte little-endian form of v, used for entry counts and for sizes that run past
    // the file.
    static std::string u32(uint32_t v) {
        std::ostringstream out;
        binio::writeLE(out, v);
        return out.str();
    }

    PairRecipeCache cache_;
};

TEST_F(PairRecipes, KeyTextIsTheSameInEitherOrder) {
    const auto p = cartons(true);
    // The key joins both cartons' sizes in a fixed order, so swapping the pair gives the same
    // text.
    EXPECT_EQ(TMaster::pairKeyText(p), u"1200_800_900_1r__900_700_1000_1r");
    EXPECT_EQ(TMaster::pairKeyText({p.second, p.first}), TMaster::pairKeyText(p));
}

TEST_F(PairRecipes, OutsideCacheModeNothingHappens) {
    const auto p = cartons(true);
    // In compute mode 2, neither ensure nor read does anything, and no file is created.
    theSettings.t.setComputeMode(2);
    EXPECT_FALSE(ensurePairRecipes(cache_, p, true));
    EXPECT_FALSE(readCache(cache_, p));
    EXPECT_FALSE(std::filesystem::exists(pathFromText(pairCacheFileName(p))));
}

TEST_F(PairRecipes, ParetoOffersKeepTheSmallerExtent) {
    const auto p = cartons(true);
    cache_.setCurrent(p);
    // Both offers carry counts {1, 1}. In either order, only the smaller 900 extent is kept.
    PairRecipe big{JnList::one(p.first, 1), JnList::one(p.second, 1), Xzy(1000, 800, 600), 0, 500};
    PairRecipe small = big;
    small.extent = Xzy(900, 800, 600);
    cache_.offer(big, {1, 1});
    cache_.offer(small, {1, 1});
    ASSERT_EQ(cache_.find(p)->at({1, 1}).size(), 1u);
    EXPECT_EQ(cache_.find(p)->at({1, 1}).begin()->first, Xzy(900, 800, 600));
    cache_.clear();
    cache_.setCurrent(p);
    cache_.offer(small, {1, 1});
    cache_.offer(big, {1, 1});
    EXPECT_EQ(cache_.find(p)->at({1, 1}).begin()->first, Xzy(900, 800, 600));
    EXPECT_EQ(cache_.find(p)->at({1, 1}).size(), 1u);
}

TEST_F(PairRecipes, EnsureCooksWritesAndAnotherRunReadsTheSameRecipes) {
    const auto p = cartons(true);
    testing::internal::CaptureStdout();
    // Passing the pair reversed with false still cooks and writes the file, logs the jts as 0 and
    // 1, and leaves the pair unloaded. With true the pair is read and kept loaded.
    EXPECT_TRUE(ensurePairRecipes(cache_, {p.second, p.first}, false));
    theConsoleLog.flush();
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("jTA: 0 jTB: 1\n"), std::string::npos) << out;
    EXPECT_FALSE(cache_.isLoaded(p));
    const std::string bytes = fileBytes(p);
    ASSERT_GT(bytes.size(), 4u);

    EXPECT_TRUE(ensurePairRecipes(cache_, p, true));  // read, not cooked
    EXPECT_TRUE(cache_.isLoaded(p));
    const std::vector<std::string> first = shapes(cache_, p);
    ASSERT_FALSE(first.empty());
    // Writing the loaded pair again reproduces the cooked file byte for byte.
    cache_.write(p);
    EXPECT_EQ(fileBytes(p), bytes);

    // A later run numbers the same cartons otherwise: the file's name still
    // finds them, and every count goes to the carton it was cooked for.
    theTMaster.clear();
    // Interning a 300 cube first shifts the cartons to jts 1 and 2, so the file's ids cannot match
    // them by number.
    type(300, 300, 300);
    const std::pair<uint32_t, uint32_t> q{type(1200, 800, 900).jt, type(900, 700, 1000).jt};
    ASSERT_EQ(q, (std::pair<uint32_t, uint32_t>{1, 2}));
    cache_.clear();
    ASSERT_TRUE(readCache(cache_, q));
    EXPECT_EQ(shapes(cache_, q), first);
    // Interned the other way round, the pair has a file name of its own.
    const auto r = cartons(false);
    cache_.clear();
    EXPECT_FALSE(readCache(cache_, r));
}

TEST_F(PairRecipes, DamagedOrForeignFilesLoadNothing) {
    const auto p = cartons(true);
    const std::string good = entry({0}, 2, 1, 3);
    // Only a whole, well-formed file loads. A truncated entry, a count or list size beyond the
    // file, or an id outside the pair all leave the pair unloaded.
    const struct {
        const char* what;
        std::string bytes;
        bool loads;
    } cases[] = {
        {"empty", "", false},
        {"no entries", u32(0), false},
        {"ends inside an entry", u32(2) + good + good.substr(0, 10), false},
        {"an entry count beyond the file", u32(0xFFFFFFFFu) + good, false},
        {"a list size beyond the file", u32(1) + u32(0x40000000u) + good, false},
        {"a third type id", u32(2) + good + entry({0}, 2, 5, 3), false},
        {"one good entry", u32(1) + good, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        cache_.clear();
        writeFile(p, c.bytes);
        EXPECT_EQ(readCache(cache_, p), c.loads);
        EXPECT_EQ(cache_.isLoaded(p), c.loads);
    }
}

TEST_F(PairRecipes, BadEntriesAreSkippedAndGoodOnesKept) {
    const auto p = cartons(true);
    // The second entry has two ids in its first list and is skipped. The third names the jts the
    // other way round and is kept.
    writeFile(p, u32(3) + entry({0}, 2, 1, 3) + entry({0, 1}, 2, 1, 3) + entry({1}, 4, 0, 1));
    ASSERT_TRUE(readCache(cache_, p));
    const auto* loaded = cache_.find(p);
    size_t recipes = 0;
    for (const auto& [counts, extents] : *loaded) recipes += extents.size();
    EXPECT_EQ(recipes, 2u);
    EXPECT_EQ(loaded->count({2, 3}), 1u);
    // The third entry's counts are stored as {1, 4} because the smaller jt, 0, has count 1.
    EXPECT_EQ(loaded->count({1, 4}), 1u);  // counts of the smaller jt first
}

TEST_F(PairRecipes, WriteOfAPairNotLoadedThrows) {
    const auto p = cartons(true);
    // Writing a pair that was never loaded throws std::out_of_range.
    EXPECT_THROW(cache_.write(p), std::out_of_range);
}

}  // namespace
