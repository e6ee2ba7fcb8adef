/*
 * Checks whether a saved floor plan can be rebuilt by the row planner's placement rules.
 * qualifyRun reads the floor-level blocks of the plan JSON and refuses overlaps. It merges
 * neighbouring blocks of one D, orientation and band into rows, checks each row against its D's
 * row extent, and splits the rows into a nose sequence and a door sequence. QualSearch then runs a
 * depth-first search over each sequence from its starting profile. writeQualificationReport runs
 * this on the container length and again on the plan's own depth, and saves both results as one
 * JSON report.
 */
#include "solver/rows/floor_plan_qualification.h"

#include <algorithm>
#include <fstream>
#include <stdexcept>
#include <string>
#include <system_error>

#include "masters/ctr_spec_master.h"
#include "solver/stacks/d_master.h"
#include "workbook/zip/atomic_save.h"

using nlohmann::json;

namespace {

// The container type a plan names; an index outside the master is refused.
const CtrSpec* specAt(int32_t j) {
    if (j < 0 || static_cast<uint32_t>(j) >= theCtrSpecMaster.specs.size())
        throw std::out_of_range("invalid vector subscript");
    return &theCtrSpecMaster.at(j);
}

// The row extent of (jd, orient, n), or false when no D row has that shape.
bool rowExtentOf(const QualRow& row, RowExtent& out) {
    // The bounds are checked before the DV is built, so an unknown jd or bad orientation or count
    // gives false instead of the constructor's exception.
    if (row.jd < 0 || static_cast<uint64_t>(row.jd) >= theDMaster.count()) return false;
    if (row.orient < 0 || row.orient > 1 || row.n < 1 || row.n > kMaxRowCount) return false;
    out = dvRowExtent(DV(static_cast<uint32_t>(row.jd), static_cast<uint8_t>(row.orient), row.n));
    return true;
}

// Replaces the report file with the text (a temporary sibling synced and
// renamed over it), so a failed write keeps the former report whole. The
// report's folder must already stand; a folder, a device or a pipe at the
// path is never written into.
void saveQualificationReport(const std::filesystem::path& reportPath, const std::string& text) {
    // Passing an error code makes is_directory answer false instead of throwing when the folder
    // cannot be examined.
    std::error_code ec;
    const std::filesystem::path folder = reportPath.parent_path();
    WStr error;
    if ((!folder.empty() && !std::filesystem::is_directory(folder, ec)) ||
        !saveFileAtomic(reportPath, text.data(), text.size(), error))
        throw std::runtime_error("Could not write qualification report: " + reportPath.string());
}

bool blocksOverlap(const json& a, const json& b) {
    // The comparisons are strict, so blocks that only share an edge do not overlap.
    return a.at("x0").get<int16_t>() < b.at("x1").get<int16_t>() &&
           b.at("x0").get<int16_t>() < a.at("x1").get<int16_t>() &&
           a.at("z0").get<int16_t>() < b.at("z1").get<int16_t>() &&
           b.at("z0").get<int16_t>() < a.at("z1").get<int16_t>();
}

bool xOverlap(const QualRow& a, const QualRow& b) { return a.x0 < b.x1 && b.x0 < a.x1; }

}  // namespace

json QualRow::toJson() const {
    return json{{"x0", x0}, {"z0", z0}, {"x1", x1}, {"z1", z1}, {"jd", jd}, {"orient", orient},
                {"n", n},   {"iibs", iibs}, {"iSections", iSections}};
}

// Orders search states by used flags first, then the profile's bands, then the frame, so the
// visited set can hold them.
bool QualSearch::KeyLess::operator()(const StateKey& a, const StateKey& b) const {
    const auto& [ua, pa, fa] = a;
    const auto& [ub, pb, fb] = b;
    if (ua != ub) return ua < ub;
    const auto ta = std::tie(pa.w0, pa.d0, pa.w1, pa.d1, pa.w2, pa.d2, fa);
    const auto tb = std::tie(pb.w0, pb.d0, pb.w1, pb.d1, pb.w2, pb.d2, fb);
    return ta < tb;
}

QualSearch::QualSearch(const std::vector<QualRow>& rows, const LkNFloor& floor)
    : rows_(rows), floor_(floor), used_(rows.size(), false) {}

