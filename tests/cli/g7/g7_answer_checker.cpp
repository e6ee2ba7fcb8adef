/*
 * Checks a G7 answer against its request in three stages. First the answer and each row must have
 * their keys in exact order. Next the echoed cargo, requested and loaded values must fit the
 * state. Finally, for a complete answer, every block is broken into single cartons, which the
 * shared layout checker compares with an expectation rebuilt from the request. Rows with the same
 * cargo name merge into one kind: their quantities add up, and the size and upright flag come from
 * the last such row.
 */
#include "cli/g7/g7_answer_checker.h"

#include <array>
#include <map>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/orientation.h"
#include "support/layout_checker.h"

namespace {

using ojson = nlohmann::ordered_json;

// ordered_json keeps keys in insertion order, so comparing position by position checks the order.
// The size test also rejects extra keys.
bool keysAre(const ojson& o, const std::vector<std::string>& keys) {
    if (!o.is_object() || o.size() != keys.size()) return false;
    size_t i = 0;
    for (auto it = o.begin(); it != o.end(); ++it, ++i)
        if (it.key() != keys[i]) return false;
    return true;
}

// kind is the cargo's index into the expectation's kinds, given out in the order names first
// appear.
struct Cargo {
    int kind = 0;
    Xzy lwh;
    bool upright = false;
    int64_t requested = 0;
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
        // Rows of a complete answer load their full quantity. Under time_limit or not_loaded every
        // row must load 0.
        if (loaded != (complete ? in["quantity"].get<int64_t>() : 0)) return "loaded does not match the state";
        // Only the first row with a name is fresh. For example, SOFA gets kind 0 and CHAIR gets
        // kind 1.
        const auto [it, fresh] = cargos.try_emplace(in["cargo"].get<std::string>());
        Cargo& c = it->second;
        if (fresh) c.kind = static_cast<int>(cargos.size() - 1);
        c.lwh = Xzy(in["length"].get<int>(), in["width"].get<int>(), in["height"].get<int>());
        c.upright = in["upright_only"];
        c.requested += in["quantity"].get<int64_t>();
    }

    const ojson& blocks = ans["blocks"];
    // An answer that is not complete passes only with no blocks at all.
    if (!complete) return blocks.empty() ? "" : "blocks in an answer that is not complete";

    const ojson& ctr = req.at("container");
    layout::Expectation expect;
    // The container's width, length and height become x, z and y.
    expect.space = Cuboid(0, 0, 0, ctr["width"].get<int>(), ctr["length"].get<int>(), ctr["height"].get<int>());
    expect.kinds.resize(cargos.size());
    int64_t requested = 0;
    // The map walks names alphabetically, but indexing by kind keeps the kinds in first-seen
    // order.
    for (const auto& [name, c] : cargos) {
        expect.kinds[static_cast<size_t>(c.kind)] = layout::Kind{c.lwh, orientSetFor(c.upright), c.requested};
        requested += c.requested;
    }
    expect.expectedTotal = requested;

    std::vector<layout::Box> boxes;
    for (const ojson& b : blocks) {
        if (!keysAre(b, {"section", "spc", "orient", "unit", "n", "cargo"})) return "block keys out of order";
        if (b["section"].get<int64_t>() < 0) return "negative section";
        const auto it = cargos.find(b["cargo"].get<std::string>());
        if (it == cargos.end()) return "block of an unknown cargo";
        const ojson& spc = b["spc"];
        const Cuboid block(spc.at(0).get<int>(), spc.at(1).get<int>(), spc.at(2).get<int>(), spc.at(3).get<int>(),
                           spc.at(4).get<int>(), spc.at(5).get<int>());
        const Xzy n(b["n"].at(0).get<int>(), b["n"].at(1).get<int>(), b["n"].at(2).get<int>());
        const Xzy unit(b["unit"].at(0).get<int>(), b["unit"].at(1).get<int>(), b["unit"].at(2).get<int>());
        const int orient = b["orient"];
        // A unit must equal the cargo's size turned by orient, so a mislabelled unit fails even
        // when the block's own geometry is consistent.
        if (orient < 0 || orient > 5 || layout::orientedSize(it->second.lwh, orient) != unit)
            return "block unit is not its cargo in its orientation";
        // Tagging every carton with its cargo's kind lets the layout check catch overlaps across
        // cargos and count each cargo's cartons.
        for (const Cuboid& u : layout::unitsOfBlock(block, n))
            boxes.push_back(layout::Box{u, it->second.kind, orient});
    }
    const testing::AssertionResult verdict = layout::check(expect, boxes);
    if (!verdict) return verdict.message();
    // The carton count is the number of single cartons cut from all the blocks.
    if (cartons) *cartons = static_cast<long long>(boxes.size());
    return {};
}
