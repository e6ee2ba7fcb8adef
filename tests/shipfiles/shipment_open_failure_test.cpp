// A saved shipment that does not open, whatever stops it, reaches the user as
// one line that names the file: "[VuziCli] ", the open's own text, then
// "文件：" (a Chinese account) or " File: " and the shipment as given. Each
// damaged shipment is a sample plan with one thing broken, made here with the
// workbook layer (unit-load) or written by the G7 export (G7); the commands
// run in process. An open that throws keeps its command's exit code (4 for
// the open and the resave, 5 for an audit, 2 for the anchor run), a refused
// one 4 (2 for the anchor run), and nothing is written.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "cli/run_cli.h"
#include "core/text.h"
#include "runs/g7_export.h"
#include "shipfiles/shipment_open.h"
#include "shipment/shipment.h"
#include "support/boot_scope.h"
#include "support/cli_run.h"
#include "support/source_dir.h"
#include "workbook/exl.h"

namespace {

using nlohmann::json;
namespace fs = std::filesystem;

WStr w(const fs::path& p) { return utf8ToWStr(p.string()); }

// The failed-open line of a Chinese account: the open's text, then the file.
std::string failedOpenLine(const fs::path& file, const std::string& text) {
    return "[VuziCli] " + text + "文件：" + file.string();
}

// The first block's payload on the data sheet of the samples (0-based row).
constexpr int32_t kFirstPayloadRow = 2;

class FailedOpen : public BootScopeTest {
protected:
    void SetUp() override { setDataRootOverride(utf8ToWStr(std::string(VUZI_SOURCE_DIR) + "/data")); }

    // A copy of the two-stop hand-made plan (a version-4 file with saved
    // orders) with one sheet edited in place.
    fs::path quavWith(const std::string& name, const WStr& sheet, const std::function<void(Exl&)>& edit) {
        const fs::path p = folder_ / name;
        fs::copy_file(fs::path(VUZI_SOURCE_DIR) / "data/quav/orders/two-stop-human.mrwd.xlsx", p);
        Exl book(ExlRef(w(p), 0));
        book.selectSheet(sheet);
        edit(book);
        EXPECT_TRUE(book.save()) << name;
        return p;
    }
    // The first block's payload text replaced.
    fs::path quavPayload(const std::string& name, const std::function<void(std::string&)>& edit) {
        return quavWith(name, u"data", [&](Exl& book) {
            std::string text = wstrToUtf8(book.getText(kFirstPayloadRow, 0));
            edit(text);
            book.setText(kFirstPayloadRow, 0, utf8ToWStr(text));
        });
    }
    // The manifest's value of the key replaced.
    fs::path quavManifest(const std::string& name, const WStr& key, const WStr& value) {
        return quavWith(name, u"_mrwd_meta", [&](Exl& book) {
            int32_t row = 0;
            while (!book.isEnd(row, 0) && book.getText(row, 0) != key) ++row;
            ASSERT_EQ(book.getText(row, 0), key);
            book.setText(row, 1, value);
        });
    }