bool QualSearch::visit(const Profile& profile, uint8_t frame, size_t depth) {
    // Every row has been placed, so the search succeeds.
    if (depth == rows_.size()) return true;
    // A state seen before did not lead to a full placement (a success ends the search), so it is
    // not explored again.
    if (!visited_.insert(StateKey{used_, profile, frame}).second) return false;
    nodes += 1;
    // Once the node cap is passed, capped stays set, and each caller stops trying sibling rows.
    if (nodes > kQualNodeCap) {
        capped = true;
        return false;
    }
    struct Candidate {
        size_t row;
        RowPlacement placement;
    };
    struct Loss {
        size_t row;
        const char* reason;
        int16_t computed = 0;
        int16_t saved = 0;
    };
    std::vector<Candidate> candidates;
    std::vector<Loss> losses;
    for (size_t j = 0; j < rows_.size(); ++j) {
        if (used_[j]) continue;
        const QualRow& row = rows_[j];
        // In frame 1 the floor is mirrored, so the row's left edge is measured from the far side:
        // with W 2350 and x1 1200, x is 1150.
        const int16_t x = frame == 1 ? static_cast<int16_t>(floor_.W - row.x1) : row.x0;
        RowAnchor anchors[kMaxRowAnchors];
        const int n = rowAnchors(profile, row.extent, floor_, anchors);
        // A row qualifies only if its saved x is exactly one of the anchors the current profile
        // offers.
        const RowAnchor* hit = std::find_if(anchors, anchors + n, [&](const RowAnchor& a) { return a.x == x; });
        if (hit == anchors + n) {
            losses.push_back(Loss{j, "notAnAnchor"});
            continue;
        }
        RowPlacement placement;
        if (!profileAccepts(profile, row.extent, hit->x, floor_, placement)) {
            losses.push_back(Loss{j, "rejected"});
            continue;
        }
        // The saved rest is z0, or L - z1 when placing from the door: L 12000 and z1 11400 give
        // 600. It must equal the rest the profile computes.
        const int16_t saved = floor_.doorFirst ? static_cast<int16_t>(floor_.L - row.z1) : row.z0;
        if (saved != placement.rest) {
            losses.push_back(Loss{j, "restDiffers", placement.rest, saved});
            continue;
        }
        candidates.push_back(Candidate{j, placement});
    }
    // Losses are kept only for the deepest dead end so far; strict > keeps the first dead end
    // found at that depth.
    if (candidates.empty()) {
        if (static_cast<int64_t>(depth) > deepest_) {
            deepest_ = static_cast<int64_t>(depth);
            lost = json::array();
            for (const Loss& l : losses) {
                json entry = rows_[l.row].toJson();
                entry["reason"] = l.reason;
                if (std::string(l.reason) == "restDiffers") {
                    entry["restComputed"] = l.computed;
                    entry["restSaved"] = l.saved;
                }
                lost.push_back(std::move(entry));
            }
        }
        return false;
    }
    // Rows reaching farthest into the floor are tried first, with ties broken by smaller x0;
    // stable_sort keeps row order for full ties.
    auto farEnd = [&](const Candidate& c) {
        const QualRow& r = rows_[c.row];
        return floor_.doorFirst ? floor_.L - r.z0 : int{r.z1};
    };
    std::stable_sort(candidates.begin(), candidates.end(), [&](const Candidate& a, const Candidate& b) {
        const int fa = farEnd(a);
        const int fb = farEnd(b);
        if (fa != fb) return fa > fb;
        return rows_[a.row].x0 < rows_[b.row].x0;
    });
    for (const Candidate& c : candidates) {
        used_[c.row] = true;
        // The frame toggles whenever the placement flips the profile.
        const bool r = visit(c.placement.child, static_cast<uint8_t>(frame ^ c.placement.flipped), depth + 1);
        // The flag is cleared after the call so each sibling branch starts from the same used set.
        used_[c.row] = false;
        if (r) return true;
        if (capped) return false;
    }
    return false;
}

