// The drawing and want-base commands in process: dispatch, usage, argument
// errors, the helpers of their lines and file names, the want-base list of
// the sample account. The runs through the binary on a saved shipment are in
// emf_commands_check.py.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/text.h"
#include "drawing/emf_player.h"
#include "drawing/plan_canvas.h"
#include "masters/art_master.h"
#include "masters/e_master.h"
#include "masters/masters_fixture.h"
#include "platform/path_text.h"
#include "runs/emf_commands.h"
#include "runs/wantbase_cands.h"
#include "solver/stacks/d_master.h"
#include "solver/stacks/e8_memo.h"
#include "solver/stacks/ep_memo.h"
#include "solver/stacks/eq_memo.h"
#include "support/boot_scope.h"
#include "support/world_state_scope.h"
#include "workbook/test_folder.h"
#include "support/source_dir.h"

namespace {

// Printed on stdout, byte for byte, when an option's argument count is wrong or a number does not
// parse.
const std::string kUsage =
    "EMF/PNG commands:\n"
    "  VuziCli --shipment-open <account> <shipment.xls|xlsx>\n"
    "  VuziCli --emf3d <account> <shipment.xls|xlsx> <output.emf> [width] [height]\n"
    "  VuziCli --emf3dsteps <account> <shipment.xls|xlsx> <basePath> <group|e8> <rows> <cols>\n"
    "      [width] [height] [angle_h] [angle_v] [qGapsFill]\n"
    "  VuziCli --emf2png <input.emf> <output.png> [width] [height]\n"
    "  VuziCli --wantbase-list <account>\n"
    "  VuziCli --wantbase-cands-png <account> <je|artno|id|auto> <outputFolder>\n"
    "      [topN] [ignored] [ignored] [ignored] [rateReq] [supplyPerJe] [pngW] [pngH] [baseNhOnly]\n"
    "      (pngW and pngH at most 16384)\n";

// taken tells whether runEmfCommand claimed the option. code is the exit code it reported; out and
// err hold the captured streams.
struct CommandRun {
    bool taken = false;
    int code = -1;
    std::string out, err;
};

// argv[0] is the program name, as a real command line has it, so option indices start at 1. Both
// streams are captured around the one call only.
CommandRun run(std::vector<WStr> args) {
    args.insert(args.begin(), u"VuziCli");
    CommandRun r;
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    r.taken = runEmfCommand(static_cast<int>(args.size()), args.data(), r.code);
    r.out = testing::internal::GetCapturedStdout();
    r.err = testing::internal::GetCapturedStderr();
    return r;
}

// Turns UTF-8 paths and texts into the WStr arguments the commands take.
WStr w(const std::filesystem::path& p) { return utf8ToWStr(p.string()); }
WStr w(const std::string& s) { return utf8ToWStr(s); }

// A small page with a black square in the middle.
void writeSquareEmf(const std::filesystem::path& path) {
    // A 200 × 100 page with the square at 80–120 × 30–70, centred. finish() returns the metafile
    // bytes, which are written to disk unchanged.
    PlanDc dc = createPlanEmf(200, 100);
    const uint32_t brush = dc->createBrush(kBsSolid, 0);
    dc->selectObject(brush);
    dc->rectangle(PageRect{80, 30, 120, 70});
    const std::vector<uint8_t> bytes = dc->finish();
    writeText(path, std::string(bytes.begin(), bytes.end()));
}

// Options match exactly and are case-sensitive. The single-dash form is taken only for emf3d,
// emf3dsteps and emf2png. An option that is not taken leaves code 0 and prints nothing.
TEST(EmfCommand, OnlyTheFamilysOptionsAreTaken) {
    const struct {
        std::vector<WStr> args;
        bool taken;
    } cases[] = {
        {{}, false},
        {{u"-EMF3D", u"a", u"b", u"c"}, false},  // options are compared exactly
        {{u"--Emf2png", u"a", u"b"}, false},
        {{u"--emf3dx"}, false},
        {{u"emf3d"}, false},
        {{u"--wantbase"}, false},
        {{u"--shipment-resave", u"quav", u"a", u"b"}, false},
        {{u"--emf3d"}, true},
        {{u"-emf3d"}, true},
        {{u"--emf3dsteps"}, true},
        {{u"-emf3dsteps"}, true},
        {{u"--emf2png"}, true},
        {{u"-emf2png"}, true},
        {{u"--shipment-open"}, true},
        {{u"--wantbase-list"}, true},
        {{u"--wantbase-cands-png"}, true},
    };
    for (const auto& c : cases) {
        const CommandRun r = run(c.args);
        // Labels each failure with the option tried.
        const std::string first = c.args.empty() ? "(none)" : wstrToUtf8(c.args[0]);
        EXPECT_EQ(r.taken, c.taken) << first;
        if (!c.taken) {
            EXPECT_EQ(r.code, 0) << first;
            EXPECT_EQ(r.out + r.err, "") << first;
        }
    }
}

// The first count given for each option is one below its range and the second one above it.
// --emf3d therefore takes 3 to 5 arguments, --emf3dsteps 6 to 11 and --wantbase-cands-png 3 to 12,
// as the usage text lists. Any count outside the range prints the usage on stdout, writes nothing
// on stderr and ends with 1.
TEST(EmfCommand, AWrongArgumentCountShowsTheUsageAndEndsWithOne) {
    // Each option one below and one above its range; nothing is booted.
    const struct {
        const char16_t* option;
        int below, above;  // argument counts after the option
    } cases[] = {
        {u"--shipment-open", 1, 3},  {u"--emf3d", 2, 6},       {u"-emf3d", 0, 6},
        {u"--emf3dsteps", 5, 12},    {u"-emf3dsteps", 5, 12},  {u"--emf2png", 1, 5},
        {u"-emf2png", 1, 5},         {u"--wantbase-list", 0, 2}, {u"--wantbase-cands-png", 2, 13},
    };
    for (const auto& c : cases) {
        for (int n : {c.below, c.above}) {
            std::vector<WStr> args{c.option};
            for (int i = 0; i < n; ++i) args.push_back(u"1");
            const CommandRun r = run(args);
            EXPECT_TRUE(r.taken);
            EXPECT_EQ(r.code, 1) << wstrToUtf8(c.option) << " with " << n;
            EXPECT_EQ(r.out, kUsage) << wstrToUtf8(c.option) << " with " << n;
            EXPECT_EQ(r.err, "") << wstrToUtf8(c.option) << " with " << n;
        }
    }
}

// Two kinds of error appear here. Text that does not parse as a number, an empty or
// 32-bit-overflowing one included, gives "Invalid arguments" plus the usage. A number that parses
// but is out of range gives a message of its own with no usage. Every case ends with 1 before the
// account or shipment is opened, so the names need not exist.
TEST(EmfCommand, BadNumbersAndSizesAreRefusedBeforeAnythingIsOpened) {
    const struct {
        std::vector<WStr> args;
        const char* err;
        bool usage;
    } cases[] = {
        {{u"--emf3d", u"quav", u"s.xlsx", u"a.emf", u"0"}, "Invalid width/height for --emf3d\n", false},
        {{u"--emf3d", u"quav", u"s.xlsx", u"a.emf", u"640", u"-2"}, "Invalid width/height for --emf3d\n", false},
        {{u"--emf3d", u"quav", u"s.xlsx", u"a.emf", u"abc"}, "Invalid arguments for --emf3d\n", true},
        {{u"-emf3d", u"quav", u"s.xlsx", u"a.emf", u"99999999999"}, "Invalid arguments for --emf3d\n", true},
        {{u"--emf3dsteps", u"quav", u"s.xlsx", u"b", u"group", u"0", u"2"},
         "Invalid rows/cols/width/height for --emf3dsteps\n", false},
        {{u"--emf3dsteps", u"quav", u"s.xlsx", u"b", u"group", u"2", u"2", u"100", u"0"},
         "Invalid rows/cols/width/height for --emf3dsteps\n", false},
        {{u"--emf3dsteps", u"quav", u"s.xlsx", u"b", u"e8", u"2", u"x"}, "Invalid arguments for --emf3dsteps\n", true},
        {{u"-emf3dsteps", u"quav", u"s.xlsx", u"b", u"e8", u"2", u"2", u"1", u"1", u"1", u"1", u"gap"},
         "Invalid arguments for --emf3dsteps\n", true},
        {{u"--emf2png", u"a.emf", u"a.png", u"wide"}, "Invalid arguments for --emf2png\n", true},
        {{u"-emf2png", u"a.emf", u"a.png", u"10", u""}, "Invalid arguments for --emf2png\n", true},
        {{u"--wantbase-cands-png", u"quav", u"auto", u"out", u"many"},
         "Invalid arguments for --wantbase-cands-png\n", true},
        {{u"--wantbase-cands-png", u"quav", u"auto", u"out", u"1", u"x", u"x", u"x", u"0.5", u"lots"},
         "Invalid arguments for --wantbase-cands-png\n", true},
        // Pictures past what the player draws.
        {{u"--wantbase-cands-png", u"quav", u"auto", u"out", u"1", u"x", u"x", u"x", u"0", u"200", u"1000000000"},
         "Invalid arguments for --wantbase-cands-png\n", true},
        {{u"--wantbase-cands-png", u"quav", u"auto", u"out", u"1", u"x", u"x", u"x", u"0", u"200", u"450", u"16385"},
         "Invalid arguments for --wantbase-cands-png\n", true},
    };
    for (const auto& c : cases) {
        const CommandRun r = run(c.args);
        // Labels each case with its option and its last argument, the one that is wrong.
        const std::string what = wstrToUtf8(c.args[0]) + " " + wstrToUtf8(c.args.back());
        EXPECT_EQ(r.code, 1) << what;
        EXPECT_EQ(r.err, c.err) << what;
        EXPECT_EQ(r.out, c.usage ? kUsage : "") << what;
    }
}

// optionalIntArg(argv, argc, index, default) parses argv[index] with std::stoi rules. Leading
// blanks are skipped, a sign is allowed and trailing text is ignored, so " 42" is 42 and "640px"
// is 640.
TEST(EmfCommand, IntegerArgumentsFollowTheStoiRules) {
    const std::vector<WStr> argv = {u"VuziCli", u"--x", u" 42", u"-7", u"640px", u"+3", u"abc", u"99999999999", u"",
                                    u"0"};
    const int argc = static_cast<int>(argv.size());
    EXPECT_EQ(optionalIntArg(argv.data(), argc, 2, 1), 42);
    EXPECT_EQ(optionalIntArg(argv.data(), argc, 3, 1), -7);
    EXPECT_EQ(optionalIntArg(argv.data(), argc, 4, 1), 640);
    EXPECT_EQ(optionalIntArg(argv.data(), argc, 5, 1), 3);
    EXPECT_EQ(optionalIntArg(argv.data(), argc, 10, 2000), 2000);  // past the end: the default
    EXPECT_EQ(optionalIntArg(argv.data(), argc, 9, 2000), 0);      // a 0 given is a 0, not the default
    // The exceptions of std::stoi pass out unchanged, with their own messages.
    try {
        optionalIntArg(argv.data(), argc, 6, 1);
        ADD_FAILURE() << "no digits must throw";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "invalid stoi argument");
    }
    try {
        optionalIntArg(argv.data(), argc, 7, 1);
        ADD_FAILURE() << "past 32 bits must throw";
    } catch (const std::out_of_range& e) {
        EXPECT_STREQ(e.what(), "stoi argument out of range");
    }
    // An empty argument has no digits and throws like "abc" does.
    EXPECT_THROW(optionalIntArg(argv.data(), argc, 8, 1), std::invalid_argument);
    // A boolean argument is the integer read as nonzero: "-7" is true and "0" is false even with a
    // default of true, while an index past the end gives the default.
    EXPECT_TRUE(optionalBoolArg(argv.data(), argc, 3, false));
    EXPECT_FALSE(optionalBoolArg(argv.data(), argc, 9, true));
    EXPECT_TRUE(optionalBoolArg(argv.data(), argc, 10, true));
}