    // Runs the commands that open a shipment on the file and checks each
    // one's code, its whole error stream and that it wrote nothing.
    // thrown: the open throws (an audit then ends with 5, not 4).
    void expectRefused(const std::string& account, const fs::path& file, const std::string& line, bool thrown) {
        const WStr acct = utf8ToWStr(account);
        const CliRun opened = runCliCaptured({u"--shipment-open", acct, w(file)});
        EXPECT_EQ(opened.code, 4);
        EXPECT_EQ(opened.err, line + "\n");
        EXPECT_EQ(opened.out.find("shipment="), std::string::npos) << opened.out;

        const fs::path out = folder_ / "out" / file.stem();
        const struct {
            std::vector<WStr> args;
            fs::path written;
            int code;
        } commands[] = {
            {{u"--shipment-resave", acct, w(file), w(out / "again.mrwd.xlsx")}, out / "again.mrwd.xlsx", 4},
            {{u"--emf3d", acct, w(file), w(out / "load.emf")}, out / "load.emf", 4},
            {{u"--floor-plan-json", acct, w(file), w(out / "plan.json")}, out / "plan.json", thrown ? 5 : 4},
        };
        for (const auto& c : commands) {
            SCOPED_TRACE(wstrToUtf8(c.args[0]));
            const CliRun r = runCliCaptured(c.args);
            EXPECT_EQ(r.code, c.code);
            EXPECT_EQ(r.err, line + "\n");
            EXPECT_FALSE(fs::exists(c.written));
        }
    }
};

TEST_F(FailedOpen, EveryWayAUnitLoadOpenFailsNamesTheFile) {
    struct Case {
        const char* what;
        fs::path file;
        std::string line;
        bool thrown;
    };
    const fs::path notJson = quavPayload("not-json.mrwd.xlsx", [](std::string& t) { t = "x"; });
    const fs::path aString = quavPayload("a-string.mrwd.xlsx", [](std::string& t) { t = "\"x\""; });
    const fs::path emptyStack = quavPayload("empty-stack.mrwd.xlsx", [](std::string& t) {
        json p = json::parse(t);
        p["root"]["kids"] = json::array({json{{"kids", json::array()}, {"t", "Ep"}}});
        p["uas"] = json::array();
        t = p.dump();
    });
    const fs::path articleNo =
        quavWith("article-no.mrwd.xlsx", u"artnos", [](Exl& book) { book.setText(1, 0, u"x"); });
    const fs::path marker = quavManifest("marker.mrwd.xlsx", u"SavedOrderContext", u"2");
    const fs::path routePoints = quavManifest("route-points.mrwd.xlsx", u"OrderRPs", u"{");
    const fs::path missing = folder_ / "missing.mrwd.xlsx";
    const std::vector<Case> cases = {
        {"a payload that is no JSON", notJson,
         failedOpenLine(notJson, "[json.exception.parse_error.101] parse error at line 1, column 1: syntax error while "
                       "parsing value - invalid literal; last read: 'x'"),
         true},
        {"a payload that is a JSON text", aString,
         failedOpenLine(aString, "[json.exception.type_error.304] cannot use at() with string"), true},
        {"a stack of nothing", emptyStack, failedOpenLine(emptyStack, "BaMap row 2: a stack without elements"), true},
        {"a saved article number that is no number", articleNo, failedOpenLine(articleNo, "invalid stoi argument"), true},
        {"a saved order-context marker 2 in a version-4 file", marker,
         failedOpenLine(marker, "打开装箱文件失败：保存的订单不完整或无效。"), true},
        {"saved route points that are no JSON", routePoints,
         failedOpenLine(routePoints, "打开装箱文件失败：保存的箱段和收货人信息无效。"), true},
        // The refused open, as before.
        {"a file that does not exist", missing, failedOpenLine(missing, "打开装箱文件失败：无法读取此 Excel 文件。"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        expectRefused("quav", c.file, c.line, c.thrown);
    }
}

TEST_F(FailedOpen, AStoredSectionPastTheLimitNamesItsFileOnce) {
    const fs::path file = quavPayload("section.mrwd.xlsx", [](std::string& t) {
        const std::string unit = "\"0_70412336;10\"";
        const size_t at = t.find(unit);
        ASSERT_NE(at, std::string::npos) << t;
        t.replace(at, unit.size(), "\"5000_70412336;10\"");
    });
    expectRefused("quav", file, "[VuziCli] Section index out of range in " + file.string() + ": 5000", true);
}

TEST_F(FailedOpen, AHumanPlanThatDoesNotOpenIsNamedByTheAnchorRun) {
    const WStr order = utf8ToWStr(std::string(VUZI_SOURCE_DIR) + "/data/quav/orders/two-stop.xlsx");
    const fs::path notJson = quavPayload("not-json.mrwd.xlsx", [](std::string& t) { t = "x"; });
    const fs::path missing = folder_ / "missing.mrwd.xlsx";
    const struct {
        const char* what;
        fs::path file;
        std::string err;
    } cases[] = {
        {"a payload that is no JSON", notJson,
         "[VuziCli] [json.exception.parse_error.101] parse error at line 1, column 1: syntax error while parsing "
         "value - invalid literal; last read: 'x'文件：" + notJson.string() + "\n"},
        {"a file that does not exist", missing,
         "[VuziCli] Human anchor analysis could not open human shipment: 打开装箱文件失败：无法读取此 Excel 文件。文件：" +
             missing.string() + "\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path report = folder_ / "anchor" / "summary.json";
        const CliRun r =
            runCliCaptured({u"--order-human-anchor-json", u"quav", order, w(c.file), w(folder_ / "anchor"), w(report)});
        EXPECT_EQ(r.code, 2);
        EXPECT_EQ(r.err, c.err);
        EXPECT_FALSE(fs::exists(report));
    }
}

TEST_F(FailedOpen, EveryWayAG7OpenFailsNamesTheFile) {
    // The export's worked plan: two blocks of cartons A and B.
    const fs::path good = folder_ / "g7.mrwd.xlsx";
    const json request = {
        {"path", good.string()},
        {"language", "en"},
        {"container", {{"height", 2698}, {"length", 12032}, {"width", 2352}}},
        {"rows",
         {{{"cargo", "A"}, {"height", 300}, {"width", 400}, {"length", 600}, {"upright_only", true}},
          {{"cargo", "B"}, {"height", 500}, {"width", 600}, {"length", 800}, {"upright_only", false}}}},
        {"blocks",
         {{{"row", 0}, {"orient", 0}, {"pos", {0, 0, 0}}, {"n", {3, 2, 8}}},
          {{"row", 1}, {"orient", 1}, {"pos", {0, 1600, 0}}, {"n", {3, 2, 5}}}}}};
    {
        ScopedRestore<AccountProfile> profile(theAccountProfile);
        ScopedRestore<Settings> settings(theSettings);
        ASSERT_EQ(runG7Export(request.dump()), R"({"cartons":78,"groups":2,"state":"written"})");
        resetAllMasters();
    }
    // The first placement list (data sheet, row 4) and the saved cargo
    // sheet, edited in copies.
    const auto with = [&](const std::string& name, const WStr& sheet, const std::function<void(Exl&)>& edit) {
        const fs::path p = folder_ / name;
        fs::copy_file(good, p);
        Exl book(ExlRef(w(p), 0));
        book.selectSheet(sheet);
        edit(book);
        EXPECT_TRUE(book.save()) << name;
        return p;
    };
    const auto list = [&](const std::string& name, const std::function<void(std::string&)>& edit) {
        return with(name, u"data", [&](Exl& book) {
            std::string text = wstrToUtf8(book.getText(3, 0));
            edit(text);
            book.setText(3, 0, utf8ToWStr(text));
        });
    };
    const fs::path notJson = list("not-json.mrwd.xlsx", [](std::string& t) { t = "x"; });
    const fs::path aString = list("a-string.mrwd.xlsx", [](std::string& t) { t = "\"x\""; });
    const fs::path noPlacements = list("no-sa8s.mrwd.xlsx", [](std::string& t) {
        json p = json::parse(t);
        p.erase("sa8s");
        t = p.dump();
    });
    // A cargo sheet whose length header is gone cannot be read as one.
    const fs::path noLength = with("no-length.mrwd.xlsx", u"artnos", [](Exl& book) {
        ASSERT_EQ(book.findExactColumn(u"Length", 0, 20), std::optional<int32_t>(1));
        book.setText(0, 1, u"");
    });
    const struct {
        const char* what;
        fs::path file;
        std::string line;
    } cases[] = {
        {"a list that is no JSON", notJson,
         failedOpenLine(notJson, "[json.exception.parse_error.101] parse error at line 1, column 1: syntax error while "
                       "parsing value - invalid literal; last read: 'x'")},
        {"a list that is a JSON text", aString,
         failedOpenLine(aString, "[json.exception.type_error.304] cannot use at() with string")},
        {"a list without placements", noPlacements,
         failedOpenLine(noPlacements, "[json.exception.out_of_range.403] key 'sa8s' not found")},
        {"a cargo sheet without its length column", noLength,
         failedOpenLine(noLength, "Unreadable workbook sheet at row 2.")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        expectRefused("g7", c.file, c.line, true);
    }
}

TEST(ShipmentOpenFailureText, TheFileFollowsInTheUiLanguage) {
    ScopedRestore<AccountProfile> profile(theAccountProfile);
    const WStr path = u"plans/a.mrwd.xlsx";
    const struct {
        bool chinese;
        WStr text;
        WStr expected;
    } cases[] = {
        {true, u"打开装箱文件失败：无法读取此 Excel 文件。", u"打开装箱文件失败：无法读取此 Excel 文件。文件：plans/a.mrwd.xlsx"},
        {false, u"Open shipment failed: this Excel file could not be read.",
         u"Open shipment failed: this Excel file could not be read. File: plans/a.mrwd.xlsx"},
    };
    for (const auto& c : cases) {
        theAccountProfile.chineseUi = c.chinese;
        EXPECT_EQ(shipmentOpenFailureText(path, c.text), c.expected);
        EXPECT_EQ(shipmentOpenFailureLine(path, c.text), u"[VuziCli] " + c.expected);
    }
}

}  // namespace
