// The fill solver: the free room of an exact layout, level by level from the
// floor up and only on surfaces carried all the way down, filled with cartons
// of one type by the single-type space fill.
#include <algorithm>
#include <numeric>
#include <utility>

#include "cli/serve/g4_queries.h"
#include "core/time_budget.h"
#include "solver/recipes/single_type_fill.h"
#include "solver/recipes/space_fill.h"

namespace {

// The cells [first, last) of a grid line list that lie within [lo, hi].
std::pair<size_t, size_t> cellSpan(const std::vector<int16_t>& lines, int16_t lo, int16_t hi) {
    const size_t first = static_cast<size_t>(std::lower_bound(lines.begin(), lines.end(), lo) - lines.begin());
    const size_t last = static_cast<size_t>(std::lower_bound(lines.begin(), lines.end(), hi) - lines.begin());
    return {first, last};
}

G4FillResult refusedWith(const G4EditResult& assessed, const char* error) {
    G4FillResult r;
    static_cast<G4EditResult&>(r) = assessed;
    r.status = kG4Refused;
    r.error = error;
    r.added_count = 0;
    return r;
}

// The fill of one free box with the master's type jtm, cut to `room` cartons.
TBoxes fillBox(const Cuboid& box, uint32_t jtm, int64_t room) {
    const SpaceFillReq req(box, SideTriple{{2, 0, 4}}, 0, 2);
    TBoxes layout = fillSpaceWithT(req, theTMaster.at(jtm));
    if (tboxUnitCount(layout) > room) trimTBoxes(layout, room, SideCodes{5, 3, 1});
    return layout;
}

// The footprint tables of the fills' own upright types, kept from one fill to
// the next apart from the caller's; emptied when it holds more than
// kFillTableCache tables, so a resident loop keeps a bounded number.
DrMemo& fillTables() {
    static DrMemo tables;
    return tables;
}

}  // namespace

FillSolverScope::FillSolverScope()
    : callerMaster_(std::move(theTMaster)),
      callerDrMemo_(std::move(theDrMemo)),
      callerT_(theSettings.t),
      callerMode_(theSettings.spaceFillMode),
      callerDepth_(theSettings.spaceFillDepth) {
    theTMaster = TMaster();
    theDrMemo = std::move(fillTables());
    if (theDrMemo.size() > kFillTableCache) theDrMemo = DrMemo();
    theSettings.t.setComputeMode(kComputeDirect);
    theSettings.spaceFillMode = 0;
    theSettings.spaceFillDepth = 2;
}

FillSolverScope::~FillSolverScope() {
    theTMaster = std::move(callerMaster_);
    fillTables() = std::move(theDrMemo);
    theDrMemo = std::move(callerDrMemo_);
    theSettings.t = std::move(callerT_);
    theSettings.spaceFillMode = callerMode_;
    theSettings.spaceFillDepth = callerDepth_;
}

std::vector<uint8_t> safeSupportFlags(const G4EditDoc& doc) {
    const auto& blocks = doc.blocks;
    std::vector<uint8_t> flags(blocks.size(), 0);
    std::vector<size_t> order(blocks.size());
    std::iota(order.begin(), order.end(), size_t{0});
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return blocks[a].spc.y0 < blocks[b].spc.y0; });
    // A block that carries k ends where k starts, so it is visited before k:
    // the flags set so far are those of the visited supported blocks.
    const BlocksByZ byZ(blocks);
    for (size_t k : order) {
        const Cuboid& c = blocks[k].spc;
        bool ok = c.y0 == doc.space.y0;
        if (!ok) {
            int64_t area = 0;
            byZ.forEachNearZ(c, [&](uint32_t m) {
                if (flags[m] && blocks[m].spc.y1 == c.y0) area += footprintMeetArea(c, blocks[m].spc);
            });
            ok = area == int64_t{int32_t{c.x1} - c.x0} * (int32_t{c.z1} - c.z0);
        }
        flags[k] = ok ? 1 : 0;
    }
    return flags;
}

std::vector<Cuboid> fillFreeBoxes(const G4EditDoc& doc, int16_t level, const std::vector<uint8_t>& flags) {
    const Cuboid& space = doc.space;
    std::vector<int16_t> xs{space.x0, space.x1}, zs{space.z0, space.z1};
    for (const G4EditBlock& b : doc.blocks) {
        if (b.spc.y1 < level) continue;
        xs.push_back(b.spc.x0);
        xs.push_back(b.spc.x1);
        zs.push_back(b.spc.z0);
        zs.push_back(b.spc.z1);
    }
    xs = sortedUnique(std::move(xs));
    zs = sortedUnique(std::move(zs));
    if (xs.size() < 2 || zs.size() < 2) return {};
    const size_t nx = xs.size() - 1, nz = zs.size() - 1;
    std::vector<uint8_t> supported(nx * nz, level == space.y0 ? 1 : 0);
    std::vector<int16_t> ceiling(nx * nz, space.y1);
    for (size_t k = 0; k < doc.blocks.size(); ++k) {
        const Cuboid& c = doc.blocks[k].spc;
        if (c.y1 < level) continue;
        const auto [x0, x1] = cellSpan(xs, c.x0, c.x1);
        const auto [z0, z1] = cellSpan(zs, c.z0, c.z1);
        for (size_t row = z0; row < z1; ++row) {
            for (size_t col = x0; col < x1; ++col) {
                const size_t cell = row * nx + col;
                if (c.y1 == level) {
                    if (flags[k]) supported[cell] = 1;
                } else {
                    ceiling[cell] = std::min(ceiling[cell], std::max(level, c.y0));
                }
            }
        }
    }

    struct Run {
        size_t x0, x1;
        int16_t ceiling;
        size_t box;
    };
    std::vector<Cuboid> boxes;
    std::vector<Run> previous, current;
    for (size_t row = 0; row < nz; ++row) {
        current.clear();
        size_t col = 0;
        while (col < nx) {
            const size_t cell = row * nx + col;
            if (!supported[cell] || ceiling[cell] <= level) {
                ++col;
                continue;
            }
            size_t end = col + 1;
            while (end < nx && supported[row * nx + end] && ceiling[row * nx + end] == ceiling[cell]) ++end;
            Run run{col, end, ceiling[cell], 0};
            const auto match = std::find_if(previous.begin(), previous.end(), [&](const Run& p) {
                return p.x0 == run.x0 && p.x1 == run.x1 && p.ceiling == run.ceiling;
            });
            if (match != previous.end()) {
                run.box = match->box;
                boxes[run.box].z1 = zs[row + 1];
            } else {
                run.box = boxes.size();
                boxes.emplace_back(xs[col], zs[row], level, xs[end], zs[row + 1], run.ceiling);
            }
            current.push_back(run);
            col = end;
        }
        std::swap(previous, current);
    }
    return boxes;
}