TEST(EmfCommand, TheStepModeIsE8ForE8AndByE8InAnyCase) {
    const struct {
        const char16_t* text;
        bool e8;
    } cases[] = {{u"e8", true},     {u"E8", true},     {u"bye8", true},   {u"BYE8", true},  {u"ByE8", true},
                 {u"group", false}, {u"groups", false}, {u"e8 ", false},  {u"", false},     {u"e88", false}};
    // "e8" and "bye8" are matched whole, in any case. A trailing blank or an extra character falls
    // back to group mode.
    for (const auto& c : cases) EXPECT_EQ(isE8StepMode(c.text), c.e8) << wstrToUtf8(c.text);
}

TEST(EmfCommand, TheParentFolderOfAnOutputIsMadeWhenMissing) {
    // The test needs a folder per run, with a regular file named "file" to block paths under it.
    TestFolder folder;
    writeText(folder / "file", "x");
    const struct {
        std::string path;  // below the test folder unless absolute
        bool ok;
        const char* made;  // a folder that must exist afterwards
    } cases[] = {
        {"a/b/c.png", true, "a/b"},
        {"d\\e\\f.png", true, "d/e"},  // both separators
        {"g//h.png", true, "g"},
        {"a/b/again.png", true, "a/b"},
        {"file/x.png", true, nullptr},        // something stands under the folder's name
        {"file/sub/x.png", false, nullptr},   // a folder cannot be made below a file
    };
    // Every missing folder of the parent is made, either separator works and a doubled one does no
    // harm. An entry that already stands at the parent's path counts as there, even a file. A
    // folder below a file cannot be made, which returns false.
    for (const auto& c : cases) {
        EXPECT_EQ(ensureParentFolder(w((folder.path() / c.path).string())), c.ok) << c.path;
        if (c.made) {
            EXPECT_TRUE(std::filesystem::is_directory(folder / c.made)) << c.path;
        }
    }
    // A bare file name has no folder to make, and the root's parent already exists, so both
    // succeed.
    EXPECT_TRUE(ensureParentFolder(u"plain.png"));  // no folder named
    EXPECT_TRUE(ensureParentFolder(u"/root-file.png"));
    // Only parent folders are made, never the output file itself.
    EXPECT_FALSE(std::filesystem::exists("plain.png"));
}

