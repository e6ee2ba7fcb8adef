/*
 * Implements the cargo unit Ua: building it from an article and variant or from a text cell,
 * binding it to and releasing it from an order-sheet row, and deriving its pieces, labels and
 * texts. A unit's entry is its jue, taken from the article's E by variant, so setVariant and
 * setNcp replace jue. The binding state is orderRef plus rememberedRow, and each unbinding path
 * also resets mSectionRqe.
 */
#include "load/ua.h"

#include <cmath>
#include <numeric>
#include <stdexcept>

#include "config/account_profile.h"
#include "core/std_errors.h"
#include "core/text.h"
#include "load/ctr_load.h"
#include "masters/art_master.h"
#include "masters/e_master.h"
#include "masters/ey.h"
#include "masters/tt_master.h"
#include "orders/order_sheet.h"
#include "solver/stacks/ue_master.h"

namespace {

UaOrderSheetSource theUaOrderSheetSource = nullptr;

// The E an article's unit entries come from: its per-article type record's.
const E& eOfArticle(int32_t ja) {
    const Art& art = theArtMaster.at(ja);
    // The type record's E is used when jtt indexes the TT master; any other jtt, such as -1, falls
    // back to the article's own E.
    if (art.jtt >= 0 && static_cast<size_t>(art.jtt) < theTTMaster.recs.size()) return theTTMaster.at(art.jtt).gE();
    return gArtE(art);
}

uint32_t jueOfVariant(int32_t ja, uint8_t variant) {
    return static_cast<uint32_t>(vectorAt(eOfArticle(ja).jueByVariant, variant));
}

// The two quav articles whose piece count is rescaled from the article's
// own pieces per unit.
bool qRescaledArticle(const WStr& code) { return code == u"41926357" || code == u"62815409"; }

// std::round rounds halves away from zero: 2.5 gives 3, and -2.5 gives -3.
int32_t roundHalfAway(float x) { return static_cast<int32_t>(std::round(x)); }

// The section a unit shows in a load's texts.
int32_t shownSection(const Ua& ua, const CtrLoad* load) { return load != nullptr ? load->sectionOfUa(ua) : ua.iSection; }

// Whole, more than half, half, less than half.
int fractionPosition(bool whole, int32_t n, int32_t full) {
    if (whole) return 0;
    // Doubling n avoids a division: with a full of 6, n 3 gives 2 (half), 4 gives 1 and 2 gives 3.
    if (2 * n == full) return 2;
    return 2 * n > full ? 1 : 3;
}

}  // namespace

void setUaOrderSheetSource(UaOrderSheetSource source) { theUaOrderSheetSource = source; }

Ua::Ua(int32_t jaIn, uint8_t variant, int32_t row, OrderSheet* sheet) : jue(jueOfVariant(jaIn, variant)), ja(jaIn) {
    // With no sheet or a row of -1, the row is kept only as rememberedRow.
    if (sheet != nullptr && row != -1) {
        bindOrderRow(sheet, row);
    } else {
        rememberedRow = row;
    }
}

Ua::Ua(int32_t jaIn, uint8_t variant, int32_t row)
    : Ua(jaIn, variant, row, theUaOrderSheetSource ? theUaOrderSheetSource() : nullptr) {}

Ua Ua::fromText(const WStr& text, int32_t tab) {
    const std::vector<WStr> fields = splitTextParts(text);
    // A section prefix is read when there are four fields or the text contains '_'; otherwise the
    // name is field 0.
    const bool hasSection = fields.size() == 4 || text.find(u'_') != WStr::npos;
    const size_t s = hasSection ? 1 : 0;
    const int32_t section = hasSection ? toIntV(vectorAt(fields, 0)) : 0;
    const WStr& name = vectorAt(fields, s);
    const int32_t count = toIntV(vectorAt(fields, s + 1));
    const int32_t row =
        !theAccountProfile.isUnitLoad && fields.size() > s + 2 ? toIntV(fields[s + 2]) : -1;

    const int32_t ja = tab != 0 ? theArtMaster.findByNameInTab(name, tab) : theArtMaster.findByName(name);
    if (ja < 0 || static_cast<size_t>(ja) >= theArtMaster.arts.size())
        throw std::invalid_argument("unknown article name: " + wstrToUtf8(name));

    const Art& art = theArtMaster.at(ja);
    const int32_t full = gEFullVariant(eOfArticle(ja));
    const int32_t pieces = gArtNcp(art);
    if (pieces == 0) throw std::invalid_argument("article without pieces per unit: " + wstrToUtf8(name));
    // Integer division truncates: full 6, count 5 and pieces 12 give variant 2 (30/12), while the
    // rescaled quav articles round to 3 (2.5).
    uint8_t variant = static_cast<uint8_t>(full * count / pieces);
    if (theAccountProfile.isQuav && qRescaledArticle(name))
        variant = static_cast<uint8_t>(roundHalfAway(static_cast<float>(full * count) / static_cast<float>(pieces)));

    // The unit is built from the jue alone, so no row is bound; the row is only remembered.
    Ua ua(jueOfVariant(ja, variant));
    ua.ja = ja;
    ua.iSection = section;
    ua.rememberedRow = row;
    return ua;
}

