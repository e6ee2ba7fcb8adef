/*
 * Checks floor-plan qualification, which reads a saved plan of blocks, groups its floor blocks
 * into rows and searches whether those rows can be reached from the nose and from the door.
 * qualifyRun measures either against the container's depth or against the plan's own extents. It
 * writes a verdict and per-side results, such as rows, nodes and lost rows, into a JSON object.
 * writeQualificationReport reads a plan file and writes both runs as one report. The fixture
 * builds plans on a 20GP container 5900 deep and 2350 wide, with blocks half that width.
 */
#include "solver/rows/floor_plan_qualification.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "masters/ctr_fixture.h"
#include "solver/stacks/d_master_fixture.h"
#include "support/layout_checker.h"
#include "support/thrown_text.h"
#include "workbook/test_folder.h"

namespace {

using nlohmann::json;

// Sets two container rows, the 20GP at index 0 and a small one at index 1. half_ is a jd of half
// the container's width, so two blocks fill a row across.
class QualificationTest : public DMasterFixture {
protected:
    void SetUp() override {
        DMasterFixture::SetUp();
        setCtrRows({ctrRow(u"20GP", 5900, 2350, 2390), smallCtrRow()});
        half_ = plain(1175, 800, 1);
    }

    // One saved block in orientation 0. y0 defaults to 0, which puts the block on the floor, and
    // its only section is its own iib.
    json block(int x0, int z0, int x1, int z1, int jd, int iib, int y0 = 0) const {
        return json{{"x0", x0}, {"z0", z0}, {"x1", x1}, {"z1", z1}, {"y0", y0},
                    {"jd", jd}, {"orient", 0}, {"iib", iib}, {"iSections", json::array({iib})}};
    }
    // Wraps blocks into a saved plan on specification jCtrSpec, taking its size from the master,
    // with no clearance requirement and, by default, a null nose section.
    json plan(json bas, int jCtrSpec = 0, json nose = nullptr) const {
        const CtrSpec& s = theCtrSpecMaster.at(jCtrSpec);
        // The saved blocks are a floor layout of their own: checked before use
        // (plans that test overlap detection skip this).
        return json{{"file", "load.json"},
                    {"account", "h7"},
                    {"ctrSpec", {{"lx", s.lx}, {"lz", s.lz}, {"xClearanceReq", 0}, {"jCtrSpec", jCtrSpec}}},
                    {"bas", std::move(bas)},
                    {"noseSection", std::move(nose)}};
    }
    // Only blocks with y0 0 go to the layout checker, inside the container's lx by lz.
    static testing::AssertionResult floorLayoutOk(const json& p) {
        std::vector<layout::Box> boxes;
        for (const json& b : p.at("bas"))
            if (b.at("y0") == 0)
                boxes.push_back(layout::floorBox(Rect4(b.at("x0").get<int>(), b.at("z0").get<int>(),
                                                       b.at("x1").get<int>(), b.at("z1").get<int>())));
        return layout::checkFloor(Xz(p["ctrSpec"]["lx"].get<int>(), p["ctrSpec"]["lz"].get<int>()), boxes);
    }
    struct Runs {
        json container;
        json extents;
        bool a = false;
        bool b = false;
    };
    // The false run measures against the container and the true run against the plan's extents.
    static Runs runBoth(const json& p) {
        Runs r;
        r.a = qualifyRun(p, false, r.container);
        r.b = qualifyRun(p, true, r.extents);
        return r;
    }