TEST(EmfCommand, Emf2PngMakesTheFolderAndPrintsThePath) {
    TestFolder folder;
    writeSquareEmf(folder / "a.emf");
    const std::string out = (folder.path() / "new" / "deeper" / "a.png").string();
    // The missing folders "new/deeper" are made first. On success the output path goes to stdout
    // with a newline.
    const CommandRun r = run({u"--emf2png", w(folder / "a.emf"), w(out), u"640px", u"480"});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, out + "\n");
    EXPECT_EQ(r.err, "");
    EXPECT_TRUE(std::filesystem::is_regular_file(out));
    // The default size is 2000 x 2500: the PNG header says so.
    const std::string big = (folder.path() / "big.png").string();
    // With no size given the PNG is 2000 × 2500.
    ASSERT_EQ(run({u"-emf2png", w(folder / "a.emf"), w(big)}).code, 0);
    const std::string bytes = readText(big);
    ASSERT_GE(bytes.size(), 24u);
    // Reads four bytes as a big-endian unsigned number, as PNG stores its header sizes.
    auto be32 = [&](size_t at) {
        return uint32_t{static_cast<uint8_t>(bytes[at])} << 24 | uint32_t{static_cast<uint8_t>(bytes[at + 1])} << 16 |
               uint32_t{static_cast<uint8_t>(bytes[at + 2])} << 8 | static_cast<uint8_t>(bytes[at + 3]);
    };
    // In a PNG the IHDR chunk type sits at bytes 12–15, after the 8-byte signature and the 4-byte
    // length, with the width and height following at 16 and 20.
    EXPECT_EQ(bytes.substr(12, 4), "IHDR");
    EXPECT_EQ(be32(16), 2000u);
    EXPECT_EQ(be32(20), 2500u);
}

