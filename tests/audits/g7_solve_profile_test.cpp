// The G7 solve profile and hot-cache benchmark: the quantity text, and the
// two commands on the shipped g7 master data (boot, solve, line) run through
// the command table, so the argument defaults and the benchmark's lower
// bound are seen as a user sees them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <regex>
#include <stdexcept>
#include <string>
#include <vector>

#include "audits/g7_solve_profile.h"
#include "cli/run_cli.h"
#include "config/account_profile.h"
#include "core/text.h"
#include "masterdata/boot.h"
#include "masters/art_master.h"
#include "solver/recipes/box_type.h"
#include "platform/process_env.h"
#include "support/boot_scope.h"
#include "support/source_dir.h"
#include "support/time_limit_bound.h"

namespace {

struct QtyCase {
    const char* text;
    size_t articles;
    JnMap expected;
    int32_t requested;
};

int32_t sumOf(const JnMap& m) {
    int32_t sum = 0;
    for (const auto& [ja, n] : m) sum += n;
    return sum;
}

}  // namespace

TEST(G7QuantityText, PositionsAndQuantities) {
    const QtyCase cases[] = {
        // The zero keeps position 0, the empty piece takes none.
        {"0,3,,2", 5, JnMap{{1u, 3}, {2u, 2}}, 5},
        // Numbers at or past the article count are left out.
        {"4,5,6,7", 2, JnMap{{0u, 4}, {1u, 5}}, 9},
        {"", 5, JnMap{}, 0},
        {",,,", 5, JnMap{}, 0},
        // Leading blanks are read over, trailing characters ignored.
        {" 7x", 5, JnMap{{0u, 7}}, 7},
        // A negative number keeps its position and asks for nothing.
        {"-4,5", 5, JnMap{{1u, 5}}, 5},
    };
    for (const QtyCase& c : cases) {
        SCOPED_TRACE(c.text);
        const JnMap m = parseQtyCsv(utf8ToWStr(c.text), c.articles);
        EXPECT_EQ(m, c.expected);
        EXPECT_EQ(sumOf(m), c.requested);
    }
}

TEST(G7QuantityText, MalformedPiecesThrowTheStoiErrors) {
    try {
        parseQtyCsv(u"1,x", 5);
        ADD_FAILURE() << "x read";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "invalid stoi argument");
    }
    try {
        parseQtyCsv(u"99999999999", 5);
        ADD_FAILURE() << "an eleven-digit number read";
    } catch (const std::out_of_range& e) {
        EXPECT_STREQ(e.what(), "stoi argument out of range");
    }
}

TEST(G7HotCacheLine, AMissingCacheZeroesEveryHotFigure) {
    G7HotCacheFigures f;
    f.bootOk = true;
    f.account = u"g7";
    f.qtyCsv = u"10";
    f.iterations = 2;
    f.nTypes = 1;
    f.direct.bestMs = 3;
    f.direct.sumMs = 7;  // average 3.5 -> 3
    f.direct.bestUs = 3100;
    f.direct.sumUs = 7001;
    f.direct.last.cookOk = f.direct.last.fullQty = true;
    f.direct.last.requestedQty = f.direct.last.loadedQty = 10;
    f.direct.last.volRatePermille = 239;
    f.read.singlesTried = 1;  // tried, not read
    // Figures left in the hot phase are not shown when the cache was not ready.
    f.hot.bestMs = 9;
    f.hot.sumMs = 9;
    f.hot.bestUs = 9;
    f.hot.sumUs = 9;
    f.hot.last.cookOk = f.hot.last.fullQty = true;
    f.hot.last.loadedQty = 10;
    f.hot.last.volRatePermille = 239;
    f.totalNs = 2999999;
    f.memory.workingSet = 24999999;
    EXPECT_EQ(g7HotCacheLine(f),
              "\n[G7HotCacheBench] ok=0 bootOk=1 account=g7 qtyCsv=10 iterations=2 jCtrSpec=0 nTypes=1 "
              "requestedQty=10 directDepth=1 directOk=1 directBestMs=3 directAvgMs=3 directBestUs=3100 "
              "directAvgUs=3500 directLoadedQty=10 directVolRatePermille=239 cacheReady=0 cacheReadMs=0 "
              "cacheSingles=0/1 cachePairs=0/0 afterReadWorkingSetMb=0 afterReadPrivateMb=0 hotOk=0 hotBestMs=0 "
              "hotAvgMs=0 hotBestUs=0 hotAvgUs=0 hotLoadedQty=0 hotVolRatePermille=0 totalMs=2 workingSetMb=24 "
              "peakWorkingSetMb=0 privateMb=0 z33Count=0 z33Mb=0\n");
}