    uint32_t half_ = 0;
    CtrMastersScope scope_;
};

// The only block stands at y 900, so there are no floor rows. Both sides are reachable with no
// nodes, and the extents run sees a floor 0 deep while the container run keeps 5900.
TEST_F(QualificationTest, APlanWithoutFloorBlocksQualifies) {
    const Runs r = runBoth(plan(json::array({block(0, 0, 1175, 800, static_cast<int>(half_), 1, 900)})));
    for (const json* run : {&r.container, &r.extents}) {
        EXPECT_EQ((*run)["verdict"], true);
        for (const char* side : {"nose", "door"}) {
            EXPECT_EQ((*run)[side]["verdict"], "reachable");
            EXPECT_EQ((*run)[side]["nodes"], 0);
            EXPECT_EQ((*run)[side]["nRows"], 0);
        }
    }
    EXPECT_EQ(r.extents["floor"], (json{{"kind", "planExtents"}, {"lx", 2350}, {"lz", 0}}));
    EXPECT_EQ(r.container["floor"]["lz"], 5900);
}

// Two rows of two half-width blocks, each 800 deep, are reached from the nose in two nodes,
// leaving nothing for the door.
TEST_F(QualificationTest, TwoStackedRowsFromTheNoseAreReached) {
    const int jd = static_cast<int>(half_);
    const json p = plan(json::array({block(0, 0, 1175, 800, jd, 1), block(1175, 0, 2350, 800, jd, 2),
                                     block(0, 800, 1175, 1600, jd, 3), block(1175, 800, 2350, 1600, jd, 4)}));
    ASSERT_TRUE(floorLayoutOk(p));
    const Runs r = runBoth(p);
    EXPECT_TRUE(r.a);
    EXPECT_TRUE(r.b);
    EXPECT_EQ(r.container["nose"]["nRows"], 2);
    EXPECT_EQ(r.container["nose"]["nodes"], 2);
    EXPECT_EQ(r.container["door"]["nRows"], 0);
}

// One two-block case: the second block starts gap millimetres past the end of the first.
struct GroupCase {
    const char* name;
    int gap;
    int rows;  // -1: the run reports overlap
};

TEST_F(QualificationTest, BlocksGroupIntoRowsOrOverlap) {
    const int jd = static_cast<int>(plain(500, 800, 1));
    const GroupCase cases[] = {
        {"touching blocks are one row", 0, 1},
        {"a gap of clearance + 10 still joins", 10, 1},
        {"a gap of clearance + 11 starts a second row", 11, 2},
        {"one millimetre of overlap", -1, -1},
    };
    for (const GroupCase& c : cases) {
        // The second block starts at 500 + gap, so a negative gap overlaps the first.
        const json p = plan(json::array({block(0, 0, 500, 800, jd, 1), block(500 + c.gap, 0, 1000 + c.gap, 800, jd, 2)}));
        json out;
        // Only the extents run is taken here.
        qualifyRun(p, true, out);
        // An overlap ends the run before any row is formed and lists both blocks, so the layout
        // check is skipped for that case.
        if (c.rows < 0) {
            EXPECT_EQ(out["verdict"], "overlap") << c.name;
            EXPECT_EQ(out["blocks"], json::array({p["bas"][0], p["bas"][1]})) << c.name;
            continue;
        }
        ASSERT_TRUE(floorLayoutOk(p)) << c.name;
        if (c.gap > 0 && c.rows == 1) {
            // Joined across a gap the row is no D row: the first mis-shaped row
            // ends the run.
            EXPECT_EQ(out["verdict"], "rowGeometry") << c.name;
            EXPECT_FALSE(out.contains("nose")) << c.name;
            EXPECT_FALSE(out.contains("door")) << c.name;
            EXPECT_EQ(out["row"]["n"], 2) << c.name;
            EXPECT_EQ(out["row"]["iibs"], json::array({1, 2})) << c.name;
            continue;
        }
        // The rows found on both sides together must match the expected count.
        EXPECT_EQ(out["nose"]["nRows"].get<int>() + out["door"]["nRows"].get<int>(), c.rows) << c.name;
    }
}

// The second row stands at x 1175, z 800..1600, beside no row from the nose. From the door of the
// 5900-deep container it has 5900 − 1600 = 4300 saved behind it, but the search computes less, so
// the door side is unreachable. Against the plan's own 1600 depth, the same plan qualifies.
TEST_F(QualificationTest, APlanShorterThanItsContainerQualifiesOnlyOnItsOwnDepth) {
    const int jd = static_cast<int>(half_);
    // The second row stands on nothing from the nose: it is grown from the door.
    const json p = plan(json::array({block(0, 0, 1175, 800, jd, 1), block(1175, 800, 2350, 1600, jd, 2)}));
    ASSERT_TRUE(floorLayoutOk(p));
    const Runs r = runBoth(p);
    EXPECT_FALSE(r.a);
    EXPECT_EQ(r.container["door"]["verdict"], "unreachable");
    ASSERT_EQ(r.container["door"]["lost"].size(), 1u);
    const json& lost = r.container["door"]["lost"][0];
    EXPECT_EQ(lost["reason"], "restDiffers");
    EXPECT_EQ(lost["restSaved"], 5900 - 1600);
    EXPECT_LT(lost["restComputed"].get<int>(), lost["restSaved"].get<int>());
    EXPECT_TRUE(r.b) << r.extents.dump(1);
}

// A block shifted to x 100 is lost from the nose as notAnAnchor in the extents run.
TEST_F(QualificationTest, RowsOffEveryAnchorOrAcrossTheDoorFrameAreLost) {
    const int jd = static_cast<int>(half_);
    const Runs off = runBoth(plan(json::array({block(100, 0, 1275, 800, jd, 1)})));
    EXPECT_EQ(off.extents["nose"]["lost"][0]["reason"], "notAnAnchor");
    // The small container: door zone from z 170; a full-width row 190 deep
    // from the nose crosses the door frame.
    const int deep = static_cast<int>(plain(50, 190, 1));
    // Index 1 selects the small container, whose door zone the 190-deep rows cross.
    const Runs across = runBoth(plan(json::array({block(0, 0, 50, 190, deep, 1), block(50, 0, 100, 190, deep, 2)}), 1));
    EXPECT_EQ(across.container["nose"]["lost"][0]["reason"], "rejected") << across.container.dump(1);
}

// Without a section, the key is the default one. A section's profile has the protrusion and dent
// areas, 1000 × 500 + 800 × 200, and spans the full container width. A missing field throws json
// out_of_range, and a non-boolean qDentAtRight throws json type_error.
TEST_F(QualificationTest, NoseSectionStartsTheNoseSearch) {
    const ProfileKey none = readNoseSection(nullptr, 2350);
    EXPECT_EQ(none, ProfileKey{});
    const json section = {{"protrudeW", 1000}, {"protrudeZ", 500}, {"dentW", 800}, {"dentZ", 200}, {"qDentAtRight", true}};
    const ProfileKey k = readNoseSection(section, 2350);
    EXPECT_EQ(Profile::area(k.profile), 1000 * 500 + 800 * 200);
    EXPECT_EQ(Profile::width(k.profile), 2350);
    EXPECT_THROW(readNoseSection(json{{"protrudeW", 1}}, 2350), json::out_of_range);
    EXPECT_THROW(readNoseSection(json{{"protrudeW", 1000}, {"protrudeZ", 500}, {"dentW", 800}, {"dentZ", 200},
                                      {"qDentAtRight", 1}},
                                 2350),
                 json::type_error);
}

// With a depth of 1600, the rows that chain from z 0 go to the nose list, ordered outward: 0, then
// 800. The column at x 1000, which starts at z 300, goes to the door list, ordered inward from z
// 1600: the row ending there first, then the one below it.
TEST_F(QualificationTest, SplitGrowsRowsFromBothEnds) {
    auto row = [](int x0, int z0, int x1, int z1) {
        QualRow r;
        r.x0 = static_cast<int16_t>(x0);
        r.z0 = static_cast<int16_t>(z0);
        r.x1 = static_cast<int16_t>(x1);
        r.z1 = static_cast<int16_t>(z1);
        return r;
    };
    std::vector<QualRow> nose;
    std::vector<QualRow> door;
    splitNoseDoorRows({row(0, 800, 1000, 1600), row(0, 0, 1000, 800), row(1000, 900, 2000, 1600),
                       row(1000, 300, 2000, 900)},
                      1600, nose, door);
    ASSERT_EQ(nose.size(), 2u);
    ASSERT_EQ(door.size(), 2u);
    EXPECT_EQ(nose[0].z0, 0);
    EXPECT_EQ(nose[1].z0, 800);
    EXPECT_EQ(door[0].z0, 900);
    EXPECT_EQ(door[1].z0, 300);
}

// The report ends in a newline and its keys are sorted with a two-space indent, so it opens with
// account and then dump. Its schemaVersion is 1 and both runs are listed.
TEST_F(QualificationTest, ReportIsWrittenWithSortedKeysAndErrorsNameThePaths) {
    const std::filesystem::path dir = std::filesystem::path(testing::TempDir()) / "qualification";
    std::filesystem::create_directories(dir);
    const std::filesystem::path dump = dir / "plan.floorplan.json";
    const std::filesystem::path report = dir / "plan.json";
    {
        std::ofstream f(dump, std::ios::binary);
        f << plan(json::array({block(0, 0, 1175, 800, static_cast<int>(half_), 1)})).dump();
    }
    EXPECT_TRUE(writeQualificationReport(dump, report));
    std::ifstream in(report, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.back(), '\n');
    EXPECT_EQ(text.rfind("{\n  \"account\": \"h7\",\n  \"dump\": ", 0), 0u) << text;
    const json r = json::parse(text);
    EXPECT_EQ(r["schemaVersion"], 1);
    EXPECT_EQ(r["runs"].size(), 2u);
    EXPECT_EQ(r["runs"][0]["verdict"], true);
    // A missing plan file throws runtime_error naming its path; FAIL() is reached only if nothing
    // is thrown.
    try {
        writeQualificationReport(dir / "missing.json", report);
        FAIL();
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()), "Could not read floor-plan JSON: " + (dir / "missing.json").string());
    }
    // A report path inside a folder that does not exist also throws.
    EXPECT_THROW(writeQualificationReport(dump, dir / "no" / "such" / "report.json"), std::runtime_error);
    // A plan naming a specification the account does not have is refused.
    json bad = plan(json::array({block(0, 0, 1175, 800, static_cast<int>(half_), 1)}));
    // Index 40 lies past the two specifications set up, so qualifyRun throws out_of_range.
    bad["ctrSpec"]["jCtrSpec"] = 40;
    json out;
    EXPECT_THROW(qualifyRun(bad, true, out), std::out_of_range);
}

