/*
 * Converts JSON requests into the edit engine's records and those records back into JSON. Every
 * integer passes through integerValue, which widens it to 64 bits so that the range checks run
 * before any narrowing. Any bad value ends the read through fail, which throws std::runtime_error.
 * The writers rebuild whole objects: the document writer adds each block's oriented unit size, and
 * the result writer adds the fingerprint text and any indices or fractions that are set.
 */
#include "cli/serve/g4_edit_json.h"

#include <cstdio>
#include <stdexcept>

using nlohmann::json;

namespace {

// Being [[noreturn]] lets readAxis and editKindFromText end on this call without a return
// statement.
[[noreturn]] void fail(const char* text) { throw std::runtime_error(text); }

// A JSON integer as a signed 64-bit value, saturated for large unsigned ones;
// false when the value is no integer.
bool integerValue(const json& v, int64_t& out) {
    // Unsigned is tested first so that a value such as 2^63 saturates to INT64_MAX and is then
    // refused by the caller's range check instead of wrapping negative; floats, strings and other
    // kinds return false.
    if (v.is_number_unsigned()) {
        const uint64_t u = v.get<uint64_t>();
        out = u > static_cast<uint64_t>(INT64_MAX) ? INT64_MAX : static_cast<int64_t>(u);
        return true;
    }
    if (v.is_number_integer()) {
        out = v.get<int64_t>();
        return true;
    }
    return false;
}

// Written in the same x, z, y order that readLen3 reads, so a written triple reads back unchanged.
json triple(const Xzy& v) { return json::array({v.x, v.z, v.y}); }

json box(const Cuboid& c) { return json::array({c.x0, c.z0, c.y0, c.x1, c.z1, c.y1}); }

// Any code other than 0 or 1 is named "y".
const char* axisName(uint8_t axis) {
    switch (axis) {
        case 0: return "x";
        case 1: return "z";
        default: return "y";
    }
}

}  // namespace

int16_t readLen(const json& v) {
    int64_t n = 0;
    if (!integerValue(v, n)) fail("length is not an integer");
    // Checked on the 64-bit value before the cast, so 40000 is refused rather than wrapping to
    // -25536.
    if (n < INT16_MIN || n > INT16_MAX) fail("length is outside Len");
    return static_cast<int16_t>(n);
}

Idx readIdx(const json& v) {
    int64_t n = 0;
    if (!integerValue(v, n)) fail("index is not an integer");
    // The upper bound is 4294967295, which equals kNoIdx, so a request may pass that value and it
    // reads as "none".
    if (n < 0 || n > 4294967295LL) fail("index is outside Idx");
    return static_cast<Idx>(n);
}

uint8_t readOrient(const json& v) {
    // Going through readIdx means a negative value fails with the index message; only values from
    // 0 to 5 pass.
    const Idx o = readIdx(v);
    if (o > 5) fail("orientation is outside Orient");
    return static_cast<uint8_t>(o);
}

uint8_t readAxis(const json& v) {
    // get_ref throws the library's type error when the value is not a string.
    const std::string& s = v.get_ref<const std::string&>();
    if (s == "x") return 0;
    if (s == "z") return 1;
    if (s == "y") return 2;
    fail("axis is not x, z or y");
}

Xzy readLen3(const json& v) {
    if (!v.is_array() || v.size() != 3) fail("length array has the wrong size");
    const int16_t x = readLen(v[0]), z = readLen(v[1]), y = readLen(v[2]);
    return Xzy(x, z, y);
}

Cuboid readLen6(const json& v) {
    if (!v.is_array() || v.size() != 6) fail("length array has the wrong size");
    int16_t a[6];
    for (size_t k = 0; k < 6; ++k) a[k] = readLen(v[k]);
    return Cuboid(a[0], a[1], a[2], a[3], a[4], a[5]);
}

uint8_t editKindFromText(const std::string& text) {
    // A name's position in this table is its G4EditKind code; for example, "grow" at position 6 is
    // kG4Grow.
    static const char* const kNames[] = {"assess", "move", "rotate90", "tip", "split", "delete", "grow", "add"};
    for (uint8_t k = 0; k < 8; ++k)
        if (text == kNames[k]) return k;
    fail("unknown edit kind");
}

