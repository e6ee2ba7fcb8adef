// The audits as the command line runs them, on the shipped quav samples:
// the console lines, the reports against each other, a shipment that does
// not exist, a data root without the account, and the transition audit
// through a whole-order run.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "audits/floor_plan_json.h"
#include "audits/mixed_ba_audit.h"
#include "audits/section_identity_audit.h"
#include "audits/section_warnings.h"
#include "audits/transition_audit.h"
#include "audits/transition_fork_audit.h"
#include "cli/cli_table.h"
#include "cli/run_cli.h"
#include "core/text.h"
#include "masters/ctr_spec_master.h"
#include "support/boot_scope.h"
#include "support/source_dir.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// The account argument of every direct audit call below; the command-line forms name the account
// "quav" instead.
constexpr int32_t kQuav = 7;

// An absolute path below the source tree, so the samples are found from any working folder.
WStr sourcePath(const std::string& relative) { return utf8ToWStr(std::string(VUZI_SOURCE_DIR) + "/" + relative); }

// Report names such as "mixed.json" are relative, so they resolve in the working folder where the
// audits wrote them; a missing or empty file makes parse throw and fails the test.
json readJson(const fs::path& path) {
    std::ifstream in(path);
    return json::parse(in);
}

// The last line the body wrote to standard output.
template <typename Body>
std::string lastOutLine(Body body) {
    // Only what body prints is captured; any earlier output is not part of the result.
    testing::internal::CaptureStdout();
    body();
    std::string out = testing::internal::GetCapturedStdout();
    while (!out.empty() && out.back() == '\n') out.pop_back();
    const size_t nl = out.rfind('\n');
    // With no newline left, the whole output is the line; empty output gives "".
    return nl == std::string::npos ? out : out.substr(nl + 1);
}

class AuditCommandTest : public BootScopeTest {
protected:
    // Every test reads the account data from the data folder shipped in the source tree.
    void SetUp() override { setDataRootOverride(sourcePath("data")); }
};

}  // namespace

// All four audits run on one shipment, and their reports must agree on the block count and on each
// block's sections.
TEST_F(AuditCommandTest, OneReceiverMakesOneSectionAndNoMixedBlock) {
    const WStr human = sourcePath("data/quav/orders/one-container-human.mrwd.xlsx");
    const std::string h = wstrToUtf8(human);
    bool ok = false;
    EXPECT_EQ(lastOutLine([&] { ok = MixedBaAudit(kQuav, human, u"mixed.json"); }),
              "[MixedBaAudit] " + h + " nMixedBlocks=0 nForks=0 firstWinner=-1");
    EXPECT_TRUE(ok);
    EXPECT_EQ(lastOutLine([&] { ok = TransitionForkAudit(kQuav, human, u"forks.json"); }),
              "[TransitionForkAudit] " + h + " nSections=1 nForks=0 qCapHit=no");
    EXPECT_TRUE(ok);
    // These two lines are compared only after the reports are read, because their expected text
    // holds nBa and the container sizes.
    const std::string warnings = lastOutLine([&] { SectionWarnings(kQuav, human, u"warnings.json"); });
    const std::string plan = lastOutLine([&] { FloorPlanJson(kQuav, human, u"plan.json"); });

    const json mixed = readJson("mixed.json");
    const json forks = readJson("forks.json");
    const json w = readJson("warnings.json");
    const json p = readJson("plan.json");
    // nBa from the warnings report is the reference count that every other report must match.
    const int nBa = w["nBa"].get<int>();
    EXPECT_GT(nBa, 0);
    EXPECT_EQ(warnings, "[SectionWarnings] " + h + " nBa=" + std::to_string(nBa) + " nBaWarned=0");
    EXPECT_EQ(plan, "[FloorPlanJson] " + h + " lx=" + std::to_string(p["ctrSpec"]["lx"].get<int>()) +
                        " lz=" + std::to_string(p["ctrSpec"]["lz"].get<int>()) + " nBa=" + std::to_string(nBa));
    // The plan holds one entry per block, in the same order as the warnings report's blocks.
    EXPECT_EQ(p["bas"].size(), static_cast<size_t>(nBa));
    EXPECT_EQ(forks["nBa"], nBa);
    EXPECT_EQ(mixed["nBa"], nBa);
    EXPECT_EQ(mixed["nSections"], forks["nSections"]);
    EXPECT_EQ(mixed["trigger"]["qEvaluated"], false);
    EXPECT_EQ(mixed["qSwitchIndependent"], true);
    // Each block's sections are its flat sections, distinct, in first-seen
    // order.
    for (int i = 0; i < nBa; ++i) {
        json distinct = json::array();
        for (const json& s : w["blocks"][i]["iSectionsFlat"]) {
            // A -1 in the flat list is compared as null, which is the form the plan uses for that
            // value.
            const json v = s.get<int>() == -1 ? json(nullptr) : s;
            // A linear search keeps first-seen order and drops repeats, repeated nulls included;
            // for example, flat [3, 3, -1, 5, 3] gives [3, null, 5].
            if (std::find(distinct.begin(), distinct.end(), v) == distinct.end()) distinct.push_back(v);
        }
        EXPECT_EQ(p["bas"][i]["iSections"], distinct) << i;
    }
}