// The names in a folder, sorted.
std::set<std::string> namesIn(const std::filesystem::path& folder) {
    std::set<std::string> names;
    // filename() keeps only the last part, so the set can be compared with bare names.
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.insert(entry.path().filename());
    return names;
}

// Lowers the largest file this process may write, so that a write fails part
// way through (EFBIG, as on a full disk); the signal that comes with it is
// ignored meanwhile.
class FileSizeLimit {
public:
    // Saves the current limit and the SIGXFSZ handler before lowering only the soft limit. With
    // the signal ignored, a write past the limit fails with EFBIG instead of ending the process.
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &previous_);
        previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit lowered = previous_;
        lowered.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &lowered);
    }
    // Restores the limit and then the handler, in the reverse order of the constructor.
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &previous_);
        std::signal(SIGXFSZ, previousHandler_);
    }

private:
    rlimit previous_{};
    void (*previousHandler_)(int) = nullptr;
};

// The report replaces its file as a whole or not at all: a pipe, a device or
// a folder at the report path is never written into, and a write that fails
// part way keeps the former report byte for byte. Each refusal is the write
// error naming the path, and no temporary file stays beside it.
TEST_F(QualificationTest, TheReportReplacesItsFileOrKeepsTheFormerOne) {
    // Each case below puts something other than a regular file at the report path, expects the
    // same write error, and then checks that the thing itself is untouched.
    TestFolder dir;
    const std::filesystem::path dump = dir / "plan.floorplan.json";
    writeText(dump, plan(json::array({block(0, 0, 1175, 800, static_cast<int>(half_), 1)})).dump());
    // refusal gives the text of the error that the write throws for that report path.
    const auto refusal = [&](const std::filesystem::path& report) {
        return runtimeErrorText([&] { writeQualificationReport(dump, report); });
    };
    const auto writeError = [](const std::filesystem::path& report) {
        return "Could not write qualification report: " + report.string();
    };

    // A pipe with a reader waiting: a writer that opened it would not block
    // but leave its bytes in the pipe.
    const std::filesystem::path pipe = dir / "pipe.json";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    // Opening the read end with O_NONBLOCK returns at once even with no writer. It also keeps a
    // reader present, so a writer could open the pipe without blocking.
    const int reader = ::open(pipe.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    EXPECT_EQ(refusal(pipe), writeError(pipe));
    char byte = 0;
    // A read that returns 0 or -1 means no byte arrived.
    EXPECT_LE(::read(reader, &byte, 1), 0) << "the report went into the pipe";
    ::close(reader);
    // symlink_status checks the path itself, so a pipe replaced by a regular file would show here.
    EXPECT_TRUE(std::filesystem::is_fifo(std::filesystem::symlink_status(pipe)));

    // A device behind a link, as /dev/null would be named.
    const std::filesystem::path device = dir / "null.json";
    std::filesystem::create_symlink("/dev/null", device);
    EXPECT_EQ(refusal(device), writeError(device));
    // The link still points at /dev/null, so the report did not replace it.
    EXPECT_EQ(std::filesystem::read_symlink(device), "/dev/null");

    const std::filesystem::path folder = dir / "folder.json";
    std::filesystem::create_directory(folder);
    EXPECT_EQ(refusal(folder), writeError(folder));
    // Nothing was written into the folder.
    EXPECT_TRUE(std::filesystem::is_empty(folder));

    const std::filesystem::path report = dir / "plan.json";
    const std::string former = "{\"former\": \"report\"}\n";
    writeText(report, former);
    {
        // Eight bytes is less than the report, so its write fails part way; the limit is lifted at
        // the end of the block.
        FileSizeLimit limit(8);
        EXPECT_EQ(refusal(report), writeError(report));
    }
    // The former report is intact byte for byte, and the names show no leftover temporary file.
    EXPECT_EQ(readText(report), former);
    EXPECT_EQ(namesIn(dir.path()),
              (std::set<std::string>{"folder.json", "null.json", "pipe.json", "plan.floorplan.json", "plan.json"}));

    // Written in full, the report replaces the former one.
    EXPECT_TRUE(writeQualificationReport(dump, report));
    // The new report is valid JSON with schemaVersion 1, and the folder still holds five names,
    // none of them a temporary file.
    EXPECT_EQ(json::parse(readText(report))["schemaVersion"], 1);
    EXPECT_EQ(namesIn(dir.path()).size(), 5u);
}

}  // namespace