ProfileKey readNoseSection(const json& value, int16_t W) {
    // A null section starts from a default key, the empty floor.
    if (value.is_null()) return ProfileKey{};
    const int16_t pw = value.at("protrudeW").get<int16_t>();
    const int16_t pz = value.at("protrudeZ").get<int16_t>();
    const int16_t dw = value.at("dentW").get<int16_t>();
    const int16_t dz = value.at("dentZ").get<int16_t>();
    const bool dentAtRight = value.at("qDentAtRight").get<bool>();
    BandList bands;
    bands.add(pw, pz);
    bands.add(dw, dz);
    // The protruding band comes before the dent unless the dent is at the right, in which case the
    // first two bands swap.
    if (dentAtRight) {
        std::swap(bands.width[0], bands.width[1]);
        std::swap(bands.depth[0], bands.depth[1]);
    }
    // The rest of the width becomes a zero-depth band: W 2350, pw 1200 and dw 600 leave 550.
    if (pw + dw < W) bands.add(static_cast<int16_t>(W - pw - dw), 0);
    return mergeProfile(bands);
}

json qualifyReach(const std::vector<QualRow>& rows, const ProfileKey& start, const LkNFloor& floor) {
    QualSearch search(rows, floor);
    const bool found = search.visit(start.profile, start.flipped, 0);
    const char* verdict = found ? "reachable" : search.capped ? "capped" : "unreachable";
    // Lost describes dead ends, so it is emptied when a full placement is found.
    if (found) search.lost = json::array();
    return json{{"verdict", verdict},
                {"nodes", search.nodes},
                {"nRows", rows.size()},
                {"lost", search.lost}};
}

void splitNoseDoorRows(std::vector<QualRow> rows, int16_t planDepth, std::vector<QualRow>& nose,
                       std::vector<QualRow>& door) {
    nose.clear();
    door.clear();
    // Sorting by z0 then x0 makes the nose pass take the nearest, leftmost rows first.
    std::stable_sort(rows.begin(), rows.end(), [](const QualRow& a, const QualRow& b) {
        if (a.z0 != b.z0) return a.z0 < b.z0;
        return a.x0 < b.x0;
    });
    while (!rows.empty()) {
        size_t pick = rows.size();
        // A nose row must start exactly on top of the nose rows it overlaps in x, or at z 0 when
        // it overlaps none.
        for (size_t i = 0; i < rows.size() && pick == rows.size(); ++i) {
            int top = 0;
            for (const QualRow& q : nose)
                if (xOverlap(q, rows[i])) top = std::max(top, int{q.z1});
            if (rows[i].z0 == top) pick = i;
        }
        if (pick < rows.size()) {
            nose.push_back(rows[pick]);
            rows.erase(rows.begin() + static_cast<std::ptrdiff_t>(pick));
            continue;
        }
        for (size_t i = 0; i < rows.size(); ++i) {
            int top = 0;
            for (const QualRow& q : door)
                if (xOverlap(q, rows[i])) top = std::max(top, planDepth - q.z0);
            // A door row must end exactly against the door rows it overlaps, measured back from
            // planDepth; among those, the deepest z1 wins, then the smaller x0.
            if (planDepth - rows[i].z1 != top) continue;
            if (pick == rows.size() || rows[i].z1 > rows[pick].z1 ||
                (rows[i].z1 == rows[pick].z1 && rows[i].x0 < rows[pick].x0))
                pick = i;
        }
        if (pick < rows.size()) {
            door.push_back(rows[pick]);
        } else {
            // If no row fits either stack, the first remaining row is forced onto the nose side,
            // so every pass removes one row.
            pick = 0;
            nose.push_back(rows[pick]);
        }
        rows.erase(rows.begin() + static_cast<std::ptrdiff_t>(pick));
    }
}