TEST(G7QtyProfileLine, PiecesInOrder) {
    G7QtyProfileFigures f;
    f.bootOk = true;
    f.account = u"g7";
    f.tMode = "auto";
    f.depth = 1;
    f.jCtrSpec = -1;  // printed unsigned
    f.nTypes = 3;
    f.solve.cookOk = true;
    f.solve.requestedQty = 60;
    f.solve.loadedQty = 59;
    f.solve.packCount = 3;
    f.solve.s8Count = 6;
    f.solve.loadedVolume = 28350000000;  // 28.35 m3
    f.solve.volRatePermille = 377;
    f.solve.computeMs = 4;
    f.initNs = 103999999;
    f.totalNs = 108000000;
    f.census.count = 6;
    f.census.bytes = 2500000;
    EXPECT_EQ(g7QtyProfileLine(f),
              "\n[G7QtyProfile] ok=0 bootOk=1 loadOk=1 account=g7 tMode=auto depth=1 depthManual=0 "
              "jCtrSpec=4294967295 nTypes=3 requestedQty=60 loadedQty=59 fullQty=0 packCount=3 s8Count=6 "
              "loadedVolMb=28350 volRatePermille=377 initMs=103 computeMs=4 totalMs=108 workingSetMb=0 "
              "peakWorkingSetMb=0 privateMb=0 z33Count=6 z33Mb=2\n");
}

namespace {

// The commands on the shipped g7 account, in a scratch working folder (its
// tmp/ is the recipe cache folder).
class G7Commands : public BootScopeTest {
protected:
    void SetUp() override {
        setDataRootOverride(utf8ToWStr(std::string(VUZI_SOURCE_DIR) + "/data"));
        ASSERT_TRUE(accountIdFromCode(u"g7", g7));
    }
    void TearDown() override { unsetenv("QX5_G7_DUMP_S8"); }

    // Runs the command line through the table; returns standard output.
    std::string run(std::vector<WStr> args, int* code = nullptr) {
        args.insert(args.begin(), u"VuziCli");
        const std::vector<CliRow> table = cliTable();
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        const int c = dispatchCli(table, static_cast<int>(args.size()), args.data());
        err = testing::internal::GetCapturedStderr();
        const std::string out = testing::internal::GetCapturedStdout();
        if (code != nullptr) *code = c;
        return out;
    }

    // The value after " <key>=" on the line that begins with the tag.
    static std::string value(const std::string& out, const std::string& tag, const std::string& key) {
        const size_t line = out.find(tag);
        if (line == std::string::npos) return "(no line)";
        const size_t at = out.find(" " + key + "=", line);
        if (at == std::string::npos) return "(no " + key + ")";
        const size_t begin = at + key.size() + 2;
        return out.substr(begin, out.find_first_of(" \n", begin) - begin);
    }

    int32_t g7 = 0;
    std::string err;

private:
    // The commands' edit-time searches would make a budget of a second of
    // their own: what they load is pinned here whatever the machine's load.
    const vuzi_test::LimitNoLoadReaches unhurried_;
};

}  // namespace

