/*
 * Compares the article data saved in a shipment workbook with the current masters and can switch
 * the current masters to the saved data. For unit-load accounts it gathers the article numbers
 * named by the saved load (and optionally its orders sheet) and reads the saved specs. It then
 * rates each number against the current catalog article: 1 for changed figures or a missing
 * article, 2 for a saved piece count the current article cannot take. H7 and G7 go through the
 * shared version report, converted to and from SavedArtVersions. Applying writes saved articles
 * into a tab and then re-cooks what depends on them.
 */
#include "masterdata/saved_art_versions.h"

#include <algorithm>
#include <map>
#include <set>
#include <utility>

#include "config/account_profile.h"
#include "core/text.h"
#include "masterdata/saved_art_specs.h"
#include "masterdata/saved_cargo_sheets.h"
#include "masterdata/saved_current.h"
#include "masterdata/saved_load_arts.h"
#include "masterdata/split_rule.h"
#include "masters/art_master.h"
#include "masters/art_versions.h"
#include "masters/e_master.h"
#include "masters/ey.h"
#include "solver/recipes/box_type.h"
#include "solver/skeleton/global_resets.h"
#include "solver/stacks/d_master.h"
#include "solver/stacks/ue_master.h"
#include "workbook/exl.h"

namespace {

// The diff text of a saved article whose number has no current catalog article.
const WStr kMissing = u"missing current masterdata";

// Flags are compared as the texts "1" and "0".
void appendFlagDiff(WStr& text, const WStr& key, bool saved, bool current) {
    appendSavedCurrent(text, key, saved ? u"1" : u"0", current ? u"1" : u"0");
}

void appendI64Diff(WStr& text, const WStr& key, int64_t saved, int64_t current) {
    appendSavedCurrent(text, key, intText64(saved, false, 1), intText64(current, false, 1));
}

// The unit figures artDiffText compares; zeros for an article without a
// unit entry.
struct UnitFigures {
    int32_t ncp = 0;
    int16_t l = 0;
    int16_t w = 0;
    int16_t h = 0;
    int32_t weight = 0;
    int32_t capacity = 0;
    int16_t baseHeight = 0;
    int32_t baseWeight = 0;
    WStr split;
    std::vector<EySubUnit> subUnits;
    bool row3 = false;
};

// An article without a unit entry yields all zeros, so its differences read as changes from 0.
UnitFigures unitFiguresOf(const Art& art) {
    UnitFigures f;
    if (art.je < 0) return f;
    const D& d = gArtD(art);
    const Ey& ey = gArtEy(art);
    f.ncp = gArtNcp(art);
    f.l = d.baseLength();
    f.w = d.baseWidth();
    f.h = ey.height;
    f.weight = ey.weight;
    f.capacity = ey.capacity;
    f.baseHeight = ey.baseHeight;
    f.baseWeight = ey.baseWeight;
    f.split = ey.name;
    f.subUnits = ey.subUnits;
    f.row3 = d.qPitchException != 0;
    return f;
}

struct CargoFigures {
    TKey key;
    bool provided = false;
};

// provided holds when the article carries qWtGiven or its cargo weight is nonzero.
CargoFigures cargoFiguresOf(const Art& art) {
    CargoFigures f;
    if (art.jt < 0) return f;
    f.key = tKeyOfT(gArtT(art));
    f.provided = art.qWtGiven != 0 || f.key.weight != 0;
    return f;
}

// Article numbers are eight-digit texts (the saved load names its articles
// so); a number written with fewer digits, as an order sheet's number cell
// or a saved article's number text of a small number reads, is the same
// article: it is keyed by its eight-digit form.
WStr artNumberKey(const WStr& text) {
    // Example: "1234" becomes "00001234", while "A12", "" and "123456789" stay as they are.
    if (text.empty() || text.size() >= 8) return text;
    for (const char16_t c : text)
        if (c < u'0' || c > u'9') return text;
    return WStr(8 - text.size(), u'0') + text;
}

// The current catalog article of an article number key: the article of that
// name, else, for a key with leading zeros, the article named by the number
// without them; -1 when neither exists.
int32_t currentArticleOf(const WStr& key) {
    const int32_t ja = theArtMaster.findCatalogByName(key);
    if (ja >= 0) return ja;
    // Example: "00001234", if not found by name, is looked up again as "1234". A key without
    // leading zeros, or made of zeros only, gets no second lookup.
    const size_t digits = key.find_first_not_of(u'0');
    if (digits == 0 || digits == WStr::npos) return -1;
    return theArtMaster.findCatalogByName(key.substr(digits));
}

// The article numbers a saved unit-load workbook names, each with the piece
// counts its saved load holds them with (none for an article only the
// orders sheet names), in ascending text order.
std::map<WStr, std::set<int32_t>> savedArticleNumbers(const WStr& path, bool withOrders) {
    std::map<WStr, std::set<int32_t>> numbers;
    {
        Exl book(ExlRef(path, 0));
        if (!book.isOpen()) return numbers;
        const std::vector<int32_t> data = book.sheetsNamed(u"data");
        // Without a "data" sheet no numbers are returned, even when the orders sheet names some.
        if (data.empty()) return numbers;
        book.selectSheetIndex(data.front());
        numbers = savedLoadArtNcps(book);
    }
    // The orders sheet is read only when asked for and when the manifest passes savedArtFormatOk.
    if (withOrders && savedArtFormatOk(path)) {
        Exl book(ExlRef(path, 0));
        const std::vector<int32_t> orders = book.isOpen() ? book.sheetsNamed(u"orders") : std::vector<int32_t>();
        if (!orders.empty()) {
            book.selectSheetIndex(orders.front());
            const std::vector<WStr> headers = book.getTexts(0, 0);
            for (size_t c = 0; c < headers.size(); ++c) {
                if (headers[c] != u"Art_No") continue;
                const int32_t col = static_cast<int32_t>(c);
                // Only the first header equal to "Art_No" is read, down to its first empty cell.
                // try_emplace leaves the counts of numbers the load already named untouched and
                // gives new numbers an empty set.
                for (int32_t r = 1; book.hasData(r, col); ++r) numbers.try_emplace(artNumberKey(book.getText(r, col)));
                break;
            }
        }
    }
    return numbers;
}

std::map<WStr, Art> indexByNumber(const std::vector<Art>& arts) {
    std::map<WStr, Art> byNumber;
    // The first article of each key wins, and "1234" and "00001234" share a key.
    for (const Art& a : arts) byNumber.try_emplace(artNumberKey(a.codeText), a);
    return byNumber;
}

bool vamoAccountReads(const WStr& path) {
    const AccountProfile& p = theAccountProfile;
    // This is the same family gate that readSavedArtSpecs applies.
    return p.isUnitLoad && (!p.isGort || savedArtFormatOk(path));
}

SavedArtVersions fromReport(const ArtVersionReport& report) {
    SavedArtVersions versions;
    for (const ArtVersionEntry& e : report.entries) {
        SavedArtVersion v;
        v.artNo = e.savedName;
        v.name = e.currentName;
        v.severity = e.differs;
        v.diff = e.difference;
        // Every entry is kept, and the overall severity is the highest among them.
        versions.severity = std::max(versions.severity, v.severity);
        versions.entries.push_back(std::move(v));
    }
    return versions;
}

ArtVersionReport toReport(const SavedArtVersions& versions) {
    ArtVersionReport report;
    for (const SavedArtVersion& v : versions.entries) {
        // Entries of severity 0 are dropped; anyDifference is set once any entry is kept.
        if (v.severity == 0) continue;
        ArtVersionEntry e;
        e.savedName = v.artNo;
        e.currentName = v.name;
        e.differs = v.severity;
        e.difference = v.diff;
        report.anyDifference = 1;
        report.entries.push_back(std::move(e));
    }
    return report;
}

// The trailing argument is ignored.
bool readH7Saved(const WStr& path, std::vector<Art>& out, int32_t) { return readH7SavedCargoSpecs(path, out); }
bool readG7Saved(const WStr& path, std::vector<Art>& out, int32_t) { return readG7SavedCargoSpecs(path, out); }

}  // namespace

