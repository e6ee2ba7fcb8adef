/*
 * Answers the --g4-pack line protocol. Each input line is parsed and range-checked, and its box
 * becomes the only type in a cleared type master. The space is filled once to find how many boxes
 * fit; when a count is asked for, it is filled again up to that count from the chosen anchor. The
 * blocks of the last fill go out as one JSON line. g4PackAnswer reads the fill depth from the
 * global settings, so g4PackSetUp must run first, as runG4Pack does.
 */
#include "cli/g4/g4_protocol.h"

#include <cstdlib>
#include <iostream>
#include <sstream>

#include "config/settings.h"
#include "core/time_budget.h"
#include "platform/console.h"
#include "solver/recipes/box_type.h"
#include "solver/recipes/single_type_fill.h"

namespace {

constexpr int64_t kMaxSize = 32000;
constexpr int64_t kMaxCount = 1000000000;

const char* const kDimensionLimit =
    "G4 exact placed layout accepts dimensions 1..32000 mm; larger inputs require the labelled MCP/API fallback.";
const char* const kCountLimit =
    "G4 exact placed layout skips requested counts above 1000000000 to avoid 32-bit count overflow.";
const char* const kInvalidOption = "upright_only must be 0 or 1 and load_direction must be 0..3.";
const char* const kTimeLimit = "G4 exact placed layout ran past its time budget of 3000 ms for this line.";

std::string errorLine(const char* code, const char* message) { return g4PackErrorText(code, message); }

void writeBlock(std::string& out, const TBox& b) {
    const TPlacement& p = b.placement;
    const Cuboid& c = b.box;
    auto n = [](int v) { return std::to_string(v); };
    // Cartons along an axis are equal, so the block extent divided by the count gives one carton's
    // size. A zero count gives 0 instead of dividing.
    auto unit = [](int len, int count) { return count == 0 ? 0 : len / count; };
    out += "{\"spc\":[" + n(c.x0) + "," + n(c.z0) + "," + n(c.y0) + "," + n(c.x1) + "," + n(c.z1) + "," + n(c.y1) +
           "],\"orient\":" + n(p.orientation) + ",\"unit\":[" + n(unit(c.dx(), p.nx)) + "," + n(unit(c.dz(), p.nz)) +
           "," + n(unit(c.dy(), p.ny)) + "],\"n\":[" + n(p.nx) + "," + n(p.nz) + "," + n(p.ny) + "]}";
}

}  // namespace

std::optional<G4PackLine> parseG4PackLine(const std::string& line) {
    std::istringstream in(line);
    G4PackLine f;
    if (!(in >> f.a >> f.b >> f.c >> f.l >> f.w >> f.h)) return std::nullopt;
    int64_t ignored = 0;
    // Trailing fields are read in this order, and reading stops at the first missing or
    // non-integer one, so later fields keep their defaults. With a seventh value of 5 and nothing
    // after it, count is 5 and toFront and toLeft stay 1.
    int64_t* optional[] = {&f.count, &f.toFront, &f.toLeft, &ignored, &f.uprightOnly, &f.loadDirection};
    for (int64_t* field : optional) {
        int64_t v = 0;
        if (!(in >> v)) break;
        *field = v;
    }
    return f;
}

std::pair<int64_t, bool> g4RequestedCount(int64_t count, int64_t max) {
    // With max 40: count 10 gives (10, true) and 40 gives (40, true). A count of 0, a negative
    // count or 50 gives (40, false), so no second fill runs.
    if (count > 0 && count < max) return {count, true};
    if (count == max) return {max, true};
    return {max, false};
}

SideTriple g4PackAnchorRecord(int64_t loadDirection, int64_t toFront, int64_t toLeft) {
    switch (loadDirection) {
        case 1: return SideTriple{{2, 4, 0}};
        case 2: return SideTriple{{4, 2, 0}};
        case 3: return SideTriple{{0, 2, 4}};
        default:
            // Only load direction 0, or any value outside 1..3, uses the flags: toFront picks 2 or
            // 3 for the first entry and toLeft picks 1 or 0 for the second.
            return SideTriple{{static_cast<int8_t>(toFront != 0 ? 2 : 3), static_cast<int8_t>(toLeft != 0 ? 1 : 0), 4}};
    }
}

const char* g4LoadDirectionName(int64_t loadDirection) {
    switch (loadDirection) {
        case 1: return "front";
        case 2: return "bottom";
        case 3: return "right";
        default: return "legacy";
    }
}

uint8_t g4PackDepthFromEnv() {
    const char* text = std::getenv("G4_DEPTH");
    if (text == nullptr) return 2;
    char* end = nullptr;
    const long v = std::strtol(text, &end, 10);
    // strtol takes leading digits, so "2x" gives 2; text with no leading digits takes the warning
    // path.
    if (end != text && v >= 0 && v <= 3) return static_cast<uint8_t>(v);
    console::errLine(std::string("[VuziCli] G4_DEPTH must be 0..3; using depth 2."));
    console::flush();
    return 2;
}

