#pragma once
// Qualification of a saved floor plan: the plan qualifies when the row
// planner could have produced it, that is when its floor blocks group into
// rows of exact D geometry, and those rows can be placed one after another by
// the planner's own placement rule, from the nose section's border towards
// the door and from the door towards the nose. The check reads the floor-plan
// JSON of the floor-plan dump, runs twice (on the container's length, and on
// the plan's own depth) and writes a JSON report that names, for a plan that
// does not qualify, the overlapping blocks, the mis-shaped row, or the rows
// that could not be placed and why.
#include <cstdint>
#include <filesystem>
#include <set>
#include <tuple>
#include <vector>

#include <nlohmann/json.hpp>

#include "solver/rows/profile.h"
#include "solver/rows/row_anchors.h"

// One planner row rebuilt from the plan's floor blocks.
struct QualRow {
    int16_t x0 = 0;
    int16_t z0 = 0;
    int16_t x1 = 0;
    int16_t z1 = 0;
    int32_t jd = 0;
    int32_t orient = 0;
    int32_t n = 0;
    nlohmann::json iibs = nlohmann::json::array();
    nlohmann::json iSections = nlohmann::json::array();
    RowExtent extent;

    nlohmann::json toJson() const;
};

inline constexpr int64_t kQualNodeCap = 40000;

// One reachability search over the rows.
class QualSearch {
public:
    QualSearch(const std::vector<QualRow>& rows, const LkNFloor& floor);

    // Depth-first: true when every row can be placed from this state.
    bool visit(const Profile& profile, uint8_t frame, size_t depth);

    int64_t nodes = 0;
    bool capped = false;
    nlohmann::json lost = nlohmann::json::array();

private:
    using StateKey = std::tuple<std::vector<bool>, Profile, uint8_t>;
    struct KeyLess {
        bool operator()(const StateKey& a, const StateKey& b) const;
    };

    const std::vector<QualRow>& rows_;
    LkNFloor floor_;
    std::vector<bool> used_;
    std::set<StateKey, KeyLess> visited_;
    int64_t deepest_ = -1;
};

// The start border of the nose search: null gives the empty floor.
ProfileKey readNoseSection(const nlohmann::json& value, int16_t W);
// {"verdict", "nodes", "nRows", "lost"} of one search.
nlohmann::json qualifyReach(const std::vector<QualRow>& rows, const ProfileKey& start, const LkNFloor& floor);
// Rows grown from the nose (each resting on the rows already picked) and
// rows grown from the door of a plan depth.
void splitNoseDoorRows(std::vector<QualRow> rows, int16_t planDepth, std::vector<QualRow>& nose,
                       std::vector<QualRow>& door);
// One run on the container's length (planExtents false) or the plan's own
// depth; out receives the run object. Missing or mistyped keys raise the
// JSON library's errors.
bool qualifyRun(const nlohmann::json& plan, bool planExtents, nlohmann::json& out);
// Reads the plan, runs both runs and writes the report: true once it is
// written. The report replaces the file atomically (a temporary sibling,
// synced and renamed over it). Throws std::runtime_error "Could not read
// floor-plan JSON: " + dump path when the plan cannot be read, and "Could not
// write qualification report: " + report path when the report's folder does
// not stand, a folder, a device or a pipe stands at the path, or the write,
// sync or rename fails; the former report is then kept byte for byte and no
// temporary file is left.
bool writeQualificationReport(const std::filesystem::path& dumpPath, const std::filesystem::path& reportPath);
