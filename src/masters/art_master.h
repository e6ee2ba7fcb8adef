#pragma once
// The article master: every article (carton, unit load, box type) by its
// dense index ja, with lookup maps and per-article copies of the values the
// solver reads most. Rows are appended and edited in place, never erased;
// indexes stay valid until clear().
//
// Articles live in two scopes. Rows of tab 0 form the catalog; a tab-local
// row (a what-if row or a saved-only row) belongs to one document tab and
// stands in for the catalog row of the same nArtKey inside that tab only. A
// deleted catalog row is only marked (qDeleted), so ja values never shift.
//
// Edition families change a few rules: G7 articles are box types without a
// unit entry (je -1, ncp and nq 1); the unit-load, H7 and J7 families bind
// every article to a unit entry, and every such row stands exactly once in
// its entry's jas list.
//
// Lookups answer -1 for nothing found unless said otherwise; getters do not
// check their indexes. Main thread only.
#include <cstdint>
#include <map>
#include <vector>

#include <absl/container/flat_hash_map.h>

#include "core/id_count.h"
#include "core/num_max.h"
#include "core/vol_wt.h"
#include "core/wstr.h"
#include "workbook/exl_ref.h"

struct D;
struct E;
struct Ey;
struct T;

// An article number or key that is not set.
inline constexpr int32_t kArtUnset = kNumMax;

// One article row.
struct Art {
    int32_t ja = -1;              // own index
    int32_t jtt = -1;             // record in the per-article type master; -1 until bound
    int32_t je = -1;              // unit entry; -1 for an article without one (every G7 row)
    WStr name;                    // name lookups use it
    int32_t nArtNo = kArtUnset;   // numeric article number
    int32_t nArtKey = kArtUnset;  // runtime key tying the scopes of one article together
    WStr codeText;                // article number as text
    WStr fullNameCn;
    WStr shortName;
    WStr fullNameEn;  // carries the finish words drawing colours are chosen from
    WStr altName;
    int64_t volOwn = 0;  // own net volume, mm³; meaningful when qVolOwn is 1
    uint8_t qVolOwn = 0;
    int32_t wtOwn = 0;  // own gross weight, g; meaningful when qWtOwn is 1
    uint8_t qWtOwn = 0;
    uint8_t qT = 0;   // box-type packing flag
    int32_t jt = -1;  // box type; -1 none
    int32_t nCount = 1;
    uint8_t qWtGiven = 0;  // the box type's weight was given (also when 0)
    uint8_t qSetB = 0;     // catalog filter flags of the account forp: "22737" column
    uint8_t qSetA = 0;     // ... and "50155" column
    uint8_t qDeleted = 0;  // soft-deleted row
    int32_t tabScope = 0;  // tab of a tab-local row; meaningful when qTabLocal is 1
    int32_t baseJa = -1;   // catalog row a tab-local row was made from; -1 none
    uint8_t qTabLocal = 0;