void Ua::bindOrderRow(OrderSheet* sheet, int32_t row) {
    rememberedRow = -1;
    orderRef.bind(sheet, static_cast<uint32_t>(row), ncp());
}

void Ua::unbindOrderRow() {
    // An unbound unit only clears its reference; a bound one releases its pieces from the row.
    if (qUnbound()) {
        orderRef.clear();
    } else {
        orderRef.release(ncp());
    }
    rememberedRow = -1;
    mSectionRqe = kNoRcvUnitKey;
}

bool Ua::rebindToSheet(OrderSheet* sheet) {
    const bool wasUnbound = qUnbound();
    // The row is read first because clearing orderRef loses it; set is given no piece count,
    // unlike bind.
    const int32_t r = rowIndex();
    orderRef.clear();
    rememberedRow = -1;
    mSectionRqe = kNoRcvUnitKey;
    // A row of -1, or one at or past nRow, leaves the unit unbound with no remembered row.
    if (sheet != nullptr && r != -1 && static_cast<uint32_t>(r) < sheet->nRow) orderRef.set(sheet, static_cast<uint32_t>(r));
    return wasUnbound;
}

void Ua::dropBinding() {
    orderRef.clear();
    rememberedRow = -1;
    mSectionRqe = kNoRcvUnitKey;
}

void Ua::setRowIndexUnbound(int32_t row) {
    orderRef.clear();
    mSectionRqe = kNoRcvUnitKey;
    rememberedRow = row;
}

void Ua::assignSection(const std::vector<std::vector<RcvUnitKey>>& sectionRouteKeys, int32_t i) {
    iSection = i;
    mSectionRqe = kNoRcvUnitKey;
    const auto index = static_cast<uint32_t>(i);
    // A receiver key is kept only for a section with exactly one route key; a negative i turns
    // into a huge unsigned index and so also keeps none.
    if (index < sectionRouteKeys.size() && sectionRouteKeys[index].size() == 1) mSectionRqe = sectionRouteKeys[index][0];
}

const Ue& Ua::ue() const { return theUeMaster.get(jue); }

uint32_t Ua::je() const { return ueKeyJe(ue().key); }

uint8_t Ua::variant() const { return ueKeyVariant(ue().key); }

bool Ua::qWhole() const { return variant() == gEFullVariant(atUeKey(ue().key)); }

int32_t Ua::ncp() const {
    const UeKey key = ue().key;
    if (theAccountProfile.isQuav && ja >= 0) {
        const Art& art = theArtMaster.at(ja);
        if (qRescaledArticle(art.codeText)) {
            const int32_t full = gEFullVariant(eOfArticle(ja));
            // Pieces here are the article's pieces per unit times the variant over the full
            // variant: 12 pieces with variant 3 of full 6 give 6; a full of 0 falls back to the
            // entry's own count.
            if (full != 0)
                return roundHalfAway(static_cast<float>(gArtNcp(art) * ueKeyVariant(key)) / static_cast<float>(full));
        }
    }
    return gUeKeyNcp(key);
}

WStr Ua::articleName() const {
    if (jue == 0 || ja < 0) return {};
    return theArtMaster.at(ja).name;
}

void Ua::setVariant(uint8_t v) { jue = jueOfVariant(ja, v); }

void Ua::setNcp(int32_t n) { jue = jueOfVariant(ja, theArtMaster.at(ja).variantStepFor(n)); }

bool Ua::qPlaceholderFor(uint32_t jeIn, int32_t n) const {
    return qPlaceholderFor(jeIn) && gUeKeyNcp(ue().key) == n;
}

