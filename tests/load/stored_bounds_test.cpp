// Saved shipments whose numbers pass what their fields hold, each rebuilt
// from a shipped sample: CtrLoad::readFile refuses them with an error that
// names the number before the load changes. A stored unit section past the
// sections a container has is refused before any list by section is sized,
// so every command that opens the shipment answers that error with its own
// exit code and writes nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "cli/cli_table.h"
#include "cli/run_cli.h"
#include "core/text.h"
#include "load/ctr_load.h"
#include "load/load_sheet.h"
#include "masterdata/boot.h"
#include "solver/skeleton/ba_payload.h"
#include "support/boot_scope.h"
#include "support/source_dir.h"
#include "support/thrown_text.h"
#include "workbook/exl.h"

namespace fs = std::filesystem;

namespace {

constexpr int32_t kQuav = 7;
// The first unit text of the two-stop hand-made shipment's first payload row.
const WStr kFirstUnit = u"\"0_70412336;10\"";

WStr sourcePath(const std::string& relative) { return utf8ToWStr(std::string(VUZI_SOURCE_DIR) + "/" + relative); }

// The two-stop hand-made shipment, copied into the working folder under
// name, with its first payload row rewritten by edit.
WStr shipmentWithFirstPayload(const std::string& name, const std::function<WStr(const WStr&)>& edit) {
    const fs::path target = fs::absolute(name);
    fs::copy_file(wstrToUtf8(sourcePath("data/quav/orders/two-stop-human.mrwd.xlsx")), target);
    Exl book(ExlRef(utf8ToWStr(target.string()), 0));
    book.selectSheet(u"data");
    book.setText(2, 0, edit(book.getText(2, 0)));
    EXPECT_TRUE(book.save());
    return utf8ToWStr(target.string());
}

// The same shipment with every gross weight of its articles set to kg.
WStr shipmentWithGrossWeights(const std::string& name, double kg) {
    const fs::path target = fs::absolute(name);
    fs::copy_file(wstrToUtf8(sourcePath("data/quav/orders/two-stop-human.mrwd.xlsx")), target);
    Exl book(ExlRef(utf8ToWStr(target.string()), 0));
    book.selectSheet(u"artnos");
    const std::vector<WStr> headers = book.getTexts(0, 0);
    const auto column = static_cast<int32_t>(std::find(headers.begin(), headers.end(), WStr(u"毛重")) - headers.begin());
    for (int32_t row = 1; book.hasData(row, 0); ++row) book.setNumber(row, column, kg);
    EXPECT_TRUE(book.save());
    return utf8ToWStr(target.string());
}

// The same shipment with its first unit's section replaced.
WStr shipmentWithFirstSection(const std::string& name, int64_t section) {
    return shipmentWithFirstPayload(name, [section](const WStr& text) {
        WStr payload = text;
        const size_t at = payload.find(kFirstUnit);
        EXPECT_NE(at, WStr::npos);
        payload.replace(at, kFirstUnit.size(), u"\"" + utf8ToWStr(std::to_string(section)) + u"_70412336;10\"");
        return payload;
    });
}

std::string refusal(const WStr& path, int64_t section) {
    return "Section index out of range in " + wstrToUtf8(path) + ": " + std::to_string(section);
}

class StoredSection : public BootScopeTest {
protected:
    void SetUp() override {
        setDataRootOverride(sourcePath("data"));
        ASSERT_TRUE(initSolver(kQuav));
    }
};

struct CommandRun {
    int code = 0;
    std::string err;
};

// One command line as the program runs it; the data root is set again for
// each, as the dispatcher clears it afterwards.
CommandRun runCommand(const std::vector<WStr>& args) {
    setDataRootOverride(sourcePath("data"));
    std::vector<WStr> argv{u"VuziCli"};
    argv.insert(argv.end(), args.begin(), args.end());
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    CommandRun run;
    run.code = dispatchCli(cliTable(), static_cast<int>(argv.size()), argv.data());
    run.err = testing::internal::GetCapturedStderr();
    testing::internal::GetCapturedStdout();
    return run;
}

}  // namespace

TEST_F(StoredSection, PastTheLastSectionIsRefusedBeforeTheLoadChanges) {
    for (const int64_t section : {int64_t{2147483647}, int64_t{1000000}, int64_t{4096}}) {
        SCOPED_TRACE(section);
        const WStr path = shipmentWithFirstSection("s" + std::to_string(section) + ".mrwd.xlsx", section);
        CtrLoad load;
        EXPECT_EQ(runtimeErrorText([&] { load.readFile(path, 0); }), refusal(path, section));
        EXPECT_TRUE(load.baMap.empty());
    }
}

