#pragma once
// Side-avoid repair of a floor solution whose block check failed because a
// block at the nose is too tall for the room under a top corner fitting.
// First the block keeps its place and changes its shape (its top layer moved
// away from the fitting, with the least floor shift still needed); else the
// DVs under the fitting move sideways or back, singly or jointly, and the
// block check runs again on the shifted floor. The geometry is
// side_avoid_geom.h.
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "core/geometry.h"
#include "masters/ctr_spec.h"
#include "solver/blocks/block_type.h"
#include "solver/blocks/br.h"
#include "solver/blocks/etobb_memo.h"
#include "solver/blocks/side_avoid_geom.h"

struct JnList;

// Where the failed block stands: its DV, its jb and its place in the Br.
struct FailedBPosition {
    uint32_t dv = 0;
    uint32_t jb = 0;
    int32_t ijd = 0;
    int32_t k = 0;

    bool operator==(const FailedBPosition&) const = default;
};

struct BShapePlan {
    uint32_t dv = 0;
    uint32_t origJb = 0;
    int32_t ijd = 0;
    int32_t k = 0;
    Corner anchor;
    int side = 0;
    std::vector<DvShift> shifts;
    int64_t newJb = 0;  // -1: none given

    bool operator==(const BShapePlan&) const = default;
};

// A repair: the shifts, the nose/door counts of the shifted floor, the Br
// with the failed block replaced (shape repairs) and the section end the
// producer publishes for it.
struct SideAvoidFix {
    std::vector<DvShift> shifts;
    NoseDoorCounts counts = nullptr;
    std::optional<Br> br;
    std::optional<SectionEnd> end;
    bool ok = false;
};

// Runs the block check again on the shifted floor (its DVs and their
// nose/door counts).
using BrRecheck = std::function<bool(const std::vector<DvFootprint>& shifted, NoseDoorCounts counts)>;

namespace SideAvoid {
// The repair of a failed block check (its failed block, the jd of a
// one-jd footprint list and the Br it built): the shape repair, else the
// least floor shift after which the recheck passes.
SideAvoidFix fix(const CtrSpec& spec, const JnList* dList, const DjLayout& layout, const QBrResult& failure,
                 const BrRecheck& recheck);
SideAvoidFix fixBShape(const CtrSpec& spec, const JnList* dList, const DjLayout& layout,
                       const QBrResult& failure);
std::optional<BShapePlan> planBShape(const DjLayout& layout, const QokFail& qok, const CtrSpec& spec);
std::optional<FailedBPosition> failedBPosition(const DjLayout& layout, const QokFail& qok, const CtrSpec& spec);
// The top support of the base stack less its top element, placed so.
std::optional<DvPlace> lowerSupport(const B& b, const DvPlace& footprint, Corner anchor);
// The top Eq moved into the away corner of the support below it.
std::optional<B> topEqAway(const B& b, const DvPlace& footprint, Corner anchor, Corner away);
// The top Ue as a one-member Eq in the away corner of that support, one
// block per orientation that fits. An E8 top stays as it is: a grid wrapped
// in an Eq would lose the slots its columns offer.
std::vector<B> topUeAsEq(const B& b, const DvPlace& footprint, Corner anchor, Corner away);
// The x move (side's direction) and the +z move that take the block's units
// off the fitting of `side`.
std::vector<CornerShiftReq> cornerShiftReqs(const CtrSpec& spec, const B& b, const DvPlace& footprint, Corner anchor,
                                            int side);
// The least push chain of DV dv by one of the requests after which the block
// clears the fitting.
ShiftResult shiftForB(const DjLayout& layout, uint32_t dv, const B& b, Corner anchor, int side,
                      const std::vector<CornerShiftReq>& reqs, const CtrSpec& spec);
std::optional<Br> adaptBr(const Br& br, const BShapePlan& plan);
}  // namespace SideAvoid

// Each bc's blocks fit their DVs of the shifted floor: as many DVs as blocks,
// and a block taller than its zone's cap stands under a fitting that it
// clears.
bool qBrDvsClearCorners(const CtrSpec& spec, const std::vector<DvFootprint>& shifted, const Br& br);