WStr savedArtVersionLabel(const SavedArtVersion& entry) {
    return entry.name.empty() ? entry.artNo : entry.artNo + u" " + entry.name;
}

WStr SavedArtVersions::reportText() const {
    // With no entries there is no text; otherwise each entry lists its diff, order figures and
    // hard lines where they are not empty.
    if (entries.empty()) return WStr();
    WStr text = u"Saved shipment article versions differ from current masterdata:";
    for (const SavedArtVersion& e : entries) {
        text += u"\n- " + savedArtVersionLabel(e);
        if (!e.diff.empty()) text += u"\n  diff: " + e.diff;
        if (!e.orderFigures.empty()) text += u"\n  order figures: " + e.orderFigures;
        if (!e.hard.empty()) text += u"\n  hard: " + e.hard;
    }
    return text;
}

WStr SavedArtVersions::userWarningText() const {
    WStr lines;
    for (const SavedArtVersion& e : entries) {
        // Entries whose only differences are order figures are left out, and if none are left no
        // warning is given.
        if (e.diff.empty() && e.hard.empty()) continue;
        lines += u"\n- " + savedArtVersionLabel(e);
        if (!e.hard.empty()) lines += u": " + e.hard;
    }
    if (lines.empty()) return WStr();
    if (theAccountProfile.chineseUi)
        return u"打开装箱文件时，以下货号的当前 masterdata 与保存时版本不同，已改用文件内保存的产品资料重建装法：" + lines +
               u"\n未列出的货号仍优先使用当前 masterdata。请核对箱图和警告信息，如有需要可再保存一次文件。";
    return u"Open shipment warning: current masterdata differs from the saved shipment for these articles, so the "
           u"shipment reopened with the saved article data for:" +
           lines + u"\nArticles not listed still use current masterdata. Review the load plan and warnings, then save "
                   u"again if needed.";
}

