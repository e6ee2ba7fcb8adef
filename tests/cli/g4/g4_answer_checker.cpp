#include "cli/g4/g4_answer_checker.h"

#include <array>
#include <nlohmann/json.hpp>
#include <sstream>
#include <vector>

namespace {

bool overlap(const std::array<int64_t, 6>& a, const std::array<int64_t, 6>& b) {
    for (size_t i = 0; i < 3; ++i)
        if (!(a[i] < b[i + 3] && b[i] < a[i + 3])) return false;
    return true;
}

}  // namespace

std::string checkBlocks(const std::array<int64_t, 3>& lo, const std::array<int64_t, 3>& hi, int64_t l, int64_t w,
                        int64_t h, bool upright, const std::vector<CheckedBlock>& blocks, int64_t* units) {
    const std::array<std::array<int64_t, 3>, 6> sizes = {
        {{l, w, h}, {w, l, h}, {l, h, w}, {h, l, w}, {w, h, l}, {h, w, l}}};
    std::vector<std::array<int64_t, 6>> taken;
    int64_t total = 0;
    for (size_t index = 0; index < blocks.size(); ++index) {
        const CheckedBlock& bl = blocks[index];
        const std::string at = "block " + std::to_string(index) + ": ";
        if (bl.orient < 0 || bl.orient > 5) return at + "orientation out of range";
        if (upright && bl.orient > 1) return at + "lying orientation for an upright-only box";
        const auto& size = sizes[static_cast<size_t>(bl.orient)];
        const int64_t k = bl.n[0] * bl.n[1] * bl.n[2];
        for (size_t i = 0; i < 3; ++i) {
            const int64_t ext = bl.box[i + 3] - bl.box[i];
            if (ext < 0) return at + "inverted box";
            if (bl.n[i] < 0) return at + "negative count";
            if (k > 0 && ext != bl.n[i] * size[i]) return at + "extent is not its count of oriented boxes";
            if (k > 0 && bl.unit[i] != size[i]) return at + "unit is not the oriented box size";
        }
        if (k == 0) continue;  // holds no box and takes no room
        for (size_t i = 0; i < 3; ++i)
            if (bl.box[i] < lo[i] || bl.box[i + 3] > hi[i]) return at + "outside the space";
        for (const auto& other : taken)
            if (overlap(other, bl.box)) return at + "overlaps an earlier block";
        taken.push_back(bl.box);
        total += k;
    }
    if (units) *units = total;
    return {};
}

std::string checkG4PackAnswer(const std::string& inputLine, const std::string& answerLine) {
    std::istringstream in(inputLine);
    int64_t a, b, c, l, w, h;
    if (!(in >> a >> b >> c >> l >> w >> h)) return "input line lacks six sizes";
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
    if (j.at("space") != nlohmann::json::array({b, a, c})) return "space echoed wrongly";
    if (j.at("box") != nlohmann::json::array({l, w, h})) return "box echoed wrongly";
    if (j.at("upright_only") != upright) return "upright_only echoed wrongly";

    std::vector<CheckedBlock> blocks;
    for (const auto& blk : j.at("blocks")) {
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
    const std::string fault = checkBlocks({0, 0, 0}, {b, a, c}, l, w, h, upright, blocks, &units);
    if (!fault.empty()) return fault;
    if (units != loaded) return "units " + std::to_string(units) + " differ from loaded_count " + std::to_string(loaded);
    if (loaded > maxCount) return "loaded_count above max_count";
    if (count > 0 && count < maxCount && loaded != count) return "loaded_count differs from the requested count";
    if ((count <= 0 || count >= maxCount) && loaded != maxCount) return "loaded_count differs from max_count";
    return {};
}