G4EditBlock g4EditBlockRead(const json& v) {
    if (!v.is_object()) fail("block is not an object");
    G4EditBlock b;
    b.spc = readLen6(v.at("spc"));
    b.orient = readOrient(v.at("orient"));
    b.n = readLen3(v.at("n"));
    b.jt = readIdx(v.at("jt"));
    return b;
}

G4EditDoc g4EditDocRead(const json& v) {
    if (!v.is_object()) fail("doc is not an object");
    G4EditDoc doc;
    const Xzy s = readLen3(v.at("space"));
    // Only the extents are read; the space always starts at the origin.
    doc.space = Cuboid(0, 0, 0, s.x, s.z, s.y);
    const json& types = v.at("types");
    if (!types.is_array()) fail("types is not an array");
    for (const json& t : types) {
        G4EditType type;
        type.h = readLen(t.at("h"));
        type.w = readLen(t.at("w"));
        type.l = readLen(t.at("l"));
        const std::string& orients = t.at("orients").get_ref<const std::string&>();
        if (orients == "all")
            type.orients = kAllOrients;
        else if (orients == "upright")
            type.orients = orientSetFor(true);
        else
            fail("unknown orientation set");
        doc.types.push_back(type);
    }
    const json& blocks = v.at("blocks");
    if (!blocks.is_array()) fail("blocks is not an array");
    // The reader does not check jt or the grid counts against the types or the space.
    for (const json& b : blocks) doc.blocks.push_back(g4EditBlockRead(b));
    return doc;
}

G4EditCmd g4EditCommandRead(const json& v) {
    if (!v.is_object()) fail("cmd is not an object");
    G4EditCmd cmd;
    cmd.kind = editKindFromText(v.at("kind").get_ref<const std::string&>());
    // A field left out keeps its G4EditCmd default; for example, side stays 1 and orient stays -1.
    if (v.contains("i")) cmd.i = readIdx(v["i"]);
    if (v.contains("sig")) cmd.sig = g4EditBlockRead(v["sig"]);
    if (v.contains("range")) {
        const Cuboid r = readLen6(v["range"]);
        // The six numbers are read as a Cuboid, and its lo and hi become the range's bounds, which
        // BlockRange treats as inclusive carton indices.
        cmd.range = BlockRange{r.lo(), r.hi()};
        cmd.hasRange = true;
    }
    if (v.contains("dxz")) {
        const json& d = v["dxz"];
        if (!d.is_array() || d.size() != 2) fail("length array has the wrong size");
        const int16_t dx = readLen(d[0]), dz = readLen(d[1]);
        cmd.dxz = Xz(dx, dz);
    }
    if (v.contains("orient_to")) cmd.orient_to = readOrient(v["orient_to"]);
    if (v.contains("axis")) cmd.axis = readAxis(v["axis"]);
    // side is read as any Idx; nothing here limits it to 0 or 1.
    if (v.contains("side")) cmd.side = readIdx(v["side"]);
    if (v.contains("jt")) cmd.jt = readIdx(v["jt"]);
    if (v.contains("pos")) cmd.pos = readLen3(v["pos"]);
    if (v.contains("orient")) cmd.orient = readOrient(v["orient"]);
    if (v.contains("open")) {
        const json& o = v["open"];
        // Both entries must be JSON integers, so the two integerValue calls below cannot fail, and
        // their results go unused.
        if (!o.is_array() || o.size() != 2 || !o[0].is_number_integer() || !o[1].is_number_integer())
            fail("open is not [sx, sz]");
        int64_t sx = 0, sz = 0;
        integerValue(o[0], sx);
        integerValue(o[1], sz);
        // A large unsigned entry saturates to INT64_MAX and is refused here along with every value
        // other than 1 and -1.
        if ((sx != 1 && sx != -1) || (sz != 1 && sz != -1)) fail("open sides must be 1 or -1");
        cmd.open = Xz(static_cast<int>(sx), static_cast<int>(sz));
    }
    if (v.contains("steps")) {
        int64_t steps = 0;
        if (!integerValue(v["steps"], steps)) fail("steps is not an integer");
        // The 64-bit value is checked against the command's -1000..1000 range before it is
        // narrowed to 32 bits.
        if (steps < -1000 || steps > 1000) fail("steps is out of range");
        cmd.steps = static_cast<int32_t>(steps);
    }
    return cmd;
}

