// The single-type recipe cache file: the compacted grid, the distinct
// recipes and one recipe index per cell, little-endian, replaced atomically.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "config/account_profile.h"
#include "config/settings.h"
#include "core/binary_io.h"
#include "core/debug_log.h"
#include "core/text.h"
#include "platform/path_text.h"
#include "solver/recipes/box_type.h"
#include "solver/recipes/recipe_cache_file.h"
#include "workbook/zip/atomic_save.h"
#include "workbook/zip/file_bytes.h"

namespace {

// Each markUsed stamps lastUse with the next value, so a larger lastUse means a more recent use
// within this process.
uint64_t gRecipeUseCounter = 0;
RecipeReadBudgetHook gReadBudgetHook = nullptr;

// Every run of two or more separators of one kind becomes one.
WStr collapseSeparators(const WStr& text) {
    WStr out;
    for (char16_t c : text) {
        // Only a repeat of the same character collapses: "a//b" becomes "a/b", while "a\/b" stays
        // as it is.
        if ((c == u'\\' || c == u'/') && !out.empty() && out.back() == c) continue;
        out.push_back(c);
    }
    return out;
}

}  // namespace

void setRecipeReadBudgetHook(RecipeReadBudgetHook hook) { gReadBudgetHook = hook; }

// No hook gives a budget of 0, which loadForAuto treats as "read nothing".
int64_t recipeReadBudgetMb() { return gReadBudgetHook == nullptr ? 0 : gReadBudgetHook(); }

// Types with the same l, w, h and allowed orientations get the same key and so share one cache
// file.
WStr T::keyText() const {
    return intText(l, false, 1) + u"_" + intText(w, false, 1) + u"_" + intText(h, false, 1) + u"_" +
           orientSet.keyText();
}

WStr recipeCachePath(const WStr& name) { return collapseSeparators(theAccountProfile.tmpDir + name + u".z36"); }

void saveRecipeCacheFile(const WStr& path, const std::string& bytes, const WStr& failureText) {
    // The temporary name carries this process id, so a second process writing the same type uses a
    // different temporary file.
    const std::filesystem::path temporary = pathFromText(tmpFileNameFor(path));
    WStr error;
    std::error_code ec;
    // Any error from the removal is dropped into ec; the write below then decides success.
    std::filesystem::remove(temporary, ec);  // a leftover of this process id
    // The rename runs only after the whole write succeeded, so a reader sees either the former
    // file or the complete new one.
    if (writeFileBytes(temporary, bytes.data(), bytes.size(), error) &&
        replaceFile(temporary, pathFromText(path), error))
        return;
    debugLog(failureText + path);
}

WStr T::cacheFileName() const { return recipeCachePath(keyText()); }

WStr tmpFileNameFor(const WStr& path) { return path + u".tmp." + intText(static_cast<int64_t>(getpid()), false, 1); }

bool T::probeCacheFile() const {
    const WStr path = cacheFileName();
    std::ifstream in(pathFromText(path), std::ios::binary);
    const bool opened = in.is_open();
    // Opening is the only test; the content is checked later by read.
    debugLog(path + (opened ? u" exists, read it." : u" not exists, write it."));
    return opened;
}

bool T::read() {
    // Direct mode never uses the file.
    if (theSettings.t.isDirectMode()) return false;
    std::vector<uint8_t> bytes;
    WStr error;
    {
        std::ifstream probe(pathFromText(cacheFileName()), std::ios::binary);
        // A missing file returns false and leaves the in-memory recipes as they are; only a file
        // that fails to read or check drops them.
        if (!probe.is_open()) return false;
    }
    if (!readFileBytes(pathFromText(cacheFileName()), bytes, error)) return dropRecipes();
    std::istringstream in(std::string(bytes.begin(), bytes.end()));
    QuantGrid g;
    g.read(in);
    if (!in) return dropRecipes();
    // Sizes from the file are trusted only as far as the bytes left hold them.
    const uint64_t left = bytes.size() - static_cast<uint64_t>(in.tellg());
    uint32_t r = 0;
    if (!binio::readLE(in, r) || r == 0 || r > g.cells) return dropRecipes();
    // Each recipe takes 16 bytes and each cell index 4, after the 4-byte R: r = 10 and 1000 cells
    // need 4160 bytes past R.
    if (uint64_t{r} * 16 + uint64_t{g.cells} * 4 > left - 4) return dropRecipes();
    std::vector<TRecipe> list(r);
    for (TRecipe& recipe : list) {
        recipe.read(in);
        if (!in) return dropRecipes();
    }
    std::vector<uint32_t> cells;
    if (!binio::readLEValues(in, g.cells, cells)) return dropRecipes();
    for (uint32_t index : cells)
        if (index >= r) return dropRecipes();
    // Members change only after every check passed; until then each failure goes through
    // dropRecipes.
    grid = std::move(g);
    recipes = std::move(list);
    cellRecipe = std::move(cells);
    recipesComplete = 1;
    theTMaster.markUsed(jt);
    return true;
}

// Writes in exactly the order read expects: grid, R, recipes, cell indexes.
std::string T::cacheFileBytes() const {
    std::ostringstream out;
    grid.write(out);
    binio::writeLE(out, static_cast<uint32_t>(recipes.size()));
    for (const TRecipe& recipe : recipes) recipe.write(out);
    for (uint32_t index : cellRecipe) binio::writeLE(out, index);
    return out.str();
}

void T::write() const {
    if (!theSettings.t.isCacheMode()) return;
    saveRecipeCacheFile(cacheFileName(), cacheFileBytes(), u"T recipe cache atomic write failed: ");
}

bool T::loadForAuto() {
    if (!theSettings.t.isAutoMode()) return false;
    // A complete set already in memory is not read again; only its use stamp moves.
    if (hasRecipes() && recipesComplete != 0) {
        if (jt < theTMaster.size() && theTMaster.at(jt).hasRecipes()) theTMaster.markUsed(jt);
        return true;
    }
    const std::filesystem::path path = pathFromText(cacheFileName());
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) return false;
    const int64_t budget = recipeReadBudgetMb();
    const uintmax_t size = std::filesystem::file_size(path, ec);
    if (ec) return false;
    // Rounds up to whole MiB: 1 byte gives 1, and 1,048,577 bytes give 2.
    const int64_t mb = static_cast<int64_t>((size + 1048575) / 1048576);
    // An empty file, a missing budget or a file over the budget is not read.
    if (mb <= 0 || budget <= 0 || mb > budget) return false;
    return read();
}

void TMaster::markUsed(uint32_t jt) {
    // Types without recipes keep their stamp, so they never look recently used.
    if (jt >= entries_.size() || !entries_[jt].hasRecipes()) return;
    entries_[jt].lastUse = ++gRecipeUseCounter;
}

void TMaster::ensureRecipes(const std::vector<uint32_t>& list) {
    if (!theSettings.t.isCacheMode()) return;
    for (uint32_t jt : list) {
        T& t = at(jt);
        // A file that exists and passes every check is kept; otherwise every cell is cooked and
        // the file rewritten.
        if (t.probeCacheFile() && t.read()) continue;
        t.cookAll();
        t.write();
    }
}