    // All five names become the given one.
    void setName(const WStr& text);
    // Name and unit entry, no box-type packing, the default 1000 mm cube box
    // type (any orientation) and count 1; answers the box type.
    int32_t setCatalogEntry(const WStr& text, int32_t unitEntry);
    // The default box type and count without touching name and entry.
    int32_t resetT();
    WStr gDisplayName() const;            // fullNameCn, else shortName
    WStr gDisplayNameShortFirst() const;  // shortName, else fullNameCn
    // The last four characters of codeText; std::out_of_range when shorter.
    WStr codeTail4() const;
    // The split rule text of the unit type (gUnitName); empty for an article
    // without a unit entry.
    WStr unitSplitText() const;
    // The (a, b) ratio pairs of that rule, ascending by a then b, each with
    // its part text: "a+b" gives (a, b), a single number n gives (n, n);
    // empty without a unit entry.
    std::map<std::pair<int32_t, int32_t>, WStr> splitRatios() const;
    // The catalog row a tab-local row was made from, else its own ja.
    int32_t baseJaOf() const { return qTabLocal && baseJa != -1 ? baseJa : ja; }
    // Grams per unit: the own weight in mode 1 when given, else the box
    // type's weight without a unit entry, else the unit type's.
    int32_t gWeight(int32_t mode) const;
    // Volume and weight of one unit, by the profile's own-volume and
    // own-weight modes.
    VolWt gVolWt() const;
    // The first variant step whose piece count (ncp x step / nq, rounded to
    // the nearest piece in 32-bit floating point) is the given one; 0 when
    // none.
    uint8_t variantStepFor(int32_t pieces) const;
    // count x the entry's net volume / ncp.
    int64_t volNetFor(int32_t count) const;
    // quantity (pieces) x the unit entry's net volume (the box type's without
    // one) / the pieces per unit (1 in the G7 family), mm³, integer division.
    int64_t volumeForQty(int32_t quantity) const;
    // The unit volume and weight, taking the order-given values (volOwn,
    // wtOwn) where the profile's qOrderNetVol / qOrderGroWei are on and the
    // value is set, else the unit entry's (the box type's without one).
    VolWt volWt() const;
    void markTabLocal(int32_t tab, int32_t base);
};

// Defined only for rows with a unit entry (a box type for gArtT).
const E& gArtE(const Art& art);
const D& gArtD(const Art& art);
const Ey& gArtEy(const Art& art);
const T& gArtT(const Art& art);
uint8_t gArtFullVariant(const Art& art);
WStr gUnitName(const Art& art);  // the unit type's split rule text
// The unit type's pieces per unit; 1 in the G7 family.
int32_t gArtNcp(const Art& art);

// nArtKey x 10000 + tab; a catalog row uses tab 0.
using ArtTabKey = int64_t;
constexpr ArtTabKey makeArtTabKey(int32_t key, int32_t tab) { return int64_t{key} * 10000 + tab; }

// What one tab shows: its rows, the two catalog filters of the account forp,
// and rows that must be in the list whatever the filters say.
struct JacScope {
    int32_t tab = 0;
    uint8_t qWantA = 1;
    uint8_t qWantB = 1;
    const std::vector<uint32_t>* mustIncludeJas = nullptr;
};

struct ArtRowCounters {
    uint32_t whatIfRows = 0;        // tab-local rows
    uint32_t orphanWhatIfRows = 0;  // tab-local rows no longer mapped
    uint32_t eRows = 0;             // unit entries
    uint32_t orphanERows = 0;       // unit entries without a live row (0 in the G7 family)
};

struct CompactionCheck {
    uint8_t request = 0;
    uint8_t orphanTrigger = 0;  // 64 or more orphaned unit entries
    uint8_t growthTrigger = 0;  // 128 more entries and 25 % more than the baseline
};

class ArtMaster {
public:
    std::vector<Art> arts;                              // indexed by ja
    int32_t nArt = 0;                                   // rows as of the last refresh
    absl::flat_hash_map<int32_t, int32_t> artNoIndex;   // nArtNo -> ja
    std::map<WStr, int32_t> nameIds;                    // name -> nArtKey
    absl::flat_hash_map<int64_t, int32_t> tabKeyIndex;  // nArtKey × 10000 + tab -> ja
    std::vector<int32_t> jttOfJa;
    std::vector<int32_t> jer;  // je per ja
    std::vector<WStr> codeTexts;
    std::vector<WStr> artNames;
    std::vector<int32_t> ncpOfJa;                 // pieces per unit
    std::vector<int32_t> nqOfJa;                  // full variant count
    std::vector<int32_t> zeroCounts;              // one 0 per ja, copied to start count arrays
    uint8_t qwt = 0;                              // G7: some visible row has a given weight
    const std::vector<uint32_t>* mJac = nullptr;  // default effective catalog (interned); null after clear