// The quav stores are served in the 40' high cube, the third row of its
// container sheet (after the 20' and 40' boxes, each of a geometry of its
// own): inside 12032 x 2352, length margin 20, width margin 10, door 2340
// wide in a frame 80 deep, corner fittings 50 wide. Its specification:
// lx 2352 - 10 = 2342, lz 12032 - 20 = 12012, the door opening the smaller
// of 2342 and 2340, inset (2342 - 2340) / 2 = 1 on each side, the door zone
// 80 - 20 = 60 deep; no required x clearance in a normal run.
TEST_F(AuditCommandTest, TheContainerPartIsTheHighCubeSpecification) {
    // A run that fails here would leave no plan.json to read, so the test stops at once.
    ASSERT_TRUE(FloorPlanJson(kQuav, sourcePath("data/quav/orders/one-container-human.mrwd.xlsx"), u"plan.json"));
    const json ctrSpec = readJson("plan.json")["ctrSpec"];
    EXPECT_EQ(ctrSpec, (json{{"jCtrSpec", 2},
                             {"lx", 2342},
                             {"lz", 12012},
                             {"dxDoor", 1},
                             {"dzDoor", 60},
                             {"lxDoor", 2340},
                             {"dxCorner", 50},
                             {"xClearanceReq", 0}}));
    // The same figures as the booted specification holds them.
    ASSERT_EQ(theCtrSpecMaster.count, 3u);
    // The index is checked against the count so that at() is only called with a row that exists.
    ASSERT_LT(ctrSpec["jCtrSpec"].get<uint32_t>(), theCtrSpecMaster.count);
    const CtrSpec& spec = theCtrSpecMaster.at(ctrSpec["jCtrSpec"].get<int32_t>());
    const struct {
        const char* key;
        Len value;
    } fields[] = {{"lx", spec.lx},         {"lz", spec.lz},         {"dxDoor", spec.dxDoor},
                  {"dzDoor", spec.dzDoor}, {"lxDoor", spec.lxDoor}, {"dxCorner", spec.dxCorner}};
    // Every booted field must equal its dumped value; the key is streamed so a failure names the
    // field.
    for (const auto& f : fields) EXPECT_EQ(ctrSpec[f.key], f.value) << f.key;
}