bool Ua::qCompletes(int32_t sectionA, const Ua& other, int32_t sectionB) const {
    // Two units complete each other only in one section, with the same receiver, row and article,
    // and variants summing to the article's full variant.
    if (other.ja != ja || sectionA != sectionB || other.mSectionRqe != mSectionRqe) return false;
    if (other.rowIndex() != rowIndex() || ja < 0) return false;
    return variant() + other.variant() == gArtFullVariant(theArtMaster.at(ja));
}

WStr Ua::cellText(const CtrLoad* load) const {
    return intText(shownSection(*this, load), false, 1) + u"_" + articleName() + u";" + intText(ncp(), false, 0);
}

WStr Ua::payloadText(const std::map<int32_t, int32_t>& rowMap, const CtrLoad* load) const {
    if (theAccountProfile.isUnitLoad) return cellText(load);
    int32_t r = rowIndex();
    // Rows are renumbered through rowMap when it has entries; -1 stays -1.
    if (r != -1 && !rowMap.empty()) r = mapAt(rowMap, r);
    return cellText(load) + u";" + intText(r, false, 1);
}

WStr sectionText(int32_t section) {
    if (section < 0) return {};
    const auto index = static_cast<uint32_t>(section);
    // gort sections are column letters made from the index; other accounts use Roman numerals.
    if (theAccountProfile.isGort) return excelColLetters(index);
    // The numeral table ends at XIX; the twentieth section is XX.
    if (index == 19) return u"XX";
    return romanText(index);
}

WStr Ua::sectionText(const CtrLoad* load) const { return ::sectionText(shownSection(*this, load)); }

WStr Ua::label(bool withSection, const CtrLoad* load) const {
    WStr text = withSection ? sectionText(load) + u"_" : WStr();
    const bool hasArticle = ja >= 0 && static_cast<size_t>(ja) < theArtMaster.arts.size();
    if (hasArticle) text += theArtMaster.at(ja).shortName;
    const AccountProfile& p = theAccountProfile;
    if (p.isQuav || p.isBenk) {
        static const char16_t* const kQuav[4] = {u"", u" 2/3", u" 1/2", u" 1/3"};
        static const char16_t* const kBenk[4] = {u"(整)", u"(半+)", u"(半)", u"(半-)"};
        const int32_t full = hasArticle ? gArtNcp(theArtMaster.at(ja)) : 0;
        // The suffix index compares pieces with the article's pieces per unit; a whole unit always
        // takes index 0.
        const int k = fractionPosition(qWhole(), ncp(), full);
        return text + (p.isQuav ? kQuav[k] : kBenk[k]);
    }
    if (p.isGort) {
        if (qWhole()) return text;
        const int32_t n = ncp();
        const int32_t full = hasArticle ? gArtNcp(theArtMaster.at(ja)) : 0;
        // The fraction is reduced by the gcd: 4 of 6 shows 2/3. The gcd of 0 and 0 is 0, so d
        // keeps the division defined.
        const int32_t g = std::gcd(n, full);
        const int32_t d = g == 0 ? 1 : g;
        return text + u" " + intText(n / d, false, 0) + u"/" + intText(full / d, false, 0);
    }
    if (p.isUnitLoad) return text + u" " + intText(ncp(), false, 0);
    return text;
}

void bindUnitsToOpenRows(const std::vector<Ua*>& units, OrderSheet* sheet, OpenRowsByJa& openRows) {
    for (Ua* unit : units) {
        if (!unit->qUnbound()) continue;
        if (unit->ja < 0) continue;
        const int32_t pieces = gArtNcp(theArtMaster.at(unit->ja));
        std::vector<std::pair<int32_t, int32_t>>& rows = openRows[unit->ja];
        for (auto& [row, open] : rows) {
            // A row is used only when its open pieces cover a whole unit, even for a partial unit.
            if (open < pieces) continue;
            unit->bindOrderRow(sheet, row);
            open -= unit->ncp();
            if (unit->qWhole()) break;
            // A partial unit pulls the first unbound unit of its article whose jue is its
            // complement onto the same row; only the first row with room is used.
            const int32_t complement = theUeMaster.complementJue(unit->jue);
            for (Ua* other : units) {
                if (other->qUnbound() && other->ja == unit->ja && static_cast<int32_t>(other->jue) == complement) {
                    other->bindOrderRow(sheet, row);
                    open -= other->ncp();
                    break;
                }
            }
            break;
        }
    }
}
