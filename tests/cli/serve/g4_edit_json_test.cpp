/*
 * Tests the JSON readers and writers for edit documents, commands and results, and the base-32
 * number codec. Each reader is driven through failureOf, which turns a thrown exception into its
 * message so that an expected failure can be compared as a string, with "" meaning the read
 * succeeded. The document test reads a sample, writes it and reads the written form again. The
 * result test checks how violations, status and fingerprint are rendered.
 */
#include "cli/serve/g4_edit_json.h"

#include <gtest/gtest.h>

#include "cli/serve/base32.h"

using nlohmann::json;

namespace {

// The reader's failure text, or "" when it read.
template <class Reader>
std::string failureOf(Reader read, const char* text) {
    // The parse is inside the try as well, so malformed JSON text also comes back as its exception
    // message instead of escaping the test.
    try {
        read(json::parse(text));
    } catch (const std::exception& e) {
        return e.what();
    }
    return "";
}

// Each row gives, for one input, the failure text of readLen, readIdx and readOrient. The rows
// show readLen accepting -32768 to 32767, and readIdx accepting 0 to 4294967295. readOrient fails
// with the index messages on negative or non-integer input, so it applies the index check first;
// only in-range indices above 5 get the Orient message. 100.0 is refused though its value is
// whole, and strings and booleans are never coerced.
TEST(G4EditJson, ScalarReaders) {
    struct Case {
        const char* text;
        const char* len;
        const char* idx;
        const char* orient;
    };
    const Case cases[] = {
        {"32767", "", "", "orientation is outside Orient"},
        {"32768", "length is outside Len", "", "orientation is outside Orient"},
        {"-32768", "", "index is outside Idx", "index is outside Idx"},
        {"-32769", "length is outside Len", "index is outside Idx", "index is outside Idx"},
        {"100.0", "length is not an integer", "index is not an integer", "index is not an integer"},
        {"5", "", "", ""},
        {"6", "", "", "orientation is outside Orient"},
        {"-1", "", "index is outside Idx", "index is outside Idx"},
        {"4294967295", "length is outside Len", "", "orientation is outside Orient"},
        {"4294967296", "length is outside Len", "index is outside Idx", "index is outside Idx"},
        {"18446744073709551615", "length is outside Len", "index is outside Idx", "index is outside Idx"},
        {"\"5\"", "length is not an integer", "index is not an integer", "index is not an integer"},
        {"true", "length is not an integer", "index is not an integer", "index is not an integer"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(failureOf([](const json& v) { readLen(v); }, c.text), c.len) << c.text;
        EXPECT_EQ(failureOf([](const json& v) { readIdx(v); }, c.text), c.idx) << c.text;
        EXPECT_EQ(failureOf([](const json& v) { readOrient(v); }, c.text), c.orient) << c.text;
    }
    // The boundary values come back unchanged: the lowest Len and the highest Idx.
    EXPECT_EQ(readLen(json::parse("-32768")), -32768);
    EXPECT_EQ(readIdx(json::parse("4294967295")), 4294967295u);
    // Axis names are case sensitive; with "z" read as 1 in the command test, the codes run x, z, y
    // as 0, 1, 2.
    EXPECT_EQ(readAxis(json("y")), 2);
    EXPECT_EQ(failureOf([](const json& v) { readAxis(v); }, "\"Y\""), "axis is not x, z or y");
    EXPECT_NE(failureOf([](const json& v) { readAxis(v); }, "1"), "");
    // An object or a bare number gets the same message as an array with the wrong count.
    for (const char* bad : {"[1,2]", "[1,2,3,4]", "{}", "3"})
        EXPECT_EQ(failureOf([](const json& v) { readLen3(v); }, bad), "length array has the wrong size") << bad;
}

// The space is given by three lengths, while a block's spc has six coordinates; the one block is a
// single 100 cube, so spc spans exactly one carton.
const char* kDoc =
    R"({"space":[600,400,350],"types":[{"l":100,"w":100,"h":100,"orients":"all"}],)"
    R"("blocks":[{"spc":[200,100,0,300,200,100],"orient":0,"n":[1,1,1],"jt":0}]})";

TEST(G4EditJson, DocumentReadsAndWritesBack) {
    const G4EditDoc doc = g4EditDocRead(json::parse(kDoc));
    EXPECT_EQ(doc.space, Cuboid(0, 0, 0, 600, 400, 350));
    ASSERT_EQ(doc.types.size(), 1u);
    EXPECT_EQ(doc.types[0], (G4EditType{100, 100, 100, kAllOrients}));
    ASSERT_EQ(doc.blocks.size(), 1u);
    EXPECT_EQ(doc.blocks[0].spc, Cuboid(200, 100, 0, 300, 200, 100));
    // The expected text has its keys in alphabetical order, as nlohmann::json objects keep them,
    // and each written block gains a "unit" array, here the 100 cube's size.
    const std::string written = g4EditDocWrite(doc).dump();
    EXPECT_EQ(written,
              R"({"blocks":[{"jt":0,"n":[1,1,1],"orient":0,"spc":[200,100,0,300,200,100],"unit":[100,100,100]}],)"
              R"("space":[600,400,350],"types":[{"h":100,"l":100,"orients":"all","w":100}]})");
    // Reading the written form, extra "unit" field included, yields a document equal to the first.
    EXPECT_EQ(g4EditDocRead(json::parse(written)), doc);
}

TEST(G4EditJson, DocumentFailures) {
    auto docFailure = [](const char* text) { return failureOf([](const json& v) { g4EditDocRead(v); }, text); };
    // Empty types and blocks arrays are accepted; only a missing or wrongly typed member fails.
    EXPECT_EQ(docFailure(R"({"space":[1,1,1],"types":[],"blocks":[]})"), "");
    EXPECT_NE(docFailure(R"({"space":[1,1,1],"types":[]})"), "");
    EXPECT_EQ(docFailure(R"({"space":[1,1,1],"types":[],"blocks":{}})"), "blocks is not an array");
    EXPECT_EQ(docFailure(R"({"space":[1,1,1],"types":{},"blocks":[]})"), "types is not an array");
    EXPECT_EQ(docFailure(R"({"space":[1,1],"types":[],"blocks":[]})"), "length array has the wrong size");
    EXPECT_EQ(docFailure("[]"), "doc is not an object");
    // Orientation set names are case sensitive, and "upright" below round-trips to kUprightOrients
    // and back.
    EXPECT_EQ(docFailure(R"({"space":[1,1,1],"types":[{"l":1,"w":1,"h":1,"orients":"ALL"}],"blocks":[]})"),
              "unknown orientation set");
    EXPECT_NE(docFailure(R"({"space":[1,1,1],"types":[{"l":1,"w":1,"orients":"all"}],"blocks":[]})"), "");
    EXPECT_EQ(docFailure(R"({"space":[1,1,1],"types":[],"blocks":[1]})"), "block is not an object");
    const G4EditDoc up =
        g4EditDocRead(json::parse(R"({"space":[1,1,1],"types":[{"l":1,"w":2,"h":3,"orients":"upright"}],"blocks":[]})"));
    EXPECT_EQ(up.types[0].orients, kUprightOrients);
    EXPECT_EQ(g4EditDocWrite(up)["types"][0]["orients"], "upright");
}

TEST(G4EditJson, CommandDefaultsAndFailures) {
    // Only "kind" is required; the checks below pin each default, including side 1, orient -1 and
    // a signature count of 1, 1, 1.
    const G4EditCmd c = g4EditCommandRead(json::parse(R"({"kind":"assess"})"));
    EXPECT_EQ(c.kind, kG4Assess);
    EXPECT_EQ(c.i, kNoIdx);
    EXPECT_EQ(c.side, 1u);
    EXPECT_EQ(c.steps, 0);
    EXPECT_EQ(c.orient, -1);
    EXPECT_FALSE(c.hasRange);
    EXPECT_EQ(c.sig.n, Xzy(1, 1, 1));

    // Every optional field is set; steps of -1000 is accepted, and with 1000 and 1001 below the
    // allowed steps range is -1000 to 1000.
    const G4EditCmd full = g4EditCommandRead(json::parse(
        R"({"kind":"add","i":3,"range":[0,1,2,3,4,5],"dxz":[-5,6],"orient_to":4,"axis":"z","side":0,)"
        R"("jt":2,"pos":[1,2,3],"orient":5,"open":[1,-1],"steps":-1000})"));
    EXPECT_EQ(full.kind, kG4Add);
    EXPECT_EQ(full.i, 3u);
    EXPECT_TRUE(full.hasRange);
    EXPECT_EQ(full.range.hi, Xzy(3, 4, 5));
    EXPECT_EQ(full.dxz, Xz(-5, 6));
    EXPECT_EQ(full.orient_to, 4);
    EXPECT_EQ(full.axis, 1);
    EXPECT_EQ(full.side, 0u);
    EXPECT_EQ(full.jt, 2u);
    EXPECT_EQ(full.pos, Xzy(1, 2, 3));
    EXPECT_EQ(full.orient, 5);
    EXPECT_EQ(full.open, Xz(1, -1));
    EXPECT_EQ(full.steps, -1000);

    auto cmdFailure = [](const char* text) { return failureOf([](const json& v) { g4EditCommandRead(v); }, text); };
    // An open side of 0 is refused with its own message, while a wrong length or a non-number
    // element gets the shape message.
    const std::pair<const char*, const char*> cases[] = {
        {R"({"kind":"Assess"})", "unknown edit kind"},
        {R"([])", "cmd is not an object"},
        {R"({"kind":"grow","steps":1000})", ""},
        {R"({"kind":"grow","steps":1001})", "steps is out of range"},
        {R"({"kind":"grow","steps":2.5})", "steps is not an integer"},
        {R"({"kind":"add","open":[1,0]})", "open sides must be 1 or -1"},
        {R"({"kind":"add","open":[1]})", "open is not [sx, sz]"},
        {R"({"kind":"add","open":[1,1,1]})", "open is not [sx, sz]"},
        {R"({"kind":"add","open":["1",1]})", "open is not [sx, sz]"},
        {R"({"kind":"move","dxz":[1,2,3]})", "length array has the wrong size"},
        {R"({"kind":"grow","axis":"Y"})", "axis is not x, z or y"},
        {R"({"kind":"tip","orient_to":6})", "orientation is outside Orient"},
    };
    for (const auto& [text, failure] : cases) EXPECT_EQ(cmdFailure(text), failure) << text;
    // A non-string kind or a missing kind fails, with text not pinned here.
    EXPECT_NE(cmdFailure(R"({"kind":7})"), "");
    EXPECT_NE(cmdFailure(R"({})"), "");
}

TEST(G4EditJson, ResultViolationsAndFingerprint) {
    G4EditResult r;
    r.doc = g4EditDocRead(json::parse(kDoc));
    r.status = kG4Warnings;
    r.violations = {{"unsupported", 0, kNoIdx, 0.5}, {"overlap", 0, 1, 1.0}, {"outside_space", kNoIdx, kNoIdx, 1.0}};
    const json out = g4EditResultJson(json(7), r);
    // Indices equal to kNoIdx are left out, and the 1.0 fraction of the overlap is not written
    // while the 0.5 of the unsupported entry is.
    EXPECT_EQ(out["violations"].dump(),
              R"([{"code":"unsupported","fraction":0.5,"i":0},{"code":"overlap","i":0,"j":1},{"code":"outside_space"}])");
    EXPECT_EQ(out["status"], "warnings");
    // The default i_result is written as JSON null.
    EXPECT_TRUE(out["i_result"].is_null());
    EXPECT_EQ(out["id"], 7);
    EXPECT_EQ(out["fingerprint"], fingerprintText(r.doc.fingerprint()));
    // Eight lowercase hex digits, zero padded; 2865870366 is the fingerprint worked out in the
    // edit tests.
    EXPECT_EQ(fingerprintText(255), "000000ff");
    EXPECT_EQ(fingerprintText(2865870366u), "aad1b61e");
    // A status value outside the named ones is written as "refused".
    r.status = static_cast<G4Status>(9);
    EXPECT_EQ(g4EditResultJson(json(), r)["status"], "refused");
}

// Digits are 0 to 9 then uppercase A to V. Worked: 123456 = 3*32768 + 24*1024 + 18*32 + 0, digits
// 3, O, I, 0; 2147483647 has 31 bits, so a leading 1 and six V.
TEST(Base32, WritesAndReadsNumbers) {
    const std::pair<int32_t, const char*> cases[] = {
        {0, "0"}, {31, "V"}, {32, "10"}, {123456, "3OI0"}, {2147483647, "1VVVVVV"}};
    for (const auto& [value, text] : cases) {
        EXPECT_EQ(toBase32(value), text);
        EXPECT_EQ(fromBase32(text), value);
    }
    EXPECT_EQ(fromBase32(""), 0);
    // Lowercase letters, spaces, signs and letters past V are all refused with the same message.
    for (const std::string bad : {"3oi0", " 1", "-1", "W", "a"}) {
        try {
            fromBase32(bad);
            ADD_FAILURE() << bad;
        } catch (const std::invalid_argument& e) {
            EXPECT_STREQ(e.what(), "Invalid character in base 32 string");
        }
    }
    // The string holds "1" and a NUL, so characters after an embedded terminator are still
    // checked.
    EXPECT_THROW(fromBase32(std::string("1\0", 2)), std::invalid_argument);
    try {
        toBase32(-1);
        ADD_FAILURE();
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "Negative values are not supported for base 32 conversion");
    }
}

}  // namespace