TEST(EmfCommand, Emf2PngFailuresAndTheirCodes) {
    TestFolder folder;
    writeSquareEmf(folder / "a.emf");
    writeText(folder / "file", "x");
    const std::string a = (folder.path() / "a.emf").string();
    const std::string missing = (folder.path() / "missing.emf").string();
    const std::string blocked = (folder.path() / "file" / "sub" / "x.png").string();
    // Sizes are not range-checked for emf2png before the conversion, unlike --emf3d, so 0, -1 or
    // 16385 fail in the conversion with 2. A missing input fails the same way. An output folder
    // that cannot be made gives 3 and names the output. Nothing is ever printed on stdout.
    const struct {
        std::vector<WStr> args;
        int code;
        std::string err;
    } cases[] = {
        {{u"--emf2png", w(a), w(folder / "w0.png"), u"0", u"10"}, 2, "Failed converting EMF to PNG: " + a + "\n"},
        {{u"--emf2png", w(a), w(folder / "h.png"), u"10", u"-1"}, 2, "Failed converting EMF to PNG: " + a + "\n"},
        {{u"--emf2png", w(a), w(folder / "huge.png"), u"16385", u"10"}, 2,
         "Failed converting EMF to PNG: " + a + "\n"},
        {{u"--emf2png", w(missing), w(folder / "m.png")}, 2, "Failed converting EMF to PNG: " + missing + "\n"},
        {{u"--emf2png", w(a), w(blocked)}, 3, "Failed to create output folder for " + blocked + "\n"},
    };
    for (const auto& c : cases) {
        const CommandRun r = run(c.args);
        EXPECT_EQ(r.code, c.code) << c.err;
        EXPECT_EQ(r.err, c.err);
        EXPECT_EQ(r.out, "");
    }
    // A failed conversion leaves no PNG behind.
    EXPECT_FALSE(std::filesystem::exists(folder / "w0.png"));
}

// ---- Names of articles and candidates ---------------------------------------

class EmfNamesTest : public MastersTest {
protected:
    // An article of the given name bound to je (added to the entry's list).
    int32_t article(const WStr& name, int32_t je, bool deleted = false, int32_t artNo = 0) {
        // The article is appended at the next index. Its number defaults to 9000 plus that index,
        // so each article gets its own number unless one is given. A je below 0 adds it to no
        // entry's list.
        Art a;
        a.ja = static_cast<int32_t>(theArtMaster.arts.size());
        a.setName(name);
        a.je = je;
        a.nArtNo = artNo != 0 ? artNo : 9000 + a.ja;
        a.qDeleted = deleted ? 1 : 0;
        theArtMaster.arts.push_back(a);
        if (je >= 0) theEMaster.at(je).jas.push_back(a.ja);
        return a.ja;
    }
};