TEST_F(G7Commands, TheDepthIsAdaptiveWithoutItsArgumentAndPinnedWithIt) {
    // With three types the adaptive search takes depth 1.
    const struct {
        std::vector<WStr> args;
        const char* depth;
        const char* manual;
    } cases[] = {
        {{u"--g7-qty", u"g7", u"10,20,30"}, "1", "0"},
        {{u"--g7-qty", u"g7", u"10,20,30", u"3"}, "3", "1"},
        // The depth argument keeps its low byte: 259 is 3.
        {{u"--g7-qty", u"g7", u"10,20,30", u"259", u"0"}, "3", "1"},
    };
    for (const auto& c : cases) {
        int code = -1;
        const std::string out = run(c.args, &code);
        SCOPED_TRACE(out + err);
        EXPECT_EQ(code, 0);
        EXPECT_EQ(value(out, "[G7QtyProfile]", "depth"), c.depth);
        EXPECT_EQ(value(out, "[G7QtyProfile]", "depthManual"), c.manual);
        // Sixty cartons of 28 m3 all fit in the 40' high cube.
        EXPECT_EQ(value(out, "[G7QtyProfile]", "ok"), "1");
        EXPECT_EQ(value(out, "[G7QtyProfile]", "nTypes"), "3");
        EXPECT_EQ(value(out, "[G7QtyProfile]", "requestedQty"), "60");
        EXPECT_EQ(value(out, "[G7QtyProfile]", "loadedQty"), "60");
    }
}

TEST_F(G7Commands, TheFlatItemDumpAddsUpToTheLoadedPieces) {
    setenv("QX5_G7_DUMP_S8", "", 1);  // set, even empty
    const std::string out = run({u"--g7-qty", u"g7", u"10,20,30"});
    const int s8Count = std::stoi(value(out, "[G7QtyProfile]", "s8Count"));
    const std::regex item(R"(\[G7S8\] ia8p=\d+ isa8=\d+ jt=\d+ orient=\d+ nxzy=\d+,\d+,\d+ spc=(-?\d+,){5}-?\d+ mancp=((\d+):(\d+);)+)");
    std::smatch m;
    int lines = 0;
    int pieces = 0;
    size_t from = out.find("\n[G7S8]");
    ASSERT_NE(from, std::string::npos) << out;
    std::string rest = out.substr(from + 1);
    size_t at = 0;
    while (at < rest.size()) {
        const size_t end = rest.find('\n', at);
        const std::string line = rest.substr(at, end - at);
        at = end == std::string::npos ? rest.size() : end + 1;
        if (line.rfind("[G7S8]", 0) != 0) continue;
        ASSERT_TRUE(std::regex_match(line, m, item)) << line;
        ++lines;
        const size_t mancp = line.find("mancp=") + 6;
        for (size_t p = mancp; p < line.size();) {
            const size_t colon = line.find(':', p);
            const size_t semi = line.find(';', colon);
            pieces += std::stoi(line.substr(colon + 1, semi - colon - 1));
            p = semi + 1;
        }
    }
    EXPECT_EQ(lines, s8Count);
    EXPECT_EQ(pieces, 60);
}

TEST_F(G7Commands, IterationsBelowOneRunEachPhaseOnce) {
    for (const WStr& iterations : {WStr(u"0"), WStr(u"-3"), WStr(u"abc")}) {
        const std::string out = run({u"--g7-hot-cache", u"g7", u"10", iterations});
        EXPECT_EQ(value(out, "[G7HotCacheBench]", "iterations"), "1") << wstrToUtf8(iterations);
    }
}