// A shipment that cannot be read ends every audit over a saved shipment with
// exit 4 and one line, "[VuziCli] ", the open error of the Chinese account
// and the file as given, and no report (nor floor-plan dump) is written.
TEST_F(AuditCommandTest, AShipmentThatCannotBeReadIsNamedOnOneLineAndWritesNothing) {
    // A truncated copy gives a shipment that exists but cannot be read, next to the one that does
    // not exist at all.
    fs::copy_file(fs::path(VUZI_SOURCE_DIR) / "data/quav/orders/one-container-human.mrwd.xlsx", "short.mrwd.xlsx");
    fs::resize_file("short.mrwd.xlsx", fs::file_size("short.mrwd.xlsx") / 2);
    const std::vector<CliRow> table = cliTable();
    // Every shipment is run with every command: 2 × 6 = 12 runs, each named by its trace.
    for (const char16_t* shipment : {u"nosuch.mrwd.xlsx", u"short.mrwd.xlsx"}) {
        for (const char16_t* command : {u"--floor-plan-json", u"--lkn-qualify", u"--shipment-section-warnings",
                                        u"--section-identity-audit", u"--transition-fork-audit", u"--mixed-ba-audit"}) {
            SCOPED_TRACE(wstrToUtf8(command) + " " + wstrToUtf8(shipment));
            // The five arguments are the program name, command, account, shipment and report.
            const WStr argv[] = {u"VuziCli", command, u"quav", shipment, u"none.json"};
            testing::internal::CaptureStdout();
            testing::internal::CaptureStderr();
            EXPECT_EQ(dispatchCli(table, 5, argv), 4);
            const std::string err = testing::internal::GetCapturedStderr();
            // Standard output is drained only to end its capture; its text is not checked.
            testing::internal::GetCapturedStdout();
            EXPECT_EQ(err, "[VuziCli] 打开装箱文件失败：无法读取此 Excel 文件。文件：" + wstrToUtf8(shipment) + "\n");
            // none.floorplan.json is where --lkn-qualify puts its dump: the report name with
            // ".floorplan" before ".json".
            EXPECT_FALSE(fs::exists("none.json"));
            EXPECT_FALSE(fs::exists("none.floorplan.json"));
        }
    }
}

TEST_F(AuditCommandTest, ADataRootWithoutTheAccountFailsTheBootFirst) {
    // An empty folder as data root holds no quav account, so the boot fails before the shipment is
    // opened.
    fs::create_directories("empty");
    // Made absolute so the override does not depend on how a relative root would be resolved.
    setDataRootOverride(utf8ToWStr(fs::absolute("empty").string()));
    testing::internal::CaptureStderr();
    EXPECT_FALSE(SectionIdentityAudit(kQuav, sourcePath("data/quav/orders/one-container-human.mrwd.xlsx"), u"r.json"));
    const std::string err = testing::internal::GetCapturedStderr();
    // rfind with position 0 is a prefix test: the boot failure comes first, then the tool's line.
    EXPECT_EQ(err.rfind("[ZTest] initSolver failed\n[VuziCli] ", 0), 0u) << err;
    EXPECT_FALSE(fs::exists("r.json"));
}

TEST_F(AuditCommandTest, QualificationWritesTheFloorPlanBesideItsReport) {
    const WStr argv[] = {u"VuziCli", u"--lkn-qualify", u"quav",
                         sourcePath("data/quav/orders/one-container-human.mrwd.xlsx"), u"audit/q.json"};
    testing::internal::CaptureStdout();
    EXPECT_EQ(dispatchCli(cliTable(), 5, argv), 0);
    testing::internal::GetCapturedStdout();
    // The audit folder is not made by the test, so the qualification must create it for both the
    // report and its dump.
    const json q = readJson("audit/q.json");
    EXPECT_EQ(q["dump"], "audit/q.floorplan.json");
    // There is one run per floor kind, the container first and the plan extents second.
    ASSERT_EQ(q["runs"].size(), 2u);
    EXPECT_EQ(q["runs"][0]["floor"]["kind"], "container");
    EXPECT_EQ(q["runs"][1]["floor"]["kind"], "planExtents");
    EXPECT_TRUE(fs::exists("audit/q.floorplan.json"));
}

