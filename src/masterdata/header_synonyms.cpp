/*
 * Holds the header texts that name each master data field. Each list is a function-local static,
 * built once on first call and returned by reference, so a caller may keep the reference. The
 * unit-load lists copy the pallet column lists and insert one Chinese header at a fixed position.
 */
#include "masterdata/header_synonyms.h"

#include <cstddef>

#include "masters/pallet_columns.h"

const std::vector<WStr>& g7NameHeaders() {
    static const std::vector<WStr> list = {u"货名", u"名", u"Name", u"name"};
    return list;
}

const std::vector<WStr>& g7LengthHeaders() {
    static const std::vector<WStr> list = {u"长", u"Length", u"length", u"Len", u"len"};
    return list;
}

const std::vector<WStr>& g7WidthHeaders() {
    static const std::vector<WStr> list = {u"宽", u"Width", u"width", u"货物Cargo"};
    return list;
}

const std::vector<WStr>& g7HeightHeaders() {
    // The misspellings "Heigth" and "heigth" are accepted as height headers.
    static const std::vector<WStr> list = {u"高", u"Height", u"height", u"Heigth", u"heigth"};
    return list;
}

const std::vector<WStr>& g7WeightHeaders() {
    // Each "/kg" form is listed on its own because the G7 weight header must equal a text, not
    // merely contain it.
    static const std::vector<WStr> list = {u"重量",     u"重量/kg", u"重",     u"重/kg",     u"质量",
                                           u"质量/kg",  u"Weight",  u"Weight/kg", u"weight", u"weight/kg",
                                           u"Wt",       u"Wt/kg",   u"wt",     u"wt/kg"};
    return list;
}

const std::vector<WStr>& g7UprightHeaders() {
    // Under containment matching the single character "上" makes any header containing it an
    // upright header.
    static const std::vector<WStr> list = {u"只平放",     u"保持朝上",     u"朝上",    u"上",
                                           u"UprightOnly", u"Upright Only", u"Upright", u"upright"};
    return list;
}

namespace {

// The unit-load list with one more header at position pos.
std::vector<WStr> withHeaderAt(std::vector<WStr> list, size_t pos, const WStr& header) {
    // pos must not exceed the list's size; the list is taken by value, so the source list stays
    // unchanged.
    list.insert(list.begin() + static_cast<std::ptrdiff_t>(pos), header);
    return list;
}

}  // namespace

const std::vector<WStr>& ulLengthHeaders() {
    // Copied from unitLengthHeaders() on the first call only. With that list starting "标托长", "UL
    // Length", the result is "标托长", "长", "UL Length", ...
    static const std::vector<WStr> list = withHeaderAt(unitLengthHeaders(), 1, u"长");
    return list;
}

const std::vector<WStr>& ulWidthHeaders() {
    static const std::vector<WStr> list = withHeaderAt(unitWidthHeaders(), 1, u"宽");
    return list;
}

const std::vector<WStr>& ulHeightHeaders() {
    static const std::vector<WStr> list = withHeaderAt(unitHeightHeaders(), 1, u"高");
    return list;
}

const std::vector<WStr>& ulWeightHeaders() {
    // Position 2 puts "重" after the first two entries, giving "标托重", "质量", "重", "UL Weight", ...
    static const std::vector<WStr> list = withHeaderAt(unitWeightHeaders(), 2, u"重");
    return list;
}

const std::vector<WStr>& palletHeightHeaders() {
    static const std::vector<WStr> list = {u"托盘高", u"Pallet Height", u"pallet height", u"Handling Material Height"};
    return list;
}

const std::vector<WStr>& ulQtyHeaders() {
    static const std::vector<WStr> list = {u"整托件数", u"标托件数", u"件数",     u"qty",
                                           u"Qty",      u"Quantity", u"quantity", u"个/箱",
                                           u"Unit load Quantity",    u"Unit Load Quantity"};
    return list;
}

const std::vector<WStr>& splitRuleHeaders() {
    // Both "Split" and "split" are listed because matching is case-sensitive.
    static const std::vector<WStr> list = {u"拆分层数", u"层数", u"托拆分", u"拆托", u"Split", u"split", u"Split Rule"};
    return list;
}

const std::vector<WStr>& palletWeightHeaders() {
    static const std::vector<WStr> list = {u"托盘重", u"Pallet Weight", u"pallet weight", u"Handling Material Weight"};
    return list;
}

const std::vector<WStr>& ulCapacityHeaders() {
    static const std::vector<WStr> list = {u"承重",     u"UL Capacity", u"Unit Load Capacity", u"Capacity",
                                           u"capacity", u"Stacking Capacity", u"Capacity During Transport"};
    return list;
}