TEST_F(G7Commands, OneBoxTypeIsReadyWhenItsOneFileReads) {
    // No recipe cache file yet: the hot phase is skipped.
    std::string out = run({u"--g7-hot-cache", u"g7", u"10", u"2"});
    EXPECT_EQ(value(out, "[G7HotCacheBench]", "cacheSingles"), "0/1");
    EXPECT_EQ(value(out, "[G7HotCacheBench]", "cachePairs"), "0/0");
    for (const char* key : {"cacheReady", "hotOk", "ok", "hotBestMs", "hotAvgMs", "hotBestUs", "hotAvgUs",
                            "hotLoadedQty", "hotVolRatePermille"})
        EXPECT_EQ(value(out, "[G7HotCacheBench]", key), "0") << key;
    EXPECT_EQ(value(out, "[G7HotCacheBench]", "directOk"), "1");

    // The recipe cache file of article 0's box type alone.
    ASSERT_TRUE(initSolver(static_cast<uint32_t>(g7)));
    theSettings.t.setComputeMode(kComputeCache);
    T& t = theTMaster.at(static_cast<uint32_t>(theArtMaster.at(0).jt));
    t.cookAll();
    t.write();
    out = run({u"--g7-hot-cache", u"g7", u"10", u"2"});
    EXPECT_EQ(value(out, "[G7HotCacheBench]", "cacheSingles"), "1/1");
    EXPECT_EQ(value(out, "[G7HotCacheBench]", "cachePairs"), "0/0");
    EXPECT_EQ(value(out, "[G7HotCacheBench]", "cacheReady"), "1");
    EXPECT_EQ(value(out, "[G7HotCacheBench]", "hotOk"), "1");
    EXPECT_EQ(value(out, "[G7HotCacheBench]", "hotLoadedQty"), "10");
    EXPECT_EQ(value(out, "[G7HotCacheBench]", "ok"), "1");
}

TEST_F(G7Commands, FailuresEndWithTheGuardsLineAndCode2) {
    const struct {
        std::vector<WStr> args;
        const char* text;
    } cases[] = {
        {{u"--g7-qty", u"g7", u"10,x"}, "[VuziCli] invalid stoi argument\n"},
        {{u"--g7-hot-cache", u"g7", u"99999999999"}, "[VuziCli] stoi argument out of range\n"},
        // An iteration count past 32 bits is refused before the boot, not
        // held to 2147483647 runs.
        {{u"--g7-hot-cache", u"g7", u"1", u"2147483648"}, "[VuziCli] stoi argument out of range\n"},
        {{u"--g7-hot-cache", u"g7", u"1", u"-2147483649"}, "[VuziCli] stoi argument out of range\n"},
    };
    for (const auto& c : cases) {
        int code = -1;
        run(c.args, &code);
        EXPECT_EQ(code, 2) << wstrToUtf8(c.args[2]);
        EXPECT_NE(err.find(c.text), std::string::npos) << err;
    }
    // A container specification the account does not have.
    int code = -1;
    run({u"--g7-qty", u"g7", u"10", u"1", u"999"}, &code);
    EXPECT_EQ(code, 2);
    EXPECT_NE(err.find("[VuziCli] "), std::string::npos) << err;
}

TEST_F(G7Commands, TheRequestedQuantityIsSummedIn64Bits) {
    int code = -1;
    const std::string out = run({u"--g7-qty", u"g7", u"2147483647,2147483647"}, &code);
    EXPECT_EQ(code, 0) << err;
    // 2 x 2147483647.
    EXPECT_EQ(value(out, "[G7QtyProfile]", "requestedQty"), "4294967294");
    EXPECT_EQ(value(out, "[G7QtyProfile]", "fullQty"), "0");
}

TEST(G7SolveFigures, QuantitiesOfInt32MaxAddUpWithoutWrapping) {
    const JnMap quantities{{0u, INT32_MAX}, {1u, INT32_MAX}, {2u, 1}};
    const G7SolveResult r = g7SolveFigures({}, quantities, 0);
    EXPECT_EQ(r.requestedQty, int64_t{4294967295});
    EXPECT_EQ(r.loadedQty, 0);
    EXPECT_FALSE(r.fullQty);
}

TEST(ReadRecipeCaches, AnArticleWithoutBoxTypeIsTriedAndNeverRead) {
    // Two articles without a box type: two singles and their one pair
    // tried, none read, so the hot phase would be skipped.
    const RecipeCacheRead read = readRecipeCaches({-1, -1});
    EXPECT_EQ(read.singlesTried, 2);
    EXPECT_EQ(read.singlesRead, 0);
    EXPECT_EQ(read.pairsTried, 1);
    EXPECT_EQ(read.pairsRead, 0);
    EXPECT_FALSE(read.ready());
    // No box type at all: nothing to try, ready.
    EXPECT_TRUE(readRecipeCaches({}).ready());
}
