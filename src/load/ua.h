#pragma once
// One unit of cargo in a container load: one pallet, or one part of a
// pallet, of one article, standing in a block. A Ua names its unit entry
// (jue in theUeMaster: the article's E and the variant, which fixes the
// piece count), its article, its section and its binding to the order row
// it serves. Block layouts hold their units as lists of Ua values; Ua is a
// plain value, copied freely.
//
// Binding states: bound (orderRef not null: the unit's pieces are taken off
// the row's open quantity), unbound with a remembered row and/or receiver
// unit key, and unbound without. Binding and unbinding never check that the
// open quantity stays non-negative.
//
// Text form (one cell of a load's data sheet):
//   unit-load family:  <section>_<article name>;<pieces>
//   other editions:    <section>_<article name>;<pieces>;<row>
// The reader also takes "<name>;<pieces>" (no section: section 0, row -1).
//
// Main thread only (the masters it reads are).
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "core/wstr.h"
#include "load/rcv_unit_key.h"
#include "orders/order_ref.h"

struct Ue;
struct OrderSheet;
// A container load. Where a text below takes one, the load decides the
// unit's section (CtrLoad::sectionOfUa); without one (null) the unit's own
// iSection is shown.
struct CtrLoad;

// The text of a section index: empty for -1 (and any negative index); the
// spreadsheet column letters for the account gort (0 "A", 26 "AA"); else the
// Roman numeral (0 "I" .. 19 "XX"), and empty from 20 on.
WStr sectionText(int32_t section);

// The order sheet of the current shipment's load, for the constructor from
// an article and a row; null (the default) when there is none. The load
// model sets it while a load with an order sheet is current.
using UaOrderSheetSource = OrderSheet* (*)();
void setUaOrderSheetSource(UaOrderSheetSource source);

struct Ua {
    uint32_t jue = 0;           // unit entry in theUeMaster
    uint8_t qComplete = 1;      // whole, or a partial unit paired with its complement
    int32_t ja = -1;            // article; -1 for a placeholder unit
    int32_t iSection = -1;      // -1 none
    OrderRef orderRef;          // the bound order row; null when unbound
    int32_t rememberedRow = -1;           // while unbound: the row meant for; -1 none
    uint32_t mSectionRqe = kNoRcvUnitKey;  // while unbound: the receiver unit key meant for

    Ua() = default;
    // The unit of a unit entry; every other field at its default.
    explicit Ua(uint32_t jueIn) : jue(jueIn) {}
    // A unit of article ja in the given variant, meant for order row `row`
    // (-1 none). Bound to that row of `sheet` when a sheet is given and row
    // is not -1; otherwise unbound, remembering the row.
    Ua(int32_t jaIn, uint8_t variant, int32_t row, OrderSheet* sheet);
    // As above with the current load's order sheet (setUaOrderSheetSource).
    Ua(int32_t jaIn, uint8_t variant, int32_t row);

    // A unit from its text form; tab is the article tab scope (0: the shared
    // scope). A malformed number throws the integer reader's error
    // (std::invalid_argument "invalid stoi argument" or std::out_of_range
    // "stoi argument out of range"), too few fields std::out_of_range
    // "invalid vector subscript", and a name that names no article
    // std::invalid_argument "unknown article name: <name>".
    static Ua fromText(const WStr& text, int32_t tab = 0);

    // ---- Order binding -----------------------------------------------------

    // Forgets the remembered row, then binds to the row (taking ncp() pieces
    // off its open quantity). A row of -1 or past the sheet leaves the unit
    // unbound and changes no quantity. mSectionRqe is kept.
    void bindOrderRow(OrderSheet* sheet, int32_t row);
    // A bound unit gives its pieces back; both remembered fields become -1.
    void unbindOrderRow();
    // Re-points the binding to another sheet by row index without touching
    // any quantity; stays unbound when the row is -1 or past the new sheet.
    // Answers whether the unit was unbound before the call.
    bool rebindToSheet(OrderSheet* sheet);
    // Clears the binding and both remembered fields, giving nothing back.
    void dropBinding();
    // Clears the binding (nothing back), mSectionRqe -1, remembers the row.
    void setRowIndexUnbound(int32_t row);
    // Section i and, when route list i of the load holds exactly one
    // receiver unit key, that key as the remembered one (else -1).
    void assignSection(const std::vector<std::vector<RcvUnitKey>>& sectionRouteKeys, int32_t i);