    Art& at(int32_t ja) { return arts[static_cast<size_t>(ja)]; }
    const Art& at(int32_t ja) const { return arts[static_cast<size_t>(ja)]; }
    // Pushes a copy at the end (no refresh).
    void append(const Art& art) { arts.push_back(art); }
    int32_t baseJaOf(int32_t ja) const { return at(ja).baseJaOf(); }
    int32_t jeOf(int32_t ja) const { return at(ja).je; }

    // A catalog row with a new key, the unit entry of one upright piece and
    // the default box type; refreshes and answers its ja.
    int32_t addCatalogArt(const WStr& name, int16_t l, int16_t w, int16_t h, int32_t weight, int32_t capacity);
    // A G7 catalog row (no unit entry) with the box type of the key.
    int32_t addWhatIfArt(const WStr& name, int16_t l, int16_t w, int16_t h, int32_t weight, bool uprightOnly,
                         bool hasWeight);
    // Rebuilds the derived members for the rows appended since the last
    // refresh, the lookup maps and the default catalog.
    void refresh();
    // Empties the rows, maps and per-article vectors (zeroCounts is replaced
    // at the next refresh); mJac becomes null and qwt 0.
    void clear();
    // The next free article key: 1 + the largest set key, at least 1.
    int32_t nextKey() const;

    // Per article of an (article -> remaining pieces) map, the unit variant
    // step the remainder allows: the step whose piece count is min(pieces per
    // unit, remainder); 0 when none (variantStepsOf).
    std::map<int32_t, uint8_t> variantForBalance(const JnMap& remaining) const;

    // Volume of an article map (pieces per article), mm³: per article
    // count x unit volume / pieces per unit (64-bit, truncated per article),
    // summed. The unit volume is the own net volume in mode 1 where the row
    // has one, else the unit entry's (the box type's without one). An
    // article of 0 pieces per unit counts as 1 piece per unit.
    int64_t volumeOf(const JnMap& articleCounts, int32_t mode) const;
    // Pieces per unit of row ja from the per-article table (gArtNcp of the
    // row when the table does not reach it yet); at least 1.
    int32_t piecesPerUnitOf(uint32_t ja) const;

    int32_t findByArtNo(int32_t artNo) const;
    int32_t findByTabKey(ArtTabKey key) const;
    int32_t nameIdOf(const WStr& name) const;  // kArtUnset when absent
    int32_t findCatalogByNameId(int32_t key) const;
    // The tab's own row of the key, else (outside tab 0) the catalog row.
    int32_t findByNameIdScoped(int32_t key, int32_t tab) const;
    int32_t findByNameIdInTab(int32_t key, int32_t tab) const { return findByNameIdScoped(key, tab); }
    int32_t findCatalogByName(const WStr& name) const { return findCatalogByNameId(nameIdOf(name)); }
    int32_t findByNameInTab(const WStr& name, int32_t tab) const { return findByNameIdScoped(nameIdOf(name), tab); }
    int32_t findByNameInScope(const WStr& name, int32_t tab) const { return findByNameInTab(name, tab); }
    // The catalog row of the name's key, else the first visible row of that
    // exact name; the size of artNames when none.
    int32_t findByName(const WStr& name) const;
    // The first index of the code in codeTexts; the list size when absent.
    int32_t indexOfCode(const WStr& code) const;
    bool hasCode(const WStr& code) const { return indexOfCode(code) != nArt; }
    const Art& byCode(const WStr& code) const;