WStr artDiffText(const Art& saved, const Art& current) {
    const UnitFigures s = unitFiguresOf(saved);
    const UnitFigures c = unitFiguresOf(current);
    WStr text;
    appendFieldChangeInt(text, u"ncpUWhole", s.ncp, c.ncp);
    appendFieldChangeI16(text, u"l", s.l, c.l);
    appendFieldChangeI16(text, u"w", s.w, c.w);
    appendFieldChangeI16(text, u"h", s.h, c.h);
    appendFieldChangeInt(text, u"wt", s.weight, c.weight);
    appendFieldChangeInt(text, u"wv", s.capacity, c.capacity);
    appendFieldChangeI16(text, u"hPallet", s.baseHeight, c.baseHeight);
    appendFieldChangeInt(text, u"wtPallet", s.baseWeight, c.baseWeight);
    appendSavedCurrent(text, u"split", s.split, c.split);
    // Sub-units are compared as whole lists and reported only as a change from 0 to 1, not by
    // value.
    if (s.subUnits != c.subUnits) appendFlagDiff(text, u"split units", false, true);
    appendFlagDiff(text, u"qRow3X", s.row3, c.row3);
    return text;
}

WStr cargoDiffText(const Art& saved, const Art& current) {
    const CargoFigures s = cargoFiguresOf(saved);
    const CargoFigures c = cargoFiguresOf(current);
    WStr text;
    appendFieldChangeI16(text, u"l", s.key.l, c.key.l);
    appendFieldChangeI16(text, u"w", s.key.w, c.key.w);
    appendFieldChangeI16(text, u"h", s.key.h, c.key.h);
    appendFieldChangeInt(text, u"wt", s.key.weight, c.key.weight);
    appendFlagDiff(text, u"wtProvided", s.provided, c.provided);
    appendFlagDiff(text, u"upright", s.key.uprightOnly != 0, c.key.uprightOnly != 0);
    return text;
}

WStr orderFiguresDiffText(const Art& saved, const Art& current) {
    WStr text;
    // Only figures the saved article holds as its own are compared; a current article without its
    // own figure counts as 0.
    if (saved.qVolOwn) appendI64Diff(text, u"OMS vol", saved.volOwn, current.qVolOwn ? current.volOwn : 0);
    if (saved.qWtOwn) appendFieldChangeInt(text, u"OMS wt", saved.wtOwn, current.qWtOwn ? current.wtOwn : 0);
    return text;
}

