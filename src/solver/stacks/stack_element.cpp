/*
 * Maps the four element kinds to names and letters, and tags bare indexes as Ue or E8 jje ids.
 */
#include "solver/stacks/stack_element.h"

WStr jjeKindName(uint32_t kind) {
    switch (kind) {
        case kJjeUe: return u"Ue";
        case kJjeE8: return u"E8";
        case kJjeEp: return u"Ep";
        case kJjeEq: return u"Eq";
        default: return u"Unknown";
    }
}

WStr jjeKindLetter(uint32_t kind) {
    switch (kind) {
        case kJjeUe: return u"\u6258";  // 托
        case kJjeE8: return u"\u7EC4";  // 组
        case kJjeEp: return u"\u53E0";  // 叠
        case kJjeEq: return u"\u5C42";  // 层
        default: return u"?";
    }
}

namespace {
// makeJje masks each id to 30 bits, so higher bits are dropped. The output keeps the input order.
std::vector<Jje> tagged(const std::vector<uint32_t>& ids, uint32_t kind) {
    std::vector<Jje> out;
    out.reserve(ids.size());
    for (uint32_t id : ids) out.push_back(makeJje(kind, id));
    return out;
}
}  // namespace

std::vector<Jje> jjeListOfUe(const std::vector<uint32_t>& ids) { return tagged(ids, kJjeUe); }
std::vector<Jje> jjeListOfE8(const std::vector<uint32_t>& ids) { return tagged(ids, kJjeE8); }