    // The rows a tab shows, in catalog order: each catalog row or the tab's
    // own row for its key, then the tab's rows without a catalog row; with
    // mustIncludeJas the ascending union with those rows.
    const std::vector<uint32_t>* effectiveJac(const JacScope& scope) const;
    bool isCurrentCatalogRow(int32_t ja) const;
    bool isActivelyMapped(int32_t ja) const;
    // Appends a copy of each given row whose code the master does not hold
    // (two new rows of one code are both appended); no refresh.
    void appendNewByCode(const std::vector<Art>& rows);
    bool anyNewByCode(const std::vector<Art>& rows) const;
    // The saved articles a reopened shipment brings along (its "artnos"
    // sheet), known by their number text: some given article's number is
    // held by no row (refreshed or not).
    bool hasMissingArtNo(const std::vector<Art>& saved) const;
    // Appends a copy of each given article whose number text no row holds
    // (the first of two saved rows of one number wins) with its index as ja;
    // answers how many were added. No refresh: the caller cooks the article
    // dependents (cookArticleDependents), which refreshes.
    int32_t addSavedArts(const std::vector<Art>& saved);
    // Reads the article sheet (the first sheet) of the workbook at path into
    // rows with the reader of the account's edition family: unit-load and
    // J7 rows are appended, H7 and G7 rows replace the content (the account
    // teql reads its SKU master from the sheet first). The header row's
    // texts set the article and unit column slots. Units and box types are
    // interned as rows are read; no refresh. Throws std::runtime_error when
    // the workbook does not open, and whatever the reader throws for a bad
    // cell; rows is then left as it was.
    static void readArticleWorkbook(std::vector<Art>& rows, const WStr& path);
    // The same from the referenced sheet (the path form reads sheet 0).
    static void readArticleWorkbook(std::vector<Art>& rows, const ExlRef& ref);

    // ---- Tab-local rows and catalog edits ------------------------------------

    // Binds a row to another unit entry, keeping each entry's jas list and
    // the per-article vectors in step. No refresh.
    void rebindJe(int32_t ja, int32_t je);
    // The tab's row for row ja's key, copied from row ja when missing.
    int32_t tabRowFor(int32_t ja, int32_t tab);
    int32_t mutateWhatIfE(int32_t ja, int32_t tab, int16_t l, int16_t w, int16_t h, int32_t weight,
                          int32_t capacity);
    int32_t addWithBoxType(int32_t ja, int32_t tab, int16_t l, int16_t w, int16_t h, int32_t weight,
                           bool uprightOnly, bool hasWeight);
    bool mutateCatalogE(int32_t ja, int16_t l, int16_t w, int16_t h, int32_t weight, int32_t capacity);
    bool mutateCatalogT(int32_t ja, int16_t l, int16_t w, int16_t h, int32_t weight, bool uprightOnly,
                        bool hasWeight);
    // Copy a what-if row's unit or box type to its catalog row.
    bool promoteE(int32_t ja);
    bool promoteT(int32_t ja);
    // Bring a saved article into a tab: into the tab's row of its name, or as
    // a new saved-only row.
    int32_t addSavedCopy(const Art& row, int32_t tab);
    int32_t addSavedCopyT(const Art& row, int32_t tab);
    // Overwrites the tab's row of ja with a saved row, keeping its identity.
    int32_t copyIntoTabRow(int32_t ja, int32_t tab, const Art& row);
    // The tab-local row of catalog row ja in the tab (found by nArtKey x
    // 10000 + tab, else added as a copy carrying the tab and ja as its base)
    // after copying the payload's texts and fields into it, keeping the
    // row's own ja, nArtNo, nArtKey and tab; marked tab-local, on the
    // payload's unit entry; refreshes. Answers the row's ja.
    int32_t applyTabLocalPayload(int32_t ja, int32_t tab, const Art& payload);
    // Unmaps an actively mapped tab row (the row stays); false otherwise.
    bool revertTabRow(int32_t ja);
    bool softDelete(int32_t ja);
    ArtRowCounters rowCounters() const;

    int64_t memoryBytes() const;

private:
    void rebuildIndexes();
    bool passesFilter(int32_t ja, const JacScope& scope) const;
};

extern ArtMaster theArtMaster;

bool artVectorHasCode(const std::vector<Art>& rows, const WStr& code);
CompactionCheck compactionCheck(const ArtRowCounters& counters, uint32_t baseline);