TEST_F(EmfNamesTest, AnEntryIsNamedByAtMostThreeLiveArticles) {
    // Each call uses a different first size, so the five entries are separate.
    const int32_t none = theEMaster.internPiece(1000, 800, 500, 100, 50);
    const int32_t deletedFirst = theEMaster.internPiece(1100, 800, 500, 100, 50);
    const int32_t four = theEMaster.internPiece(1200, 800, 500, 100, 50);
    const int32_t three = theEMaster.internPiece(1300, 800, 500, 100, 50);
    const int32_t allDeleted = theEMaster.internPiece(1400, 800, 500, 100, 50);
    article(u"old", deletedFirst, true);
    article(u"new", deletedFirst);
    for (const char16_t* n : {u"a", u"b", u"c", u"d"}) article(n, four);
    for (const char16_t* n : {u"x", u"y", u"z"}) article(n, three);
    article(u"gone", allDeleted, true);
    article(u"gone too", allDeleted, true);
    theEMaster.at(three).jas.push_back(999);  // an index past the articles counts as a listed entry
    // Up to three names of live articles are shown, comma-joined in list order. "..." follows when
    // the entry's list holds more than the names shown, and an entry with no live name, or an
    // index out of range, gives an empty text.
    const struct {
        int32_t je;
        const char* want;
    } cases[] = {
        {none, ""},
        {deletedFirst, "new..."},  // the deleted first one is passed over, but the list holds two
        {four, "a,b,c..."},
        {three, "x,y,z..."},
        {allDeleted, ""},
        {-1, ""},
        {theEMaster.count(), ""},
    };
    for (const auto& c : cases) EXPECT_EQ(wstrToUtf8(jeArticleNamesText(c.je)), c.want) << c.je;
}

TEST_F(EmfNamesTest, TheJeArgumentResolvesByNumberArticleIdOrAuto) {
    // Three entries, at indices 0, 1 and 2; only the second is set up to want a base, and that is
    // the one "auto" must find.
    const int32_t plain = theEMaster.internPiece(1000, 800, 1800, 100, 500);
    const int32_t wants = theEMaster.internPiece(1100, 800, 900, 380000, 200000);
    const int32_t other = theEMaster.internPiece(1200, 800, 500, 100, 500);
    article(u"sofa", plain, false, 5001);
    article(u"marble", wants, false, 5002);
    article(u"chest", other, false, 5003);
    article(u"retired", other, true, 5004);
    // "auto" in any case picks the entry that wants a base. Digits are an entry index, with
    // leading zeros allowed, and index 3 or an overflowing number finds nothing instead of
    // throwing. Other text is an exact, case-sensitive article id, deleted rows included. Failing
    // that, a leading article number names the entry of that article.
    const struct {
        const char16_t* text;
        int32_t je;
    } cases[] = {
        {u"auto", wants}, {u"AUTO", wants}, {u"Auto", wants},
        {u"0", plain},    {u"2", other},    {u"0002", other},
        {u"3", -1},       {u"99999999999", -1},   // no such entry
        {u"marble", wants},                       // the article's id
        {u"retired", other},                      // an id matches even when the row is deleted
        {u"5003-x", other},                       // the article number the text begins with
        {u"Marble", -1},  {u"5009-x", -1}, {u"", -1},
    };
    for (const auto& c : cases) EXPECT_EQ(resolveWantBaseJe(c.text), c.je) << wstrToUtf8(c.text);
}

TEST_F(EmfNamesTest, AutoFindsNothingWhenNoEntryWantsABase) {
    article(u"sofa", theEMaster.internPiece(1000, 800, 1800, 100, 500));
    // The only entry here wants no base, so "auto" returns -1.
    EXPECT_EQ(resolveWantBaseJe(u"auto"), -1);
}

TEST(CandidateFileName, UnsafeCharactersBecomeUnderscoresAndAnEmptyNameTheJep) {
    const struct {
        const char16_t* name;
        const char* want;
    } cases[] = {
        {u"je3_nlxnw2x1_je5", "je3_nlxnw2x1_je5"},
        {u"a:b*c?d", "a_b_c_d"},
        {u"x<>|\"/\\", "x______"},
        {u"tab\tname\x01", "tab_name_"},
        {u"name. . ", "name"},
        {u". . .", "je7"},
        {u"", "je7"},
        {u"中文.", "中文"},
        {u"a.b", "a.b"},
    };
    for (const auto& c : cases) EXPECT_EQ(wstrToUtf8(candidateFileName(c.name, 7)), c.want) << wstrToUtf8(c.name);
}

// ---- Stacks of the block-model world ----------------------------------------

class CandidateStackTest : public BModelWorldTest {
protected:
    // Wraps a unit index as an element of the unit kind.
    Jje ue(int32_t jue) const { return makeJje(kJjeUe, static_cast<uint32_t>(jue)); }
    // The base unit's footprint length and width.
    Xz baseSize() const {
        // The base unit's footprint with turn 0, the turn layer() gives its members.
        const D& d = theDMaster.get(static_cast<uint32_t>(theEMaster.at(f.jeBase).jd));
        return d.extentIn(0);
    }
    // An Eq of base units at the given x offsets (z 0, no turn).
    uint32_t layer(const std::vector<int>& xs) const {
        // Members go at x with y and z 0. Interning means equal member lists share one index.
        std::vector<EqMember> members;
        for (int x : xs) members.push_back(EqMember{EqMember::makePos(x, 0, 0), ue(f.jueBase)});
        return theEqMemo.intern(members);
    }
};

