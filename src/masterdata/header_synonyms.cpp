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
    static const std::vector<WStr> list = {u"高", u"Height", u"height", u"Heigth", u"heigth"};
    return list;
}

const std::vector<WStr>& g7WeightHeaders() {
    static const std::vector<WStr> list = {u"重量",     u"重量/kg", u"重",     u"重/kg",     u"质量",
                                           u"质量/kg",  u"Weight",  u"Weight/kg", u"weight", u"weight/kg",
                                           u"Wt",       u"Wt/kg",   u"wt",     u"wt/kg"};
    return list;
}

const std::vector<WStr>& g7UprightHeaders() {
    static const std::vector<WStr> list = {u"只平放",     u"保持朝上",     u"朝上",    u"上",
                                           u"UprightOnly", u"Upright Only", u"Upright", u"upright"};
    return list;
}

namespace {

// The unit-load list with one more header at position pos.
std::vector<WStr> withHeaderAt(std::vector<WStr> list, size_t pos, const WStr& header) {
    list.insert(list.begin() + static_cast<std::ptrdiff_t>(pos), header);
    return list;
}

}  // namespace

const std::vector<WStr>& ulLengthHeaders() {
    static const std::vector<WStr> list = withHeaderAt(palletLengthHeaders(), 1, u"长");
    return list;
}

const std::vector<WStr>& ulWidthHeaders() {
    static const std::vector<WStr> list = withHeaderAt(palletWidthHeaders(), 1, u"宽");
    return list;
}

const std::vector<WStr>& ulHeightHeaders() {
    static const std::vector<WStr> list = withHeaderAt(palletHeightHeaders(), 1, u"高");
    return list;
}

const std::vector<WStr>& ulWeightHeaders() {
    static const std::vector<WStr> list = withHeaderAt(palletWeightHeaders(), 2, u"重");
    return list;
}
