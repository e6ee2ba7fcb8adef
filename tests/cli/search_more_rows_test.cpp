// The search-more report's rows of the command line: where each argument
// stands in the plain and the data-root form, the defaults of the reserved
// arguments, the unknown account and the argument counts.
#include "cli/search_more_command.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/run_cli.h"
#include "config/account_profile.h"
#include "core/text.h"

namespace {

struct Expected {
    std::vector<int32_t> anchors;
    int32_t maxProbes, beamSize, maxCandidates;
};

SearchMoreCommandArgs argsOf(std::vector<WStr> args, int outputIndex) {
    args.insert(args.begin(), u"VuziCli");
    const CliCall call{static_cast<int>(args.size()), args.data(), 7};
    return searchMoreCommandArgs(call, outputIndex);
}

// The optional arguments, in the order anchor list, max probes, beam size,
// max candidates; each number missing, 0, negative or not a number takes
// its own default (400, 8, 24); the anchor list keeps its positive pieces.
TEST(SearchMoreRows, ReservedArgumentsAndTheirDefaults) {
    struct Case {
        const char* what;
        std::vector<WStr> optional;
        Expected want;
    };
    const std::vector<int32_t> kDefaultAnchors{90, 80, 70};
    const Case cases[] = {
        {"none given", {}, {kDefaultAnchors, 400, 8, 24}},
        {"no piece positive", {u"0,-5,x"}, {kDefaultAnchors, 400, 8, 24}},
        {"an empty piece skipped", {u"75,,60"}, {{75, 60}, 400, 8, 24}},
        {"each number in its place", {u"50,50", u"7", u"3", u"5"}, {{50, 50}, 7, 3, 5}},
        {"zero, negative, letters", {u"120", u"0", u"-4", u"abc"}, {{120}, 400, 8, 24}},
        {"leading digits read", {u" 33x", u"12abc", u"+2", u"9.9"}, {{33}, 12, 2, 9}},
        {"some given", {u"85", u"10"}, {{85}, 10, 8, 24}},
    };
    for (const Case& c : cases) {
        std::vector<WStr> plain{u"--order-searchmore-json", u"quav", u"o.xlsx", u"out", u"s.json"};
        std::vector<WStr> rooted{u"--order-searchmore-json-data-root", u"quav", u"o.xlsx", u"root", u"out", u"s.json"};
        plain.insert(plain.end(), c.optional.begin(), c.optional.end());
        rooted.insert(rooted.end(), c.optional.begin(), c.optional.end());
        for (const SearchMoreCommandArgs& a : {argsOf(plain, 4), argsOf(rooted, 5)}) {
            EXPECT_EQ(a.orderFile, u"o.xlsx") << c.what;
            EXPECT_EQ(a.outputFolder, u"out") << c.what;
            EXPECT_EQ(a.reportPath, u"s.json") << c.what;
            EXPECT_EQ(a.anchorPercents, c.want.anchors) << c.what;
            EXPECT_EQ(a.maxProbes, c.want.maxProbes) << c.what;
            EXPECT_EQ(a.beamSize, c.want.beamSize) << c.what;
            EXPECT_EQ(a.maxCandidates, c.want.maxCandidates) << c.what;
        }
    }
}

int run(std::vector<WStr> args, std::string* out, std::string* err) {
    args.insert(args.begin(), u"VuziCli");
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const int code = runCli(static_cast<int>(args.size()), args.data());
    *out = testing::internal::GetCapturedStdout();
    *err = testing::internal::GetCapturedStderr();
    return code;
}

// An unknown account ends both forms with 1 before anything runs; counts
// outside 4 to 8 (5 to 9) arguments after the option show the usage.
TEST(SearchMoreRows, UnknownAccountAndOtherCounts) {
    const std::vector<std::vector<WStr>> unknown = {
        {u"--order-searchmore-json", u"nosuch", u"o.xlsx", u"out", u"s.json"},
        {u"--order-searchmore-json-data-root", u"nosuch", u"o.xlsx", u"root", u"out", u"s.json", u"1", u"2", u"3",
         u"4"},
    };
    for (const auto& args : unknown) {
        std::string out, err;
        EXPECT_EQ(run(args, &out, &err), 1) << wstrToUtf8(args[0]);
        EXPECT_EQ(err, "[VuziCli] Unknown account: nosuch\n");
        EXPECT_EQ(out, "");
        EXPECT_TRUE(theDataRootOverride.empty());
    }
    const std::vector<std::vector<WStr>> usage = {
        {u"--order-searchmore-json", u"quav", u"o.xlsx", u"out"},
        {u"--order-searchmore-json", u"quav", u"o.xlsx", u"out", u"s.json", u"1", u"2", u"3", u"4", u"5"},
        {u"--order-searchmore-json-data-root", u"quav", u"o.xlsx", u"root", u"out"},
        {u"--order-searchmore-json-data-root", u"quav", u"o.xlsx", u"root", u"out", u"s.json", u"1", u"2", u"3",
         u"4", u"5"},
    };
    for (const auto& args : usage) {
        std::string out, err;
        EXPECT_EQ(run(args, &out, &err), 1) << args.size();
        EXPECT_EQ(out.rfind("Usage:\n", 0), 0u) << args.size();
    }
}

}  // namespace
