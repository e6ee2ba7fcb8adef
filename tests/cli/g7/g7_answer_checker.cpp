#include "cli/g7/g7_answer_checker.h"

#include <array>
#include <map>
#include <vector>

#include <nlohmann/json.hpp>

#include "cli/g4/g4_answer_checker.h"

namespace {

using ojson = nlohmann::ordered_json;

bool keysAre(const ojson& o, const std::vector<std::string>& keys) {
    if (!o.is_object() || o.size() != keys.size()) return false;
    size_t i = 0;
    for (auto it = o.begin(); it != o.end(); ++it, ++i)
        if (it.key() != keys[i]) return false;
    return true;
}

bool overlap(const std::array<int64_t, 6>& a, const std::array<int64_t, 6>& b) {
    for (size_t i = 0; i < 3; ++i)
        if (!(a[i] < b[i + 3] && b[i] < a[i + 3])) return false;
    return true;
}

struct Cargo {
    int64_t l = 0, w = 0, h = 0;
    bool upright = false;
    int64_t requested = 0;
    std::vector<CheckedBlock> blocks;
};

}  // namespace

std::string checkG7PackAnswer(const std::string& requestText, const std::string& answerText, long long* cartons) {
    ojson req, ans;
    try {
        req = ojson::parse(requestText);
        ans = ojson::parse(answerText);
    } catch (const std::exception& e) {
        return std::string("not JSON: ") + e.what();
    }
    if (!keysAre(ans, {"state", "rows", "blocks"})) return "answer keys are not state, rows, blocks";
    const std::string state = ans["state"];
    if (state != "complete" && state != "time_limit" && state != "not_loaded") return "unknown state " + state;
    const bool complete = state == "complete";

    const ojson& rows = req.at("rows");
    if (ans["rows"].size() != rows.size()) return "row count differs";
    std::map<std::string, Cargo> cargos;
    for (size_t i = 0; i < rows.size(); ++i) {
        const ojson& in = rows[i];
        const ojson& out = ans["rows"][i];
        if (!keysAre(out, {"cargo", "requested", "loaded"})) return "row keys out of order";
        if (out["cargo"] != in["cargo"]) return "cargo echoed wrongly in row " + std::to_string(i);
        if (out["requested"] != in["quantity"]) return "requested differs in row " + std::to_string(i);
        const int64_t loaded = out["loaded"];
        if (loaded != (complete ? in["quantity"].get<int64_t>() : 0)) return "loaded does not match the state";
        Cargo& c = cargos[in["cargo"].get<std::string>()];
        c.l = in["length"];
        c.w = in["width"];
        c.h = in["height"];
        c.upright = in["upright_only"];
        c.requested += in["quantity"].get<int64_t>();
    }

    const ojson& blocks = ans["blocks"];
    if (!complete) return blocks.empty() ? "" : "blocks in an answer that is not complete";

    const ojson& ctr = req.at("container");
    const std::array<int64_t, 3> lo{0, 0, 0};
    const std::array<int64_t, 3> hi{ctr["width"].get<int64_t>(), ctr["length"].get<int64_t>(),
                                    ctr["height"].get<int64_t>()};
    std::vector<std::array<int64_t, 6>> all;
    for (const ojson& b : blocks) {
        if (!keysAre(b, {"section", "spc", "orient", "unit", "n", "cargo"})) return "block keys out of order";
        if (b["section"].get<int64_t>() < 0) return "negative section";
        const auto it = cargos.find(b["cargo"].get<std::string>());
        if (it == cargos.end()) return "block of an unknown cargo";
        CheckedBlock cb;
        for (size_t i = 0; i < 6; ++i) cb.box[i] = b["spc"].at(i);
        cb.orient = b["orient"];
        for (size_t i = 0; i < 3; ++i) {
            cb.unit[i] = b["unit"].at(i);
            cb.n[i] = b["n"].at(i);
        }
        it->second.blocks.push_back(cb);
        all.push_back(cb.box);
    }
    long long total = 0;
    for (const auto& [name, c] : cargos) {
        int64_t units = 0;
        const std::string e = checkBlocks(lo, hi, c.l, c.w, c.h, c.upright, c.blocks, &units);
        if (!e.empty()) return "cargo " + name + ": " + e;
        if (units != c.requested) return "cargo " + name + ": blocks hold " + std::to_string(units) + " of " +
                                         std::to_string(c.requested);
        total += units;
    }
    for (size_t i = 0; i < all.size(); ++i)
        for (size_t j = i + 1; j < all.size(); ++j)
            if (overlap(all[i], all[j])) return "blocks " + std::to_string(i) + " and " + std::to_string(j) + " overlap";
    if (cartons) *cartons = total;
    return {};
}