G4FillResult g4FillSolve(const G4EditDoc& doc, Idx jt, int32_t limit) {
    G4EditCmd assess;
    const G4EditResult a = g4EditEvaluate(doc, assess);
    if (!a.error.empty()) return refusedWith(a, a.error.c_str());
    G4FillResult unchanged;
    static_cast<G4EditResult&>(unchanged) = a;
    if (a.status == kG4Refused) return unchanged;

    const Cuboid& space = doc.space;
    if (jt >= doc.types.size()) return refusedWith(a, "bad_type");
    if (space.x1 < 1 || space.z1 < 1 || space.y1 < 1) return refusedWith(a, "bad_space");
    const G4EditType& type = doc.types[jt];
    if (!type.hasSize()) return refusedWith(a, "bad_type");
    const int16_t dims[] = {space.x1, space.z1, space.y1, type.l, type.w, type.h};
    if (std::any_of(std::begin(dims), std::end(dims), [](int16_t v) { return v > 32000; }))
        return refusedWith(a, "dimension_limit");

    for (size_t k = 0; k < doc.blocks.size(); ++k) {
        const G4EditBlock& b = doc.blocks[k];
        if (!doc.types[b.jt].orients.has(b.orient)) {
            unchanged.violations.push_back(G4Violation{"orientation_not_allowed", static_cast<Idx>(k), kNoIdx, 1.0});
            unchanged.status = kG4Refused;
            return unchanged;
        }
    }
    if (limit <= 0 || !type.fitsIn(space)) return unchanged;
    const int64_t spaceVolume = int64_t{space.x1} * space.z1 * space.y1;
    if (spaceVolume / (int64_t{type.l} * type.w * type.h) > kG4FillNoLimit) return refusedWith(a, "count_limit");

    G4EditDoc d = doc;
    int32_t added = 0;
    {
        FillSolverScope scope;
        // The largest fills take a few seconds; past the budget the request
        // is answered as one that could not be assessed.
        TimeBudget budget(kG4FillBudgetMs);
        try {
            const uint32_t jtm = theTMaster.internSize(type.l, type.w, type.h, type.orients);
            theTMaster.at(jtm).buildQuants(space.size());
            bool sweepAdded = true;
            while (sweepAdded && added < limit) {
                sweepAdded = false;
                int16_t level = space.y0;
                std::vector<uint8_t> flags = safeSupportFlags(d);
                while (level < space.y1 && added < limit) {
                    for (const Cuboid& box : fillFreeBoxes(d, level, flags)) {
                        if (added >= limit) break;
                        checkTimeBudget();  // the budget bounds this loop too, not only the counts
                        if (!type.fitsIn(box)) continue;
                        for (const TBox& t : fillBox(box, jtm, limit - added)) {
                            G4EditBlock nb;
                            nb.spc = t.box;
                            nb.jt = jt;
                            nb.orient = t.placement.orientation;
                            nb.n = Xzy(t.placement.nx, t.placement.nz, t.placement.ny);
                            d.blocks.push_back(nb);
                            added += static_cast<int32_t>(t.unitCount());
                            sweepAdded = true;
                        }
                    }
                    flags = safeSupportFlags(d);
                    int16_t next = space.y1;
                    for (size_t k = 0; k < d.blocks.size(); ++k)
                        if (flags[k] && d.blocks[k].spc.y1 > level) next = std::min(next, d.blocks[k].spc.y1);
                    level = next;
                }
            }
        } catch (const G7SearchTimeLimitExpired&) {
            return refusedWith(a, "time_limit");
        }
    }

    const G4EditResult f = g4EditEvaluate(d, assess);
    const std::vector<uint8_t> flags = safeSupportFlags(d);
    bool valid = f.error.empty() && f.status != kG4Refused;
    for (size_t k = doc.blocks.size(); valid && k < d.blocks.size(); ++k)
        valid = flags[k] && type.orients.has(d.blocks[k].orient);
    if (!valid) return refusedWith(a, "fill_solver_invalid");
    G4FillResult r;
    static_cast<G4EditResult&>(r) = f;
    r.i_result = added > 0 ? static_cast<Idx>(doc.blocks.size()) : kNoIdx;
    r.added_count = added;
    return r;
}