TEST_F(CandidateStackTest, ALayerHasASideGapWhenItsMembersLeaveRoomBetweenThem) {
    // l is the base length, so members at 0 and l touch and leave no gap, while l + 50 leaves 50
    // mm and 2l + 1 leaves 1 mm.
    const int16_t l = baseSize().x;
    const struct {
        const char* what;
        std::vector<int> xs;
        bool gap;
    } cases[] = {
        {"one member", {0}, false},
        {"two members side by side", {0, l}, false},
        {"two members 50 mm apart", {0, l + 50}, true},
        {"three members, the last one apart", {0, l, 2 * l + 1}, true},
    };
    for (const auto& c : cases) EXPECT_EQ(eqHasSideGap(layer(c.xs)), c.gap) << c.what;
}

TEST_F(CandidateStackTest, CandidateNamesTellTheBaseAndTheTop) {
    const std::string base = std::to_string(f.jeBase), top = std::to_string(f.jeTop);
    // A grid of the base unit, Nlwh(2, 1, 2). Its first two counts appear as "nlxnw2x1" in the
    // names below.
    const uint32_t e8 = theE8Memo.intern(static_cast<uint32_t>(f.jueBase), Nlwh(2, 1, 2), 0);
    const Jje grid = makeJje(kJjeE8, e8);
    const Jje pair = makeJje(kJjeEq, layer({0, baseSize().x + 50}));
    const Jje column = makeJje(kJjeEp, theEpMemo.intern({ue(f.jueBase), ue(f.jueBase)}));
    // A name is "je<base>", then a suffix for a grid or a layer, then "_je<top>". The base comes
    // from the first element: a grid or a layer names its unit's je, while a unit or stack base
    // falls back to the entry's je. The top is the bottom je of the second element, or the entry's
    // je when there is none.
    const struct {
        const char* what;
        int32_t je;
        std::vector<Jje> elements;
        std::string want;
    } cases[] = {
        {"a grid base", f.jeTop, {grid, ue(f.jueTop)}, "je" + base + "_nlxnw2x1_je" + top},
        {"a layer base", f.jeTop, {pair, ue(f.jueTop)}, "je" + base + "_eq2_je" + top},
        // A unit or stack at the bottom adds no suffix and keeps the entry's je.
        {"a unit base", f.jeTop, {ue(f.jueBase), ue(f.jueTop)}, "je" + top + "_je" + top},
        {"a stack base", f.jeTop, {column, ue(f.jueTop)}, "je" + top + "_je" + top},
        // The top is the je at the bottom of the second element.
        {"a stack on top", f.jeTop, {grid, column}, "je" + base + "_nlxnw2x1_je" + base},
        {"one element", f.jeTop, {grid}, "je" + base + "_nlxnw2x1_je" + top},
        {"no element", 17, {}, "je17_je17"},
    };
    for (const auto& c : cases) EXPECT_EQ(wstrToUtf8(candidateBaseName(c.je, c.elements)), c.want) << c.what;
}

TEST_F(CandidateStackTest, TheBaseJeIsFollowedDownThroughStacksAndLayers) {
    // The stack's first member is its bottom, so this column's base is the top unit.
    const uint32_t column = theEpMemo.intern({ue(f.jueTop), ue(f.jueBase)});
    const uint32_t nested =
        theEqMemo.intern({EqMember{EqMember::makePos(0, 0, 0), makeJje(kJjeEp, column)}});
    // The search goes down one element at a time: a unit gives its je, a grid gives its unit's je,
    // a stack its first member and a layer its member. Index 0 of either memo is the empty one,
    // which returns the fallback passed in (-5).
    const struct {
        const char* what;
        Jje jje;
        int32_t want;
    } cases[] = {
        {"a unit", ue(f.jueBase), f.jeBase},
        {"a grid", makeJje(kJjeE8, theE8Memo.intern(static_cast<uint32_t>(f.jueTop), Nlwh(1, 1, 2), 0)), f.jeTop},
        {"a stack: its bottom", makeJje(kJjeEp, column), f.jeTop},
        {"a layer of stacks", makeJje(kJjeEq, nested), f.jeTop},
        {"a stack on a layer", makeJje(kJjeEp, theEpMemo.intern({makeJje(kJjeEq, nested), ue(f.jueBase)})), f.jeTop},
        {"the empty stack", makeJje(kJjeEp, 0), -5},
        {"the empty layer", makeJje(kJjeEq, 0), -5},
    };
    for (const auto& c : cases) EXPECT_EQ(jjeBaseJe(c.jje, -5), c.want) << c.what;
}

