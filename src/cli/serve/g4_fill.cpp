// The fill solver: the free room of an exact layout, level by level from the
// floor up and only on surfaces carried all the way down, filled with cartons
// of one type by the single-type space fill.
#include <algorithm>
#include <numeric>
#include <set>
#include <utility>

#include "cli/serve/g4_queries.h"
#include "core/time_budget.h"
#include "solver/recipes/single_type_fill.h"
#include "solver/recipes/space_fill.h"

namespace {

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
    // The counts the fill searched are cached per thread; a resident loop
    // would otherwise keep up to the cache's limit from request to request.
    clearCountMemo();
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
        pollTimeBudget();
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

// The free boxes are the runs of a grid whose lines are the space's walls
// and the edges of every block that reaches the level. The grid is never
// made: its rows are swept in ascending z with the blocks that cover the
// current row, and a row's runs are found from those blocks' edges alone (a
// run joins cells of equal support and ceiling, so only the edges where
// these change can end one). Memory is linear in the blocks, and a row that
// covers the same blocks as the one before it extends the same boxes.
std::vector<Cuboid> fillFreeBoxes(const G4EditDoc& doc, int16_t level, const std::vector<uint8_t>& flags) {
    const Cuboid& space = doc.space;
    std::vector<int16_t> xs{space.x0, space.x1}, zs{space.z0, space.z1};
    std::vector<uint32_t> reaching;  // the blocks whose y1 is at or above the level
    for (size_t k = 0; k < doc.blocks.size(); ++k) {
        const Cuboid& c = doc.blocks[k].spc;
        if (c.y1 < level) continue;
        reaching.push_back(static_cast<uint32_t>(k));
        xs.push_back(c.x0);
        xs.push_back(c.x1);
        zs.push_back(c.z0);
        zs.push_back(c.z1);
    }
    xs = sortedUnique(std::move(xs));
    zs = sortedUnique(std::move(zs));
    if (xs.size() < 2 || zs.size() < 2) return {};
    const size_t nz = zs.size() - 1;
    const bool floorLevel = level == space.y0;
    auto rowOf = [&](int16_t z) { return static_cast<size_t>(std::lower_bound(zs.begin(), zs.end(), z) - zs.begin()); };

    // What a block does to the cells it covers at this level: carry (its top
    // is the level and it is supported), lower the ceiling to its y0 (or the
    // level), or nothing. Blocks that do nothing or cover no cell drop out.
    struct Cover {
        int16_t x0, x1;
        size_t row0, row1;  // the rows [row0, row1) it covers
        bool carries;
        int16_t ceiling;
    };
    std::vector<Cover> covers;
    for (uint32_t k : reaching) {
        const Cuboid& c = doc.blocks[k].spc;
        if (c.x0 >= c.x1 || c.z0 >= c.z1) continue;
        Cover cv{c.x0, c.x1, rowOf(c.z0), rowOf(c.z1), false, space.y1};
        if (c.y1 == level) {
            if (!flags[k]) continue;
            cv.carries = true;
        } else {
            cv.ceiling = std::max(level, c.y0);
        }
        covers.push_back(cv);
    }
    std::vector<uint32_t> byStart(covers.size());
    std::iota(byStart.begin(), byStart.end(), 0u);
    std::stable_sort(byStart.begin(), byStart.end(),
                     [&](uint32_t a, uint32_t b) { return covers[a].row0 < covers[b].row0; });

    struct Run {
        int16_t x0, x1;
        int16_t ceiling;
        size_t box;
    };
    struct Edge {
        int16_t x;
        bool opens;
        uint32_t cover;
    };
    std::vector<Cuboid> boxes;
    std::vector<Run> previous, current;
    std::vector<uint32_t> active;
    std::vector<Edge> edges;
    std::multiset<int16_t> ceilings;
    size_t nextStart = 0;
    bool first = true;
    for (size_t row = 0; row < nz; ++row) {
        pollTimeBudget();
        bool changed = first;
        first = false;
        const size_t before = active.size();
        std::erase_if(active, [&](uint32_t a) { return covers[a].row1 <= row; });
        changed = changed || active.size() != before;
        for (; nextStart < byStart.size() && covers[byStart[nextStart]].row0 <= row; ++nextStart) {
            active.push_back(byStart[nextStart]);
            changed = true;
        }
        if (!changed) {
            // The same cells as the row before: its boxes grow by this row.
            for (const Run& run : previous) boxes[run.box].z1 = zs[row + 1];
            continue;
        }

        edges.clear();
        for (uint32_t a : active) {
            edges.push_back(Edge{covers[a].x0, true, a});
            edges.push_back(Edge{covers[a].x1, false, a});
        }
        std::sort(edges.begin(), edges.end(), [](const Edge& a, const Edge& b) { return a.x < b.x; });
        ceilings.clear();
        int carriers = 0;
        current.clear();
        // Appends the stretch [x0, x1) of the row with the present state.
        auto stretch = [&](int16_t x0, int16_t x1) {
            if (x0 >= x1) return;
            const bool supported = floorLevel || carriers > 0;
            const int16_t ceiling = ceilings.empty() ? space.y1 : std::min(space.y1, *ceilings.begin());
            if (!supported || ceiling <= level) return;
            if (!current.empty() && current.back().x1 == x0 && current.back().ceiling == ceiling) {
                current.back().x1 = x1;
            } else {
                current.push_back(Run{x0, x1, ceiling, 0});
            }
        };
        int16_t x = xs.front();
        for (size_t e = 0; e < edges.size();) {
            stretch(x, edges[e].x);
            x = edges[e].x;
            for (; e < edges.size() && edges[e].x == x; ++e) {
                const Cover& cv = covers[edges[e].cover];
                if (cv.carries) {
                    carriers += edges[e].opens ? 1 : -1;
                } else if (edges[e].opens) {
                    ceilings.insert(cv.ceiling);
                } else {
                    ceilings.erase(ceilings.find(cv.ceiling));
                }
            }
        }
        stretch(x, xs.back());

        // The runs of a row are disjoint and in ascending x.
        for (Run& run : current) {
            const auto match = std::lower_bound(previous.begin(), previous.end(), run.x0,
                                                [](const Run& p, int16_t x0) { return p.x0 < x0; });
            if (match != previous.end() && match->x0 == run.x0 && match->x1 == run.x1 &&
                match->ceiling == run.ceiling) {
                run.box = match->box;
                boxes[run.box].z1 = zs[row + 1];
            } else {
                run.box = boxes.size();
                boxes.emplace_back(run.x0, zs[row], level, run.x1, zs[row + 1], run.ceiling);
            }
        }
        std::swap(previous, current);
    }
    return boxes;
}

namespace {

G4FillResult fillSolve(const G4EditDoc& doc, Idx jt, int32_t limit) {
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
        const uint32_t jtm = theTMaster.internSize(type.l, type.w, type.h, type.orients);
        theTMaster.at(jtm).buildQuants(space.size());
        bool sweepAdded = true;
        while (sweepAdded && added < limit) {
            sweepAdded = false;
            int16_t level = space.y0;
            std::vector<uint8_t> flags = safeSupportFlags(d);
            while (level < space.y1 && added < limit) {
                checkTimeBudget();
                for (const Cuboid& box : fillFreeBoxes(d, level, flags)) {
                    if (added >= limit) break;
                    pollTimeBudget();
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

}  // namespace

G4FillResult g4FillSolve(const G4EditDoc& doc, Idx jt, int32_t limit) {
    // The budget governs the whole fill, its assessments and its level scans
    // as well as the space fills, so that no part of it runs on unchecked.
    TimeBudget budget(kG4FillBudgetMs);
    try {
        return fillSolve(doc, jt, limit);
    } catch (const G7SearchTimeLimitExpired&) {
        G4FillResult r;
        r.status = kG4Refused;
        r.doc = doc;
        r.error = "time_limit";
        return r;
    }
}