    // ---- Queries -------------------------------------------------------------

    bool qUnbound() const { return orderRef.isNull(); }
    int32_t jo() const { return qUnbound() ? -1 : static_cast<int32_t>(orderRef.iRow); }
    int32_t rowIndex() const { return qUnbound() ? rememberedRow : static_cast<int32_t>(orderRef.iRow); }
    const OrderRow& orderRow() const { return orderRef.row(); }
    RcvUnitKey rqe() const { return orderRef.rcvKey(); }
    // The Ue record; the master's out-of-range error past its end.
    const Ue& ue() const;
    uint32_t je() const;
    uint8_t variant() const;
    // The variant is the full one of the key's E.
    bool qWhole() const;
    // Pieces of the unit (the variant times the unit type's pieces per step;
    // for two quav articles a rescale of the article's pieces).
    int32_t ncp() const;
    std::pair<int32_t, int32_t> jaNcp() const { return {ja, ncp()}; }
    // The article's name; empty for jue 0 or a unit without an article.
    WStr articleName() const;
    // The unit entry of another variant of the same article.
    void setVariant(uint8_t v);
    // The unit entry of the article's variant of n pieces (variant 0 when
    // none has that count).
    void setNcp(int32_t n);
    bool qPlaceholderFor(uint32_t jeIn) const { return ja == -1 && je() == jeIn; }
    bool qPlaceholderFor(uint32_t jeIn, int32_t n) const;
    // Two partial units of one article, section, receiver key and row whose
    // variants add up to the full variant count.
    bool qCompletes(int32_t sectionA, const Ua& other, int32_t sectionB) const;

    // ---- Text ----------------------------------------------------------------

    // "<section>_<name>;<pieces>", the section the load gives the unit, or
    // its iSection without a load (a count of 0 is written as empty text).
    WStr cellText(const CtrLoad* load = nullptr) const;
    // The stored text form; the row passes through rowMap when the map is not
    // empty (a missing row throws std::out_of_range "invalid map<K, T> key").
    WStr payloadText(const std::map<int32_t, int32_t>& rowMap, const CtrLoad* load = nullptr) const;

    // sectionText of the unit's section (the load's, else its iSection).
    WStr sectionText(const CtrLoad* load) const;
    // The label a drawing shows: with the section, its text and "_" first
    // (the "_" also for a unit without section); then the article's short
    // name; then, by account, how much of a unit it is:
    //   quav, benk   a fraction word (quav: "", " 2/3", " 1/2", " 1/3";
    //                benk: "(整)", "(半+)", "(半)", "(半-)") for a whole unit,
    //                more than half, half, less than half
    //   gort         " a/b", the pieces over a whole unit's, reduced (nothing
    //                for a whole unit)
    //   unit-load    " " and the pieces
    // A unit without an article has an empty name.
    WStr label(bool withSection, const CtrLoad* load) const;
    // The unit as an edit record carries it: {"ja":ja,"ncp":pieces}, then
    // ,"iSection":section unless it is -1 and ,"jo":row while bound
    // (edit/edit_records.cpp).
    WStr toJson() const;

    bool operator==(const Ua&) const = default;
};

// The pieces still open per (row index, open pieces) pair, per article.
using OpenRowsByJa = std::map<int32_t, std::vector<std::pair<int32_t, int32_t>>>;

// Binds each unbound unit, in list order, to the first open row of its
// article that holds a whole unit's pieces; a partial unit takes the first
// unbound complement of the list to the same row. openRows is a working copy
// that this decreases.
void bindUnitsToOpenRows(const std::vector<Ua*>& units, OrderSheet* sheet, OpenRowsByJa& openRows);

inline bool equalU32(uint32_t a, uint32_t b) { return a == b; }
inline bool qNoneId(uint32_t id) { return id == 0xFFFFFFFFu; }