// The qualification ends with 4 when its floor-plan dump cannot be written
// (a folder or a pipe where the dump goes), with the writer's one line and
// no report; a report that cannot be written after a good dump stays 5.
TEST_F(AuditCommandTest, QualificationEndsWithFourWhenItsDumpCannotBeWritten) {
    // Three obstacles: a folder where one dump goes, a FIFO where another dump goes, and a folder
    // where a report goes.
    fs::create_directories("taken.floorplan.json");
    // A FIFO rather than a file, so that a writer expecting a regular file must refuse it and not
    // block on it.
    ASSERT_EQ(mkfifo("pipe.floorplan.json", 0644), 0);
    fs::create_directories("report.json");
    const struct {
        const char16_t* report;
        int code;
        std::string err;
    } cases[] = {
        {u"taken.json", 4, "[VuziCli] Could not write JSON file: taken.floorplan.json\n"},
        {u"pipe.json", 4, "[VuziCli] Could not write JSON file: pipe.floorplan.json\n"},
        {u"report.json", 5, "[VuziCli] Could not write qualification report: report.json\n"},
    };
    const std::vector<CliRow> table = cliTable();
    // Each case runs the full qualification; only the third gets past its dump, so only it prints
    // the dump's line.
    for (const auto& c : cases) {
        SCOPED_TRACE(wstrToUtf8(c.report));
        const WStr argv[] = {u"VuziCli", u"--lkn-qualify", u"quav",
                             sourcePath("data/quav/orders/one-container-human.mrwd.xlsx"), c.report};
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        EXPECT_EQ(dispatchCli(table, 5, argv), c.code);
        const std::string err = testing::internal::GetCapturedStderr();
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(err, c.err);
        // The dump's console line only when the dump was written.
        EXPECT_EQ(out.find("[FloorPlanJson] ") != std::string::npos, c.code == 5) << out;
    }
    // The failed writes leave the obstacles as they were, and neither refused dump is followed by
    // a report.
    EXPECT_TRUE(fs::is_empty("taken.floorplan.json"));
    EXPECT_EQ(fs::symlink_status("pipe.floorplan.json").type(), fs::file_type::fifo);
    EXPECT_FALSE(fs::exists("taken.json"));
    EXPECT_FALSE(fs::exists("pipe.json"));
    EXPECT_TRUE(fs::is_empty("report.json"));
    // For report.json the dump was written before the report write failed, which is why the code
    // is 5 and not 4.
    EXPECT_TRUE(fs::is_regular_file("report.floorplan.json"));
}

TEST_F(AuditCommandTest, TheTransitionAuditReportsOnlyItsOwnRunsSolves) {
    const WStr order = sourcePath("data/quav/orders/two-stop.xlsx");
    std::string line;
    // The same order is audited twice, so the second report can show that it counts only the
    // solves of its own run, not those of the first run as well.
    for (const char16_t* report : {u"ta1.json", u"ta2.json"}) {
        bool ok = false;
        line = lastOutLine([&] { ok = TransitionAudit(kQuav, order, report); });
        EXPECT_TRUE(ok);
    }
    const json first = readJson("ta1.json");
    const json second = readJson("ta2.json");
    // The two stores meet at one border, where the forks are evaluated.
    EXPECT_GE(first["aggregates"]["nSolves"].get<int>(), 1);
    // Equal solve counts across the two runs show that the second did not add the first run's
    // solves to its own.
    EXPECT_EQ(second["aggregates"]["nSolves"], first["aggregates"]["nSolves"]);
    int evals = 0;
    // The fork total must be the sum of the evaluations listed under each solve.
    for (const json& s : second["solveReports"]) evals += static_cast<int>(s["evals"].size());
    EXPECT_EQ(second["aggregates"]["nForksTotal"], evals);
    EXPECT_EQ(second["qSolveOk"], true);
    // The run's own outputs stay in its folder below the account's tmp folder.
    EXPECT_TRUE(fs::exists("tmp/transition_audit/two-stop.mrwd.xlsx"));
    // line holds the second run's output, so it is checked against the second report.
    EXPECT_EQ(line, "[TransitionAudit] " + wstrToUtf8(order) + " solves=" +
                        std::to_string(second["aggregates"]["nSolves"].get<int>()) +
                        " forks=" + std::to_string(evals) +
                        " winners=" + std::to_string(second["aggregates"]["nWinners"].get<int>()));
}

TEST_F(AuditCommandTest, TheDataRootFormOfTheTransitionAuditPrintsTheSameLine) {
    const WStr order = sourcePath("data/quav/orders/two-stop.xlsx");
    const std::vector<CliRow> table = cliTable();
    const WStr plain[] = {u"VuziCli", u"--transition-audit", u"quav", order, u"plain.json"};
    // The data-root form takes the root as a fifth argument, so argc is 6 instead of 5.
    const WStr rooted[] = {u"VuziCli", u"--transition-audit-data-root", u"quav", order, sourcePath("data"),
                           u"rooted.json"};
    int plainCode = -1, rootedCode = -1;
    const std::string plainLine = lastOutLine([&] { plainCode = dispatchCli(table, 5, plain); });
    const std::string rootedLine = lastOutLine([&] { rootedCode = dispatchCli(table, 6, rooted); });
    EXPECT_EQ(plainCode, 0);
    EXPECT_EQ(rootedCode, 0);
    // Naming the same data folder explicitly must not change the console line.
    EXPECT_EQ(rootedLine, plainLine);
    EXPECT_EQ(rootedLine.rfind("[TransitionAudit] " + wstrToUtf8(order) + " solves=", 0), 0u) << rootedLine;
    EXPECT_TRUE(fs::exists("rooted.json"));
}

