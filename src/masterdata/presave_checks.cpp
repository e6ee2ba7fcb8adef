// The checks of the in-memory masters before master data is written back:
// nothing is written that the article and container readers would refuse
// when the workbook is loaded again. Each check stops at its first failing
// item and throws the "runtime row" text on the path being saved.
#include <set>

#include "config/account_profile.h"
#include "masterdata/boot.h"
#include "masterdata/container_master_check.h"
#include "masterdata/error_texts.h"
#include "masters/art_master.h"
#include "masters/ctr_master.h"
#include "masters/ey.h"
#include "solver/recipes/box_type.h"
#include "solver/stacks/d_master.h"

namespace {

// Never returns. It throws the runtime row error framed with the article master's sheet names, so
// each check stops at its first failing article.
[[noreturn]] void failArticle(const WStr& path, const WStr& key, const WStr& column, const WStr& reason) {
    throwRuntimeRowError(path, u"产品表", u"article master", key, column, reason);
}

// Same as failArticle, but framed with the container master's sheet names.
[[noreturn]] void failContainer(const WStr& path, const WStr& key, const WStr& column, const WStr& reason) {
    throwRuntimeRowError(path, u"集装箱表", u"container master", key, column, reason);
}

// The unit figures a check reads from an article with a unit entry.
struct UnitFigures {
    int32_t pieces = 0;
    int32_t length = 0;
    int32_t width = 0;
    int32_t height = 0;
    int32_t weight = 0;
    int32_t capacity = 0;
};

// Reads through the article's unit entry, so it may only be called once art.je is known to be set;
// checkUnitEntryArticles tests that first.
UnitFigures unitFigures(const Art& art) {
    const D& d = gArtD(art);
    const Ey& ey = gArtEy(art);
    return {gArtNcp(art), d.baseLength(), d.baseWidth(), ey.height, ey.weight, ey.capacity};
}

// The article checks of the unit-load and H7 families; the key is the
// number text (unit-load) or the name (H7).
void checkUnitEntryArticles(const WStr& path, bool unitLoad) {
    // Names the key column in every error of this check, including the empty-master one.
    const WStr keyColumn = unitLoad ? u"Art_No" : u"Name";
    // When a key is already in the set, insert returns false in .second, which is how duplicates
    // are found.
    std::set<WStr> seen;
    int32_t passed = 0;
    for (int32_t ja = 0; ja < static_cast<int32_t>(theArtMaster.arts.size()); ++ja) {
        // Rows that are not current catalog rows are neither checked nor counted.
        if (!theArtMaster.isCurrentCatalogRow(ja)) continue;
        const Art& art = theArtMaster.at(ja);
        const WStr& key = unitLoad ? art.codeText : art.name;
        // An empty key is reported with an empty key text in the error.
        if (key.empty()) failArticle(path, key, keyColumn, u"must not be empty");
        if (!seen.insert(key).second) failArticle(path, key, keyColumn, u"must be unique");
        // Must come before unitFigures, which dereferences the unit entry.
        if (art.je < 0) failArticle(path, key, u"Geometry", u"missing article geometry");
        const UnitFigures u = unitFigures(art);
        const bool sizesBad = u.length <= 0 || u.width <= 0 || u.height <= 0;
        // Unit-load also needs a positive piece count; H7 checks the sizes only.
        if (unitLoad && (u.pieces <= 0 || sizesBad))
            failArticle(path, key, u"Geometry", u"dimensions and Qty must be positive");
        if (!unitLoad && sizesBad) failArticle(path, key, u"Geometry", u"dimensions must be positive");
        if (theAccountProfile.needWeightColumn && u.weight < 0)
            failArticle(path, key, u"Weight", u"must not be negative");
        // The count only gates the final empty-master failure.
        ++passed;
        if (theAccountProfile.needCapacityColumn && u.capacity < 0)
            failArticle(path, key, u"Capacity", u"must not be negative");
    }
    // With no current catalog rows the whole master is refused, and the error carries no key.
    if (passed == 0)
        failArticle(path, WStr(), keyColumn,
                    unitLoad ? u"must have at least one article row" : u"must have at least one cargo row");
}

}  // namespace

namespace Boot {

// Articles are checked first, then containers; the first failure throws, so the container rows are
// not reached.
void checkVamoArticlesForSave(const WStr& path) {
    if (!theAccountProfile.isUnitLoad) return;
    checkUnitEntryArticles(path, true);
    checkContainerRowsForSave(path);
}

void checkH7ArticlesForSave(const WStr& path) {
    if (!theAccountProfile.isH7) return;
    checkUnitEntryArticles(path, false);
    checkContainerRowsForSave(path);
}

void checkG7ArticlesForSave(const WStr& path) {
    if (!theAccountProfile.isG7) return;
    std::set<WStr> seen;
    int32_t passed = 0;
    for (int32_t ja = 0; ja < static_cast<int32_t>(theArtMaster.arts.size()); ++ja) {
        if (!theArtMaster.isCurrentCatalogRow(ja)) continue;
        const Art& art = theArtMaster.at(ja);
        const WStr& key = art.name;
        if (key.empty()) failArticle(path, key, u"Name", u"must not be empty");
        if (!seen.insert(key).second) failArticle(path, key, u"Name", u"must be unique");
        // The index is bounds-checked against theTMaster before gArtT reads through it.
        if (art.jt < 0 || static_cast<size_t>(art.jt) >= theTMaster.size())
            failArticle(path, key, u"Geometry", u"missing cargo geometry");
        const T& t = gArtT(art);
        if (t.l <= 0 || t.w <= 0 || t.h <= 0) failArticle(path, key, u"Geometry", u"dimensions must be positive");
        if (t.weight < 0) failArticle(path, key, u"Weight", u"must not be negative");
        ++passed;
        // Cargo with a positive weight must also carry qWtGiven; a zero weight needs no flag.
        if (t.weight > 0 && !art.qWtGiven)
            failArticle(path, key, u"Weight", u"positive weight must be marked provided");
    }
    if (passed == 0) failArticle(path, WStr(), u"Name", u"must have at least one cargo row");
    checkContainerRowsForSave(path);
}

// Shared by all three article checks and always run after them.
void checkContainerRowsForSave(const WStr& path) {
    std::set<WStr> seen;
    int32_t counted = 0;
    for (const CtrRow& row : theCtrMaster.rows) {
        // Inactive rows are skipped and not counted.
        if (!row.isActive()) continue;
        if (row.id.empty()) failContainer(path, row.id, u"ID", u"must not be empty");
        if (!seen.insert(row.id).second) failContainer(path, row.id, u"ID", uniqueIdReason());
        // geometryIssue returns 0 for sound geometry; any other code is turned into its reason
        // text.
        const int32_t issue = row.geometryIssue(row.lz, row.lx, row.ly);
        if (issue != 0) failContainer(path, row.id, u"Geometry", geometryReasonText(issue));
        if (row.wv < 0) failContainer(path, row.id, u"Capacity", u"must not be negative");
        ++counted;
    }
    // At least one active row must remain.
    if (counted == 0) failContainer(path, WStr(), u"ID", u"must have at least one container row");
}

}  // namespace Boot
