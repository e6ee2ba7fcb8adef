/*
 * Checks a JSON packing answer against the input line it answers. checkG4PackAnswer reads six
 * sizes and up to six options from the input, parses the answer, checks the echoed space, box and
 * upright flag, and turns each answer block into a CheckedBlock. checkBlocks then checks each
 * block's orientation, counts, unit and extent, and uses layout::check to test that the blocks lie
 * inside the space without overlapping. Up to kUnitsChecked boxes it also expands every block into
 * single boxes to check their orientations and total. Both functions return an empty string on
 * success and a message naming the first fault otherwise.
 */
#include "cli/g4/g4_answer_checker.h"

#include <nlohmann/json.hpp>
#include <sstream>

#include "core/orientation.h"
#include "support/layout_checker.h"
#include <vector>

namespace {

// Expanding into single boxes is worth it up to this many units; beyond,
// the blocks themselves are checked for room and overlap.
constexpr int64_t kUnitsChecked = 2000000;

}  // namespace

std::string checkBlocks(const std::array<int64_t, 3>& lo, const std::array<int64_t, 3>& hi, int64_t l, int64_t w,
                        int64_t h, bool upright, const std::vector<CheckedBlock>& blocks, int64_t* units) {
    // Orientation indices 0 to 5 pick a permutation of the box size; only 0 and 1 keep h as the
    // third, vertical, extent, which the upright check below relies on.
    const std::array<std::array<int64_t, 3>, 6> sizes = {
        {{l, w, h}, {w, l, h}, {l, h, w}, {h, l, w}, {w, h, l}, {h, w, l}}};
    std::vector<Cuboid> filled;
    std::vector<layout::Box> boxes;
    int64_t total = 0;
    for (size_t index = 0; index < blocks.size(); ++index) {
        const CheckedBlock& bl = blocks[index];
        const std::string at = "block " + std::to_string(index) + ": ";
        if (bl.orient < 0 || bl.orient > 5) return at + "orientation out of range";
        const auto& size = sizes[static_cast<size_t>(bl.orient)];
        // A zero count on any axis makes the block empty.
        const int64_t k = bl.n[0] * bl.n[1] * bl.n[2];
        for (size_t i = 0; i < 3; ++i) {
            if (bl.box[i + 3] < bl.box[i]) return at + "inverted box";
            if (bl.n[i] < 0) return at + "negative count";
            // The unit is checked only for non-empty blocks, so an empty block may carry any unit.
            if (k > 0 && bl.unit[i] != size[i]) return at + "unit is not the oriented box size";
        }
        // Empty blocks are not added to filled, so the index into filled below must skip the same
        // blocks.
        if (k == 0) continue;  // holds no box and takes no room
        const Cuboid c(static_cast<int>(bl.box[0]), static_cast<int>(bl.box[1]), static_cast<int>(bl.box[2]),
                       static_cast<int>(bl.box[3]), static_cast<int>(bl.box[4]), static_cast<int>(bl.box[5]));
        // The extent must equal count times unit on each axis; for example, n {2,3,1} with size
        // {10,20,30} must span 20 x 60 x 30.
        if (c.size() != Xzy(static_cast<int>(bl.n[0] * size[0]), static_cast<int>(bl.n[1] * size[1]),
                            static_cast<int>(bl.n[2] * size[2])))
            return at + "extent is not its count of oriented boxes";
        filled.push_back(c);
        total += k;
    }
    const Cuboid space(static_cast<int>(lo[0]), static_cast<int>(lo[1]), static_cast<int>(lo[2]),
                       static_cast<int>(hi[0]), static_cast<int>(hi[1]), static_cast<int>(hi[2]));
    // The blocks: inside the space and apart.
    testing::AssertionResult asBlocks = layout::check(layout::Expectation{space, {}, -1}, filled);
    if (!asBlocks) return asBlocks.message();
    // Their boxes: each an allowed orientation of the size, adding up.
    if (total <= kUnitsChecked) {
        std::vector<layout::Box> units;
        // f steps through filled only for non-empty blocks, keeping it aligned with the blocks
        // skipped above.
        for (size_t i = 0, f = 0; i < blocks.size(); ++i) {
            const CheckedBlock& bl = blocks[i];
            if (bl.n[0] * bl.n[1] * bl.n[2] == 0) continue;
            const Xzy counts(static_cast<int>(bl.n[0]), static_cast<int>(bl.n[1]), static_cast<int>(bl.n[2]));
            for (const Cuboid& u : layout::unitsOfBlock(filled[f++], counts)) units.push_back({u, 0, bl.orient});
        }
        // The expected kind allows the orientations that orientSetFor gives for the upright flag,
        // and it requires exactly total boxes.
        const layout::Kind kind{Xzy(static_cast<int>(l), static_cast<int>(w), static_cast<int>(h)),
                                orientSetFor(upright), total};
        testing::AssertionResult asUnits = layout::check(layout::Expectation{space, {kind}, total}, units);
        if (!asUnits) return asUnits.message();
    } else if (upright) {
        for (const CheckedBlock& bl : blocks)
            if (bl.orient > 1) return "lying orientation for an upright-only box";
    }
    // units is written only when every check passed.
    if (units) *units = total;
    return {};
}