SavedArtVersions collectVamoSavedArtVersions(const WStr& path, bool withOrders) {
    SavedArtVersions versions;
    if (!vamoAccountReads(path)) return versions;
    const std::map<WStr, std::set<int32_t>> numbers = savedArticleNumbers(path, withOrders);
    // When no numbers are named, or no saved specs can be read, the result is empty.
    if (numbers.empty()) return versions;
    std::vector<Art> savedArts;
    if (!readSavedArtSpecs(path, savedArts)) return versions;
    const std::map<WStr, Art> saved = indexByNumber(savedArts);
    for (const auto& [artNo, counts] : numbers) {
        const auto it = saved.find(artNo);
        // Numbers without a saved article row are not rated.
        if (it == saved.end()) continue;
        const Art& s = it->second;
        SavedArtVersion entry;
        entry.artNo = artNo;
        const int32_t ja = currentArticleOf(artNo);
        if (ja < 0) {
            entry.name = s.gDisplayNameShortFirst();
            entry.severity = 1;
            entry.diff = kMissing;
        } else {
            const Art& current = theArtMaster.at(ja);
            entry.name = current.gDisplayNameShortFirst();
            entry.diff = artDiffText(s, current);
            entry.orderFigures = orderFiguresDiffText(s, current);
            if (!entry.diff.empty() || !entry.orderFigures.empty()) entry.severity = 1;
            // Each piece count the saved load used is checked against the current article. Any
            // that savedNcpToJue refuses raises the severity to 2, with the reasons joined by ";
            // ".
            for (const int32_t ncp : counts) {
                WStr reason;
                if (savedNcpToJue(current, ncp, &reason).ok) continue;
                entry.severity = 2;
                if (!entry.hard.empty()) entry.hard += u"; ";
                entry.hard += u"saved ncp " + intText(ncp, false, 1) + u" -> " + reason;
            }
        }
        // Articles that match the current masters are left out.
        if (entry.severity == 0) continue;
        versions.severity = std::max(versions.severity, entry.severity);
        versions.entries.push_back(std::move(entry));
    }
    return versions;
}

SavedArtVersions collectH7SavedArtVersions(const WStr& path) {
    if (!theAccountProfile.isH7) return SavedArtVersions();
    return fromReport(artVersionReport(path, readH7Saved, artDiffText));
}

SavedArtVersions collectG7SavedArtVersions(const WStr& path) {
    if (!theAccountProfile.isG7) return SavedArtVersions();
    return fromReport(artVersionReport(path, readG7Saved, cargoDiffText));
}

bool applyVamoSavedArtVersions(const WStr& path, const SavedArtVersions& versions, int32_t tab) {
    // A tab of 0 returns false before anything is read.
    if (!versions.any() || tab == 0 || !vamoAccountReads(path)) return false;
    std::vector<Art> savedArts;
    if (!readSavedArtSpecs(path, savedArts)) return false;
    const std::map<WStr, Art> saved = indexByNumber(savedArts);
    // Every listed article must be in the file before any is switched, so
    // that a refusal leaves the master as it was.
    std::vector<std::pair<WStr, const Art*>> switches;
    // Entries of severity 0 are not switched.
    for (const SavedArtVersion& e : versions.entries) {
        if (e.severity == 0) continue;
        const auto it = saved.find(e.artNo);
        if (it == saved.end()) return false;
        // The pointers stay valid because the map is not changed after this.
        switches.emplace_back(e.artNo, &it->second);
    }
    for (const auto& [artNo, art] : switches) {
        const int32_t current = currentArticleOf(artNo);
        // A number without a current article gets a saved copy added to the tab; otherwise the
        // current article's row in that tab is overwritten.
        if (current < 0)
            theArtMaster.addSavedCopy(*art, tab);
        else
            theArtMaster.copyIntoTabRow(current, tab, *art);
    }
    // With nothing switched, nothing is cooked and false is returned.
    if (switches.empty()) return false;
    // Runs once after all the switches rather than once per article.
    cookArticleDependents();
    return true;
}

bool applyH7SavedArtVersions(const WStr& path, const SavedArtVersions& versions, int32_t tab) {
    if (!theAccountProfile.isH7) return false;
    // toReport drops unchanged entries first; the ue master is cooked only when the units were
    // applied.
    if (!applySavedUnits(path, toReport(versions), tab, readH7Saved)) return false;
    theUeMaster.cook();
    return true;
}

bool applyG7SavedArtVersions(const WStr& path, const SavedArtVersions& versions, int32_t tab) {
    if (!theAccountProfile.isG7) return false;
    // No further cooking follows here.
    return applySavedBoxTypes(path, toReport(versions), tab, readG7Saved);
}
