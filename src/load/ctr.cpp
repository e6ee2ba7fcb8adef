#include "load/ctr.h"

#include "solver/skeleton/ba_head.h"

constinit Ctr theCtrTemplate;

std::map<uint32_t, Rect4> Ctr::dentRects() const {
    std::map<uint32_t, Rect4> out;
    if (qDent == 0) return out;
    const int16_t x1 = dent.protrudeW;
    const int16_t x2 = static_cast<int16_t>(dent.protrudeW + dent.dentW);
    if (dent.protrudeW > 0 && dent.protrudeZ > 0) out.emplace(nextIib(), Rect4(0, 0, x1, dent.protrudeZ));
    if (dent.dentW > 0 && dent.dentZ > 0) out.emplace(nextIib(), Rect4(x1, 0, x2, dent.dentZ));
    return out;
}
