/*
 * Implements the fixed-capacity slot path: a count and up to three segments. It provides
 * validation, appending, access to the last segment, equality and text forms. The last-segment
 * accessors check count themselves, because count is a public field.
 */
#include "load/slot_path.h"

#include "core/std_errors.h"
#include "core/text.h"

namespace {

WStr kindText(uint8_t kind) {
    switch (kind) {
        case 0: return u"\u6258";  // 托
        case 1: return u"\u7EC4";  // 组
        case 2: return u"\u53E0";  // 叠
        case 3: return u"\u5C42";  // 层
        default: return u"?";
    }
}

}  // namespace

bool SlotPath::qValid() const {
    // Only the first segment must be a stack element; later segments may be of either kind.
    if (count < 1 || count > 3 || segs[0].kind != kSegEpElement) return false;
    for (uint8_t i = 0; i < count; ++i) {
        if (segs[i].kind != kSegEpElement && segs[i].kind != kSegEqMember) return false;
        if (segs[i].index == -1) return false;
    }
    return true;
}

bool SlotPath::push(SlotSeg seg) {
    if (count >= 3) return false;
    segs[count++] = seg;
    return true;
}

const SlotSeg& SlotPath::back() const {
    if (count == 0 || count > 3) throwInvalidArraySubscript();
    return segs[count - 1];
}

void SlotPath::setBackIdx(int32_t index) {
    if (count == 0 || count > 3) throwInvalidArraySubscript();
    segs[count - 1].index = index;
}

bool SlotPath::operator==(const SlotPath& o) const {
    if (count != o.count) return false;
    // The i < 3 guard keeps a count above 3 from reading past segs.
    for (uint8_t i = 0; i < count && i < 3; ++i)
        if (!(segs[i] == o.segs[i])) return false;
    return true;
}

WStr SlotPath::text() const {
    if (!qValid()) return u"(SlotPath invalid)";
    WStr out = u"(SlotPath d" + intTextI32(count, false, 1) + u" ";
    for (uint8_t i = 0; i < count; ++i) {
        if (i > 0) out += u" -> ";
        out += u"(" + kindText(segs[i].kind) + u":" + intTextI32(segs[i].index, false, 1) + u")";
    }
    return out + u")";
}

WStr SlotPath::layerText() const {
    // Only a single base-stack element gets the layer wording; deeper and invalid paths fall back
    // to text().
    if (count == 1 && segs[0].kind == kSegEpElement) return u"(" + ordinalTextEn(segs[0].index) + u" layer)";
    return text();
}