TEST_F(AuditCommandTest, TheTwoStopPlanHasAForwardAndAReversedMixedBlock) {
    const WStr human = sourcePath("data/quav/orders/two-stop-human.mrwd.xlsx");
    ASSERT_TRUE(MixedBaAudit(kQuav, human, u"mixed.json"));
    ASSERT_TRUE(SectionWarnings(kQuav, human, u"warnings.json"));
    // The identity line must report two sections and no extras; the suffix test assumes "
    // nExtras=0" ends the line.
    const std::string identity = lastOutLine([&] { SectionIdentityAudit(kQuav, human, u"identity.json"); });
    EXPECT_NE(identity.find(" sectionCount=2 "), std::string::npos) << identity;
    EXPECT_EQ(identity.substr(identity.size() - 10), " nExtras=0");

    const json m = readJson("mixed.json");
    ASSERT_EQ(m["nMixedBlocks"], 2);
    const json* forward = nullptr;
    const json* reversed = nullptr;
    // Each block goes to forward or reversed by its direction flag; with exactly two blocks, both
    // pointers being set means one block of each kind.
    for (const json& b : m["mixedBlocks"]) (b["qDirectionIncreasingUpward"].get<bool>() ? forward : reversed) = &b;
    ASSERT_TRUE(forward != nullptr && reversed != nullptr);
    EXPECT_EQ((*reversed)["classification"]["category"], "c");
    EXPECT_EQ((*reversed)["classification"]["name"], "TriggerNeverFired");
    EXPECT_EQ((*reversed)["classification"]["reason"], "DirectionRuleFailed");
    const json& shape = (*forward)["shape"];
    ASSERT_EQ(shape["qOneBaseOneTopper"], true);
    EXPECT_EQ(shape["iSectionBase"], 0u);
    EXPECT_EQ(shape["iSectionTopper"], 1u);
    const std::string category = (*forward)["classification"]["category"];
    EXPECT_TRUE(category == "a" || category == "b") << category;
    // The fork the forward block's classification points to must sit at the base section and pair
    // the same base and topper as the block's shape.
    const json& fork = m["trigger"]["forks"][(*forward)["classification"]["iFork"].get<size_t>()];
    EXPECT_EQ(fork["iSection"], shape["iSectionBase"]);
    EXPECT_EQ(fork["jeBase"], shape["jeBase"]);
    EXPECT_EQ(fork["jeTopper"], shape["jeTopper"]);
    int classes = 0;
    // The class counts must add up to 2, one class for each mixed block.
    for (const auto& [name, n] : m["classificationCounts"].items()) classes += n.get<int>();
    EXPECT_EQ(classes, 2);

    // The account's interface is Chinese; only the reversed block falls back.
    const json w = readJson("warnings.json");
    int warned = 0;
    for (const json& b : w["blocks"]) {
        if (b["warnings"].empty()) continue;
        ++warned;
        // The Chinese fallback text, with its leading space, appears only at the reversed block's
        // position.
        EXPECT_EQ(b["warnings"], json::array({" 箱段自下而上回落"}));
        EXPECT_EQ(b["x0"], (*reversed)["position"]["x0"]);
        EXPECT_EQ(b["z0"], (*reversed)["position"]["z0"]);
    }
    EXPECT_EQ(warned, 1);

    // The qualification must also succeed on the two-stop plan and write its dump beside q.json.
    const WStr argv[] = {u"VuziCli", u"--lkn-qualify", u"quav", human, u"q.json"};
    testing::internal::CaptureStdout();
    EXPECT_EQ(dispatchCli(cliTable(), 5, argv), 0);
    testing::internal::GetCapturedStdout();
    EXPECT_TRUE(fs::exists("q.floorplan.json"));
}