TEST_F(CandidateStackTest, AStackIsDrawnAsAPictureAndItsMetafileRemoved) {
    TestFolder folder;
    const uint32_t jep = theEpMemo.intern({ue(f.jueBase), ue(f.jueTop)});
    const std::filesystem::path png = folder / "stack.png";
    testing::internal::CaptureStderr();
    // The stack is drawn to a metafile next to the PNG and converted, and the metafile is then
    // deleted. A success writes nothing on stderr.
    const bool ok = renderCandidatePng(jep, w(png), 300, 200);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    ASSERT_TRUE(ok);
    EXPECT_FALSE(std::filesystem::exists(folder / "stack.emf"));
    const std::string bytes = readText(png);
    ASSERT_GT(bytes.size(), 24u);
    // Bytes 1–3 of the PNG signature spell "PNG".
    EXPECT_EQ(bytes.substr(1, 3), "PNG");
    EXPECT_EQ(static_cast<uint8_t>(bytes[19]), 44u);  // width 300 = 0x12C, big-endian
    // The height 200 fits in the low byte of the big-endian height at bytes 20–23.
    EXPECT_EQ(static_cast<uint8_t>(bytes[23]), 200u);
}

TEST_F(CandidateStackTest, AStackThatCannotBeDrawnIsReportedWithItsReason) {
    TestFolder folder;
    const uint32_t jep = theEpMemo.intern({ue(f.jueBase), ue(f.jueTop)});
    const struct {
        const char* what;
        uint32_t jep;
        int32_t width;
        std::string err;
    } cases[] = {
        {"the empty stack has no footprint", 0, 300, "render_debug jep=0\treason=no_base_l2\n"},
        {"a picture too wide to make", jep, kEmfPictureMaxSide + 1,
         "render_debug jep=" + std::to_string(jep) + "\treason=emf2png_failed\n"},
    };
    for (const auto& c : cases) {
        testing::internal::CaptureStderr();
        EXPECT_FALSE(renderCandidatePng(c.jep, w(folder / "x.png"), c.width, 200)) << c.what;
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.err) << c.what;
        EXPECT_FALSE(std::filesystem::exists(folder / "x.png")) << c.what;
        EXPECT_FALSE(std::filesystem::exists(folder / "x.emf")) << c.what;
    }
}

TEST(WantbaseCandsMd, ListsThePicturesByFileName) {
    TestFolder folder;
    const WStr dir = w(folder.path());
    writeText(folder / "wantbase_cands.md", "an older listing that must go\n");
    // Each picture is a (stack index, path) pair, and the listing links only the file name. An
    // older listing is replaced whole.
    ASSERT_TRUE(writeWantbaseCandsMd(dir, {{12, dir + u"/je3_eq2_je5.png"}, {40, dir + u"/je3_je5_d1.png"}}, 5));
    EXPECT_EQ(readText(folder / "wantbase_cands.md"),
              "# WantBase Candidates\n\n"
              "- jeWantBase: 5\n"
              "- rendered: 2\n\n"
              "## jep 12\n\n![](je3_eq2_je5.png)\n\n"
              "## jep 40\n\n![](je3_je5_d1.png)\n\n");
    // An empty list still writes the header with a count of 0.
    ASSERT_TRUE(writeWantbaseCandsMd(dir, {}, 0));
    EXPECT_EQ(readText(folder / "wantbase_cands.md"), "# WantBase Candidates\n\n- jeWantBase: 0\n- rendered: 0\n\n");
    // A folder that does not exist cannot take the listing, so the call returns false.
    EXPECT_FALSE(writeWantbaseCandsMd(w(folder / "missing"), {}, 0));
}

// The listing replaces its file as a whole: a pipe or a folder in its place
// is refused and stays as it was, and no temporary file is left beside it.
TEST(WantbaseCandsMd, WhatIsNoRegularFileIsNeverWrittenInto) {
    TestFolder folder;
    const WStr dir = w(folder.path());
    const std::filesystem::path md = folder / "wantbase_cands.md";
    // A pipe in place of the listing; opening its reader first lets a writer's open go through.
    ASSERT_EQ(::mkfifo(md.c_str(), 0600), 0);
    const int reader = ::open(md.c_str(), O_RDONLY | O_NONBLOCK);  // a writer would not block, but write
    ASSERT_GE(reader, 0);
    EXPECT_FALSE(writeWantbaseCandsMd(dir, {}, 0));
    char byte = 0;
    // A read of 0, or -1 with nothing waiting, means no byte of the listing reached the pipe.
    EXPECT_LE(::read(reader, &byte, 1), 0) << "the listing went into the pipe";
    ::close(reader);
    // symlink_status checks the entry itself, so the pipe is proven to still be there.
    EXPECT_TRUE(std::filesystem::is_fifo(std::filesystem::symlink_status(md)));
    std::filesystem::remove(md);
    std::filesystem::create_directory(md);
    EXPECT_FALSE(writeWantbaseCandsMd(dir, {}, 0));
    EXPECT_TRUE(std::filesystem::is_empty(md));
    // Only the folder is left in the test folder, so no temporary file was left beside it.
    EXPECT_EQ(folderEntries(folder.path()), "wantbase_cands.md\n");
}