bool qualifyRun(const json& plan, bool planExtents, json& out) {
    const json& spec = plan.at("ctrSpec");
    const int16_t W = spec.at("lx").get<int16_t>();
    const int16_t clearance = spec.at("xClearanceReq").get<int16_t>();
    std::vector<const json*> blocks;
    int16_t D = 0;
    for (const json& b : plan.at("bas")) {
        // Only blocks standing on the floor (y0 0) with positive width and depth count; D becomes
        // their greatest z1.
        if (b.at("y0").get<int16_t>() != 0) continue;
        if (b.at("x1").get<int16_t>() <= b.at("x0").get<int16_t>()) continue;
        if (b.at("z1").get<int16_t>() <= b.at("z0").get<int16_t>()) continue;
        blocks.push_back(&b);
        D = std::max(D, b.at("z1").get<int16_t>());
    }
    const int16_t L = planExtents ? D : spec.at("lz").get<int16_t>();
    out = json::object();
    out["floor"] = json{{"kind", planExtents ? "planExtents" : "container"}, {"lx", W}, {"lz", L}};
    for (size_t i = 0; i < blocks.size(); ++i)
        for (size_t j = i + 1; j < blocks.size(); ++j)
            if (blocksOverlap(*blocks[i], *blocks[j])) {
                out["verdict"] = "overlap";
                out["blocks"] = json::array({*blocks[i], *blocks[j]});
                return false;
            }
    // The key z0, z1, jd, orient, x0 puts blocks of one row next to each other in x order, ready
    // for merging.
    std::stable_sort(blocks.begin(), blocks.end(), [](const json* a, const json* b) {
        auto key = [](const json* v) {
            return std::make_tuple(v->at("z0").get<int16_t>(), v->at("z1").get<int16_t>(), v->at("jd").get<int>(),
                                   v->at("orient").get<int>(), v->at("x0").get<int16_t>());
        };
        return key(a) < key(b);
    });
    std::vector<QualRow> rows;
    for (const json* b : blocks) {
        const int16_t x0 = b->at("x0").get<int16_t>();
        const int16_t z0 = b->at("z0").get<int16_t>();
        const int16_t x1 = b->at("x1").get<int16_t>();
        const int16_t z1 = b->at("z1").get<int16_t>();
        const int jd = b->at("jd").get<int>();
        const int orient = b->at("orient").get<int>();
        QualRow* last = rows.empty() ? nullptr : &rows.back();
        const int gap = last == nullptr ? -1 : x0 - last->x1;
        if (last != nullptr && last->z0 == z0 && last->z1 == z1 && last->jd == jd && last->orient == orient &&
            gap >= 0 && gap <= clearance + 10) {
            last->x1 = x1;
            last->n += 1;
        } else {
            QualRow row;
            row.x0 = x0;
            row.z0 = z0;
            row.x1 = x1;
            row.z1 = z1;
            row.jd = jd;
            row.orient = orient;
            row.n = 1;
            rows.push_back(std::move(row));
            last = &rows.back();
        }
        last->iibs.push_back(b->at("iib"));
        last->iSections.push_back(b->at("iSections"));
    }
    for (QualRow& row : rows) {
        // A merged row must measure exactly what dvRowExtent gives for its jd, orientation and
        // count.
        if (!rowExtentOf(row, row.extent) || row.extent.rowWidth != row.x1 - row.x0 ||
            row.extent.rowDepth != row.z1 - row.z0) {
            out["verdict"] = "rowGeometry";
            out["row"] = row.toJson();
            return false;
        }
    }
    std::vector<QualRow> noseRows;
    std::vector<QualRow> doorRows;
    // The split always uses the plan depth D, even in the run whose floor length L is the
    // container's lz.
    splitNoseDoorRows(rows, D, noseRows, doorRows);
    LkNFloor floor{W, L, clearance, specAt(spec.at("jCtrSpec").get<int32_t>()), 0};
    out["nose"] = qualifyReach(noseRows, readNoseSection(plan.at("noseSection"), W), floor);
    // The door run measures rests from L (doorFirst) and starts from the empty floor.
    floor.doorFirst = 1;
    out["door"] = qualifyReach(doorRows, ProfileKey{}, floor);
    // A run passes only if both sides are reachable; the earlier refusals set a text verdict and
    // return false instead.
    const bool result = out["nose"]["verdict"] == "reachable" && out["door"]["verdict"] == "reachable";
    out["verdict"] = result;
    return result;
}

bool writeQualificationReport(const std::filesystem::path& dumpPath, const std::filesystem::path& reportPath) {
    std::ifstream in(dumpPath, std::ios::binary);
    if (!in) throw std::runtime_error("Could not read floor-plan JSON: " + dumpPath.string());
    // With exceptions allowed, a parse error throws; comments are not accepted.
    const json plan = json::parse(in, nullptr, true, false);
    json a;
    json b;
    // Each run fills its own object and its return value is ignored, so the report is written
    // whatever the verdicts.
    qualifyRun(plan, false, a);
    qualifyRun(plan, true, b);
    json report = json::object();
    report["schemaVersion"] = 1;
    report["file"] = plan.at("file");
    report["account"] = plan.at("account");
    report["dump"] = dumpPath.string();
    report["runs"] = json::array({a, b});
    // The report is indented by two spaces with non-ASCII characters escaped, and ends with a
    // newline.
    saveQualificationReport(reportPath, report.dump(2, ' ', true) + "\n");
    return true;
}