std::string checkG4PackAnswer(const std::string& inputLine, const std::string& answerLine) {
    std::istringstream in(inputLine);
    int64_t a, b, c, l, w, h;
    if (!(in >> a >> b >> c >> l >> w >> h)) return "input line lacks six sizes";
    // Missing options keep these defaults, and reading stops at the first missing or non-numeric
    // value; count 0 means no count was requested.
    int64_t opt[6] = {0, 1, 1, 0, 0, 0};
    for (int64_t& v : opt)
        if (!(in >> v)) break;
    const int64_t count = opt[0];
    const bool upright = opt[4] == 1;

    nlohmann::json j;
    try {
        j = nlohmann::json::parse(answerLine);
    } catch (const std::exception& e) {
        return std::string("answer is not JSON: ") + e.what();
    }
    if (j.contains("error")) return "answer is an error line";
    const int64_t maxCount = j.at("max_count"), loaded = j.at("loaded_count");
    // The answer lists the space as b, a, c; for the input "10 20 30 ...", the space must be [20,
    // 10, 30].
    if (j.at("space") != nlohmann::json::array({b, a, c})) return "space echoed wrongly";
    if (j.at("box") != nlohmann::json::array({l, w, h})) return "box echoed wrongly";
    if (j.at("upright_only") != upright) return "upright_only echoed wrongly";

    std::vector<CheckedBlock> blocks;
    for (const auto& blk : j.at("blocks")) {
        // Inside this loop, b names the block and hides the space size b, which is used again
        // after the loop.
        CheckedBlock b;
        for (size_t i = 0; i < 6; ++i) b.box[i] = blk.at("spc").at(i);
        b.orient = blk.at("orient");
        for (size_t i = 0; i < 3; ++i) {
            b.unit[i] = blk.at("unit").at(i);
            b.n[i] = blk.at("n").at(i);
        }
        blocks.push_back(b);
    }
    int64_t units = 0;
    // The space runs from the origin to {b, a, c}, matching the echoed order.
    const std::string fault = checkBlocks({0, 0, 0}, {b, a, c}, l, w, h, upright, blocks, &units);
    if (!fault.empty()) return fault;
    if (units != loaded) return "units " + std::to_string(units) + " differ from loaded_count " + std::to_string(loaded);
    if (loaded > maxCount) return "loaded_count above max_count";
    // If maxCount is 12, a count of 5 requires 5 loaded, while a count of 0 or 20 requires all 12.
    if (count > 0 && count < maxCount && loaded != count) return "loaded_count differs from the requested count";
    if ((count <= 0 || count >= maxCount) && loaded != maxCount) return "loaded_count differs from max_count";
    return {};
}