// ---- The sample account --------------------------------------------------------

class EmfSampleTest : public BootScopeTest {
protected:
    // Points the data root at the source tree's data folder, where the sample accounts quav and h7
    // live.
    void SetUp() override { setDataRootOverride(utf8ToWStr(std::string(VUZI_SOURCE_DIR) + "/data")); }
};

TEST_F(EmfSampleTest, TheWantBaseListNamesTheMarbleTableOfTheSample) {
    CommandRun r = run({u"--wantbase-list", u"quav"});
    ASSERT_EQ(r.code, 0) << r.err;
    // The boot writes its own progress first.
    ASSERT_NE(r.out.find("wantbase_count="), std::string::npos) << r.out;
    // Everything before the count line is boot output and is cut off.
    r.out = r.out.substr(r.out.find("wantbase_count="));
    // The sample's one unit that bears less than it weighs: the marble-top
    // coffee table, 1200 x 1000 mm on its pallet, 900 mm high, bearing 200 kg.
    const size_t line = r.out.find('\n');
    ASSERT_NE(line, std::string::npos);
    EXPECT_EQ(r.out.substr(0, line + 1), "wantbase_count=1\n");
    const std::string entry = r.out.substr(line + 1);
    // The entry line begins with "je=" followed by tab-separated fields: size, weight-bearing
    // value and the id made of the entry's article names.
    EXPECT_EQ(entry.rfind("je=", 0), 0u) << entry;
    EXPECT_NE(entry.find("\tlwh=1200x1000x900\twv=200000\n"), std::string::npos) << entry;
    // stoi reads the digits after "je=" and stops at the tab.
    const int32_t je = std::stoi(entry.substr(3));
    ASSERT_TRUE(je >= 0 && je < theEMaster.count());
    const std::string names = wstrToUtf8(jeArticleNamesText(je));
    EXPECT_FALSE(names.empty());
    EXPECT_NE(entry.find("\tid=" + names + "\t"), std::string::npos) << entry;
    // One entry line and nothing after it.
    EXPECT_EQ(std::count(entry.begin(), entry.end(), '\n'), 1);
}

TEST_F(EmfSampleTest, AnAccountWithoutAWantBaseUnitListsNone) {
    const CommandRun r = run({u"--wantbase-list", u"h7"});
    ASSERT_EQ(r.code, 0) << r.err;
    ASSERT_NE(r.out.find("wantbase_count="), std::string::npos) << r.out;
    // An account with no such unit prints a count of 0 and no entry lines.
    EXPECT_EQ(r.out.substr(r.out.find("wantbase_count=")), "wantbase_count=0\n");
}

TEST_F(EmfSampleTest, AShipmentThatDoesNotOpenEndsWithFour) {
    writeText(folder_ / "bad.mrwd.xlsx", "not a workbook");
    const CommandRun r = run({u"--shipment-open", u"quav", w(folder_ / "bad.mrwd.xlsx")});
    // An open failure ends with 4 and prints no "shipment=" line. stderr gets the tagged failure
    // line with the workbook's path.
    EXPECT_EQ(r.code, 4);
    EXPECT_EQ(r.out.find("shipment="), std::string::npos);
    EXPECT_EQ(r.err, "[VuziCli] 打开装箱文件失败：无法读取此 Excel 文件。文件：" + (folder_ / "bad.mrwd.xlsx").string() +
                         "\n");
    // The drawing commands report an open failure the same way (code 4, the
    // shipment's failure line).
    const CommandRun d = run({u"--emf3d", u"quav", w(folder_ / "bad.mrwd.xlsx"), w(folder_ / "x.emf")});
    // --emf3d fails the same way at the open, before any metafile is written.
    EXPECT_EQ(d.code, 4);
    EXPECT_EQ(d.err, r.err);
    EXPECT_FALSE(std::filesystem::exists(folder_ / "x.emf"));
}

TEST_F(EmfSampleTest, AnUnresolvedJeEndsWithThree) {
    const struct {
        const char16_t* je;
    } cases[] = {{u"99999"}, {u"no such article"}};
    for (const auto& c : cases) {
        const CommandRun r = run({u"--wantbase-cands-png", u"quav", c.je, w(folder_ / "wb")});
        // A je that does not resolve ends with 3 and names the text given. It is checked before
        // the output folder would be made, so no folder appears.
        EXPECT_EQ(r.code, 3);
        EXPECT_EQ(r.err, "Could not resolve je/art: " + wstrToUtf8(c.je) + "\n");
        EXPECT_FALSE(std::filesystem::exists(folder_ / "wb"));
    }
}

}  // namespace