void g4PackSetUp(uint8_t depth) {
    theSettings.spaceFillMode = 0;
    theSettings.spaceFillDepth = depth;
    theSettings.t.setComputeMode(0);
}

std::string g4PackAnswer(const std::string& line) {
    const std::optional<G4PackLine> parsed = parseG4PackLine(line);
    if (!parsed) return {};
    G4PackLine f = *parsed;
    for (int64_t v : {f.a, f.b, f.c, f.l, f.w, f.h})
        if (v < 1 || v > kMaxSize) return errorLine("dimension_limit", kDimensionLimit);
    if (f.count > kMaxCount) return errorLine("count_limit", kCountLimit);
    if ((f.uprightOnly != 0 && f.uprightOnly != 1) || f.loadDirection < 0 || f.loadDirection > 3)
        return errorLine("invalid_option", kInvalidOption);
    // For load directions 1..3 the anchor triple ignores the flags, so they are overwritten here
    // and the answer reports to_front 1 and to_left 0.
    if (f.loadDirection != 0) {
        f.toFront = 1;
        f.toLeft = 0;
    }
    const uint8_t depth = theSettings.spaceFillDepth;

    theTMaster.clear();
    clearCountMemo();
    // Interning an upright type builds its footprint table, which no budget
    // can stop yet: the line's budget starts after it, so that a table that
    // took long still leads to an answer instead of a late error.
    const uint32_t jt = theTMaster.internSize(static_cast<int16_t>(f.l), static_cast<int16_t>(f.w),
                                              static_cast<int16_t>(f.h), orientSetFor(f.uprightOnly == 1));
    T& t = theTMaster.at(jt);
    // The space's x extent is b and its z extent is a, which is why the answer's space array
    // echoes b, a, c.
    const Cuboid space(0, 0, 0, static_cast<int>(f.b), static_cast<int>(f.a), static_cast<int>(f.c));
    t.buildQuants(space.size());

    TBoxes result;
    int64_t maxCount = 0, loaded = 0;
    try {
        TimeBudget budget(kG4PackLineBudgetMs);
        result = fillSpaceWithT(SpaceFillReq(space, SideTriple{{2, 0, 4}}, 0, depth), t);
        maxCount = tboxUnitCount(result);
        loaded = maxCount;
        const auto [n, resolve] = g4RequestedCount(f.count, maxCount);
        if (resolve) {
            const SpaceFillReq req(space, g4PackAnchorRecord(f.loadDirection, f.toFront, f.toLeft), 0, depth);
            // n equals the requested count here, which was checked to be at most 1000000000, so
            // the int32_t cast keeps it.
            result = fillCountWithT(req, TCount(jt, static_cast<int32_t>(n)));
            loaded = tboxUnitCount(result);
        }
    } catch (const G7SearchTimeLimitExpired&) {
        // A timeout in either fill replaces the whole answer with an error line; no partial layout
        // is written.
        return errorLine("time_limit", kTimeLimit);
    }

    auto n = [](int64_t v) { return std::to_string(v); };
    std::string out = "{\"max_count\":" + n(maxCount) + ",\"loaded_count\":" + n(loaded);
    out += ",\"space\":[" + n(f.b) + "," + n(f.a) + "," + n(f.c) + "]";
    out += ",\"box\":[" + n(f.l) + "," + n(f.w) + "," + n(f.h) + "]";
    out += ",\"anchor\":{\"to_front\":" + n(f.toFront != 0 ? 1 : 0) + ",\"to_left\":" + n(f.toLeft != 0 ? 1 : 0) +
           ",\"to_bottom\":1}";
    out += std::string(",\"upright_only\":") + (f.uprightOnly == 1 ? "true" : "false");
    out += std::string(",\"load_direction\":\"") + g4LoadDirectionName(f.loadDirection) + "\"";
    out += ",\"depth\":" + n(static_cast<int8_t>(depth));
    out += ",\"blocks\":[";
    for (size_t i = 0; i < result.size(); ++i) {
        if (i > 0) out += ",";
        writeBlock(out, result[i]);
    }
    out += "]}\n";
    return out;
}

void runG4Pack(std::istream& in, std::ostream& out) {
    std::ios::sync_with_stdio(false);
    g4PackSetUp(g4PackDepthFromEnv());
    std::string line;
    while (true) {
        // Flushing before each read lets a client that waits for one answer before sending the
        // next line see it. An empty answer writes nothing.
        out.flush();
        if (!std::getline(in, line)) break;
        out << g4PackAnswer(line);
    }
    out.flush();
}
