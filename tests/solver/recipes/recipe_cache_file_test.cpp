/*
 * Tests the per-type recipe cache file under cache mode, with files going to a fresh folder. A
 * cooked type is written, then a freshly interned type of the same size reads it back and must
 * match the grid, recipes and cells byte for byte. Damaged files are refused, with no partial
 * state left, and the type cooks again to the same counts. Separate tests cover trailing bytes,
 * direct mode, ensureRecipes, and auto mode, which reads only when the budget hook grants enough
 * whole MiB for the file.
 */
#include <filesystem>
#include <fstream>

#include "config/account_profile.h"
#include "core/binary_io.h"
#include "core/text.h"
#include "platform/path_text.h"
#include "solver/recipes/recipe_cache_file.h"
#include "solver/recipes/recipes_fixture.h"
#include "workbook/test_folder.h"

namespace {

class RecipeCacheFile : public RecipeFilesTest {
protected:
    // The budget hook is reset so that a hook set here does not reach later tests.
    void TearDown() override {
        setRecipeReadBudgetHook(nullptr);
        RecipeFilesTest::TearDown();
    }

    // A small type cooked in full and written.
    T& cookedAndWritten() {
        T& t = type(700, 500, 400);
        t.cookAll();
        t.write();
        return t;
    }
    std::filesystem::path file(const T& t) const { return pathFromText(t.cacheFileName()); }
    std::string bytesOf(const T& t) const { return readText(file(t)); }
    void overwrite(const T& t, const std::string& bytes) const {
        // Truncates the file first, so shorter contents replace it entirely.
        std::ofstream(file(t), std::ios::binary | std::ios::trunc) << bytes;
    }
    // A second type of the same shape, as a later run would have it.
    T& freshTwin() {
        // Clearing theTMaster means the type is interned again with no recipes in memory.
        theTMaster.clear();
        return type(700, 500, 400);
    }
    static void expectEmpty(const T& t) {
        EXPECT_FALSE(t.hasRecipes());
        EXPECT_EQ(t.grid.layersZ, 0);
        EXPECT_FALSE(t.recipesComplete);
    }
};

TEST_F(RecipeCacheFile, KeyTextAndNames) {
    // The key joins length, width and height with a suffix that differs between orientation sets.
    EXPECT_EQ(type(300, 200, 100).keyText(), u"300_200_100_1r");
    EXPECT_EQ(type(300, 200, 100, kUprightOrients).keyText(), u"300_200_100_03");
    theAccountProfile.tmpDir = u"/a//b\\\\c/";
    // Repeated slashes and repeated backslashes in the tmp folder each collapse to one.
    EXPECT_EQ(type(300, 200, 100).cacheFileName(), u"/a/b\\c/300_200_100_1r.z36");
    // The temporary name is the cache name with ".tmp." and the process id appended.
    EXPECT_EQ(tmpFileNameFor(u"/t/x.z36"), u"/t/x.z36.tmp." + intText(static_cast<int64_t>(getpid()), false, 1));
}

TEST_F(RecipeCacheFile, WrittenAndReadBackByteExact) {
    const T& written = cookedAndWritten();
    const std::string bytes = bytesOf(written);
    EXPECT_EQ(bytes, written.cacheFileBytes());
    const std::vector<TRecipe> recipes = written.recipes;
    const std::vector<uint32_t> cells = written.cellRecipe;
    const QuantGrid grid = written.grid;

    T& twin = freshTwin();
    EXPECT_TRUE(twin.probeCacheFile());
    ASSERT_TRUE(twin.read());
    EXPECT_TRUE(twin.recipesComplete);
    // A successful read stamps lastUse.
    EXPECT_GT(twin.lastUse, 0u);
    EXPECT_EQ(twin.grid, grid);
    EXPECT_EQ(twin.recipes, recipes);
    EXPECT_EQ(twin.cellRecipe, cells);
    EXPECT_EQ(twin.cacheFileBytes(), bytes);
    // No temporary file stays beside it.
    size_t files = 0;
    // Only the cache file remains, so the temporary file used while writing is gone.
    for (const auto& entry : std::filesystem::directory_iterator(folder_.path())) files += entry.is_regular_file();
    EXPECT_EQ(files, 1u);
}

TEST_F(RecipeCacheFile, DamagedFilesAreRefusedAndCookedAgain) {
    const T& written = cookedAndWritten();
    const std::string good = bytesOf(written);
    const Xzy space(2352, 3000, 2393);
    // Taken from the good recipes before any damage, this is the count every recooked twin must
    // reproduce.
    const int32_t expected = theTMaster.at(written.jt).count(space);
    // Offsets within the layout: the grid's size, then R, recipes and cells.
    std::istringstream probe(good);
    QuantGrid g;
    g.read(probe);
    // After the grid comes a 4-byte recipe count R, 16 bytes per recipe, then 4 bytes per cell,
    // the last of which ends the file.
    const size_t gridBytes = static_cast<size_t>(probe.tellg());
    const uint32_t r = static_cast<uint32_t>(written.recipes.size());
    // Patches a little-endian 4-byte value into a copy of the good bytes.
    auto withU32 = [&](size_t at, uint32_t v) {
        std::string b = good;
        for (int i = 0; i < 4; ++i) b[at + static_cast<size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
        return b;
    };
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"grid only", good.substr(0, gridBytes)},
        {"cut in the recipes", good.substr(0, gridBytes + 4 + 16 * (r / 2))},
        {"one cell short", good.substr(0, good.size() - 1)},
        {"no recipes", withU32(gridBytes, 0)},
        {"more recipes than cells", withU32(gridBytes, g.cells + 1)},
        {"a count claiming the whole address space", withU32(gridBytes, 0xFFFFFFFFu)},
        {"last cell index equal to R", withU32(good.size() - 4, r)},
        {"a foreign file", std::string(good.size(), '\x7f')},
        {"grid head with wrong products", withU32(0, 7)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        overwrite(written, c.bytes);
        T& twin = freshTwin();
        // Cooking up to 4000 leaves partial recipes that a refused read must drop.
        twin.cook(4000);  // some state the refusal must drop
        EXPECT_FALSE(twin.read());
        expectEmpty(twin);
        // count cooks again from scratch and must match the count from before the damage.
        EXPECT_EQ(twin.count(space), expected);
        EXPECT_TRUE(twin.hasRecipes());
    }
}

TEST_F(RecipeCacheFile, ExtraBytesAfterTheLastCellAreIgnored) {
    const T& written = cookedAndWritten();
    overwrite(written, bytesOf(written) + "trailing");
    EXPECT_TRUE(freshTwin().read());
}

TEST_F(RecipeCacheFile, DirectModeNeitherReadsNorWrites) {
    const T& written = cookedAndWritten();
    // Mode 0 is direct: no cache file is used.
    theSettings.t.setComputeMode(0);
    EXPECT_FALSE(freshTwin().read());
    std::filesystem::remove(file(written));
    T& t = freshTwin();
    t.write();
    EXPECT_FALSE(std::filesystem::exists(file(t)));
}

TEST_F(RecipeCacheFile, EnsureRecipesCooksWritesThenReads) {
    T& t = type(700, 500, 400);
    EXPECT_FALSE(std::filesystem::exists(file(t)));
    // With no file present, ensureRecipes cooks every recipe and writes the file. The twin's call
    // below reads that file.
    theTMaster.ensureRecipes({t.jt});
    EXPECT_TRUE(t.recipesComplete);
    const std::string bytes = bytesOf(t);
    T& twin = freshTwin();
    theTMaster.ensureRecipes({twin.jt});
    EXPECT_EQ(twin.cacheFileBytes(), bytes);
}

TEST_F(RecipeCacheFile, AutoModeReadsOnlyWithinTheBudget) {
    const T& written = cookedAndWritten();
    // Mode 2 is auto.
    theSettings.t.setComputeMode(2);
    // The file takes two whole MiB: a budget of one does not read it.
    ASSERT_EQ((std::filesystem::file_size(file(written)) + 1048575) / 1048576, 2u);
    // A null hook, or a budget of 0 or 1 MiB, is too small for the two-MiB file. A budget of 2
    // reads it.
    const struct {
        RecipeReadBudgetHook hook;
        bool read;
    } cases[] = {{nullptr, false},
                 {[]() -> int64_t { return 0; }, false},
                 {[]() -> int64_t { return 1; }, false},
                 {[]() -> int64_t { return 2; }, true}};
    for (const auto& c : cases) {
        setRecipeReadBudgetHook(c.hook);
        T& twin = freshTwin();
        EXPECT_EQ(twin.loadForAuto(), c.read);
        EXPECT_EQ(twin.usesRecipes(), c.read);
    }
    std::filesystem::remove(file(written));
    setRecipeReadBudgetHook([]() -> int64_t { return 512; });
    // With no file there is nothing to read, however large the budget.
    EXPECT_FALSE(freshTwin().loadForAuto());
}

}  // namespace