TEST_F(StoredSection, OtherNumbersPastTheirFieldsAreRefusedWithTheirFigures) {
    // The first block becomes one grid of 37 x 36 units of the first unit's
    // article (a 2,000 x 1,000 pallet): 73 m by 36 m, an area past 32 bits.
    const WStr grid = shipmentWithFirstPayload("grid.mrwd.xlsx", [](const WStr&) {
        WStr uas;
        for (int i = 0; i < 37 * 36; ++i) uas += (i == 0 ? u"" : u",") + kFirstUnit;
        return u"{\"dv\":{\"orient\":0,\"x0\":0,\"x1\":1000,\"y0\":0,\"z0\":0,\"z1\":2000},\"root\":{\"kids\":"
               u"[{\"lwh\":true,\"nh\":1,\"nl\":37,\"nw\":36,\"t\":\"E8\",\"wlh\":true}],\"t\":\"Ep\"},\"uas\":[" +
               uas + u"],\"v\":1}";
    });
    const WStr weights = shipmentWithGrossWeights("weights.mrwd.xlsx", 99999999);
    struct Case {
        WStr path;
        std::string error;
    };
    const Case cases[] = {
        {grid, "BaMap row 2: footprint grid 37 x 36 of 2000 x 1000 mm passes the largest footprint (32767 mm each way)"},
        // The first article of the artnos sheet.
        {weights, "Gross weight out of range for article 70412244: 99999999 kg"},
    };
    for (const Case& c : cases) {
        CtrLoad load;
        EXPECT_EQ(exceptionText([&] { load.readFile(c.path, 0); }), c.error);
        EXPECT_TRUE(load.baMap.empty());
    }
}

TEST_F(StoredSection, TheLastSectionStillOpens) {
    const WStr path = shipmentWithFirstSection("s4095.mrwd.xlsx", 4095);
    CtrLoad load;
    load.readFile(path, 0);
    // One list per section up to the highest, 4095: 4096 lists.
    const auto perSection = load.ncpByJaPerSection();
    ASSERT_EQ(perSection.size(), 4096u);
    EXPECT_EQ(perSection[4095].size(), 1u);
}

TEST_F(StoredSection, EveryCommandThatOpensTheShipmentRefusesItAndWritesNothing) {
    const WStr order = sourcePath("data/quav/orders/two-stop.xlsx");
    for (const int64_t section : {int64_t{2147483647}, int64_t{1000000}}) {
        const WStr path = shipmentWithFirstSection("c" + std::to_string(section) + ".mrwd.xlsx", section);
        const std::string line = "[VuziCli] " + refusal(path, section) + "\n";
        struct Case {
            std::vector<WStr> args;
            int code;
        };
        const std::vector<Case> cases = {
            {{u"--shipment-open", u"quav", path}, 4},
            {{u"--shipment-resave", u"quav", path, u"out/again.mrwd.xlsx"}, 4},
            {{u"--order-human-anchor-json", u"quav", order, path, u"out", u"out/summary.json"}, 2},
            {{u"--shipment-section-warnings", u"quav", path, u"out/r.json"}, 5},
            {{u"--transition-fork-audit", u"quav", path, u"out/r.json"}, 5},
            {{u"--section-identity-audit", u"quav", path, u"out/r.json"}, 5},
            {{u"--floor-plan-json", u"quav", path, u"out/r.json"}, 5},
            {{u"--lkn-qualify", u"quav", path, u"out/r.json"}, 5},
            {{u"--mixed-ba-audit", u"quav", path, u"out/r.json"}, 5},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(wstrToUtf8(c.args[0]) + " " + std::to_string(section));
            const CommandRun run = runCommand(c.args);
            EXPECT_EQ(run.code, c.code);
            EXPECT_NE(run.err.find(line), std::string::npos) << run.err;
            EXPECT_FALSE(fs::exists("out/again.mrwd.xlsx"));
            EXPECT_FALSE(fs::exists("out/summary.json"));
            EXPECT_FALSE(fs::exists("out/r.json"));
            EXPECT_FALSE(fs::exists("out/r.floorplan.json"));
        }
    }
}