// Every set other than the full six is written as "upright", which g4EditDocRead maps back to
// orientSetFor(true).
const char* orientSetName(OrientSet set) { return set.equals(kAllOrients) ? "all" : "upright"; }

std::string fingerprintText(uint32_t fingerprint) {
    char buf[9];
    // Nine bytes hold eight hex digits plus the terminator; for example, 255 gives "000000ff".
    std::snprintf(buf, sizeof buf, "%08x", fingerprint);
    return buf;
}

json g4EditDocWrite(const G4EditDoc& doc) {
    json blocks = json::array();
    for (const G4EditBlock& b : doc.blocks) {
        // A block whose jt names no type gets unit (0, 0, 0) instead of an index past the end of
        // types.
        const Xzy unit = b.jt < doc.types.size() ? orientedSize(doc.types[b.jt], b.orient) : Xzy();
        blocks.push_back(json{{"jt", b.jt}, {"n", triple(b.n)}, {"orient", b.orient}, {"spc", box(b.spc)},
                              {"unit", triple(unit)}});
    }
    json types = json::array();
    for (const G4EditType& t : doc.types)
        types.push_back(json{{"h", t.h}, {"l", t.l}, {"orients", orientSetName(t.orients)}, {"w", t.w}});
    // The space is written as its extents, the same triple that g4EditDocRead expects, so a
    // written document reads back with its space at the origin.
    return json{{"blocks", std::move(blocks)},
                {"space", json::array({doc.space.dx(), doc.space.dz(), doc.space.dy()})},
                {"types", std::move(types)}};
}

json g4EditResultJson(const json& id, const G4EditResult& result) {
    json violations = json::array();
    for (const G4Violation& v : result.violations) {
        json o{{"code", v.code}};
        // Indices equal to kNoIdx are left out, and fraction appears only for "unsupported".
        if (v.i != kNoIdx) o["i"] = v.i;
        if (v.j != kNoIdx) o["j"] = v.j;
        if (v.code == "unsupported") o["fraction"] = v.fraction;
        violations.push_back(std::move(o));
    }
    json out;
    out["doc"] = g4EditDocWrite(result.doc);
    out["fingerprint"] = fingerprintText(result.doc.fingerprint());
    // null when the result names no block.
    out["i_result"] = result.i_result == kNoIdx ? json(nullptr) : json(result.i_result);
    out["id"] = id;
    // Past the cap of listed overlaps, how many pairs overlap in all.
    if (result.overlapTotal > kG4MaxListedOverlaps) out["overlap_count"] = result.overlapTotal;
    out["status"] = g4StatusWord(result.status);
    out["violations"] = std::move(violations);
    return out;
}

json g4EditRowsJson(const G4FaceRows& rows) { return json{{"rows", rows.rows}, {"status", g4StatusWord(rows.status)}}; }

json g4EditCapabilitiesJson(const json& id, const G4Capabilities& caps) {
    json faces = json::array();
    for (const G4Face& f : caps.faces) {
        // axisName turns the numeric axis into "x", "z" or "y", as readAxis accepts.
        faces.push_back(json{{"axis", axisName(f.axis)},
                             {"grow", g4EditRowsJson(f.grow)},
                             {"outer", f.outer},
                             {"shrink", g4EditRowsJson(f.shrink)},
                             {"side", f.side}});
    }
    json orientations = json::array();
    for (const G4OrientRow& r : caps.orientations) {
        orientations.push_back(json{
            {"n", triple(r.n)}, {"orient", r.orient}, {"status", g4StatusWord(r.status)}, {"unit", triple(r.unit)}});
    }
    json out;
    out["delete"] = json{{"status", g4StatusWord(caps.deleteStatus)}};
    out["faces"] = std::move(faces);
    out["id"] = id;
    out["orientations"] = std::move(orientations);
    return out;
}
