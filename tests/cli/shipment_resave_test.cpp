// Damaged saved shipments on the command line, in process: "--shipment-open"
// and "--shipment-resave" refuse each with one error line and the exit code
// of a shipment that does not open (4), and the resave writes nothing. Every
// line names the shipment after the open's own text. Each
// shipment is the sample's hand-made plan with one thing broken, made with
// the workbook layer. A resave of a shipment with a long name keeps its
// drawings. A load of more units than the drawings take is refused before
// anything is written.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "cli/run_cli.h"
#include "cli/shipment_resave.h"
#include "core/text.h"
#include "platform/path_text.h"
#include "support/boot_scope.h"
#include "support/cli_run.h"
#include "workbook/exl.h"
#include "workbook/xlsx/xlsx_reader.h"
#include "workbook/zip/zip_archive.h"
#include "workbook/zip/zip_fixture.h"
#include "support/source_dir.h"

namespace {

using nlohmann::json;
namespace fs = std::filesystem;

WStr w(const fs::path& p) { return utf8ToWStr(p.string()); }

// The payload row of the first block on the data sheet (0-based row 2).
constexpr int32_t kFirstPayloadRow = 2;

class DamagedShipmentCommand : public BootScopeTest {
protected:
    void SetUp() override {
        setDataRootOverride(utf8ToWStr(std::string(VUZI_SOURCE_DIR) + "/data"));
        good_ = folder_ / "good.mrwd.xlsx";
        fs::copy_file(fs::path(VUZI_SOURCE_DIR) / "data/quav/orders/one-container-human.mrwd.xlsx", good_);
    }

    // A copy of the sample shipment whose data sheet is edited in place.
    fs::path withDataSheet(const std::string& name, const std::function<void(Exl&)>& edit) {
        const fs::path p = folder_ / name;
        fs::copy_file(good_, p);
        Exl book(ExlRef(w(p), 0));
        book.selectSheet(u"data");
        edit(book);
        EXPECT_TRUE(book.save()) << name;
        return p;
    }
    // A copy whose first block payload has its text changed by edit.
    fs::path withPayloadText(const std::string& name, const std::function<void(std::string&)>& edit) {
        return withDataSheet(name, [&](Exl& book) {
            std::string text = wstrToUtf8(book.getText(kFirstPayloadRow, 0));
            edit(text);
            book.setText(kFirstPayloadRow, 0, utf8ToWStr(text));
        });
    }
    // A copy whose first block payload is changed as JSON.
    fs::path withPayload(const std::string& name, const std::function<void(json&)>& damage) {
        return withPayloadText(name, [&](std::string& text) {
            json payload = json::parse(text);
            damage(payload);
            text = payload.dump();
        });
    }
    // A copy without the worksheet part of the data sheet (sheet index 1);
    // the workbook still lists the sheet.
    fs::path withoutDataSheetPart(const std::string& name) {
        const fs::path p = folder_ / name;
        ZipArchive archive;
        WStr error, sheetName;
        std::string part;
        EXPECT_TRUE(zipOpenFile(archive, good_, error));
        EXPECT_TRUE(xlsxSheetAt(archive, 1, sheetName, part, error));
        EXPECT_EQ(sheetName, u"data");
        ZipFixtureEntries entries;
        for (uint64_t i = 0; i < zipEntryCount(archive); ++i) {
            std::string entry;
            bool isFolder = false;
            std::vector<uint8_t> bytes;
            EXPECT_TRUE(zipEntryInfo(archive, i, entry, isFolder));
            EXPECT_EQ(zipReadEntry(archive, i, bytes), ZipEntryRead::ok);
            if (entry != part) entries.emplace_back(entry, std::string(bytes.begin(), bytes.end()));
        }
        archive.close();
        writeBytes(p, zipInMemory(entries));
        return p;
    }

    // A copy of the sample shipment's first half.
    fs::path cutShort(const std::string& name) {
        const fs::path p = folder_ / name;
        fs::copy_file(good_, p);
        fs::resize_file(p, fs::file_size(p) / 2);
        return p;
    }
    fs::path folderNamed(const std::string& name) {
        fs::create_directory(folder_ / name);
        return folder_ / name;
    }

    fs::path good_;
};

// The one line of a shipment that cannot be read, for the Chinese account:
// the promised prefix, the open error, the file as the command got it.
std::string unreadableLine(const fs::path& file) {
    return "[VuziCli] 打开装箱文件失败：无法读取此 Excel 文件。文件：" + file.string() + "\n";
}

// Stacks nested inside each other around the payload's one unit.
std::string nestedStacks(int32_t depth) {
    std::string text;
    for (int32_t i = 0; i < depth; ++i) text += "{\"kids\":[";
    text += "{\"t\":\"Ue\"}";
    for (int32_t i = 0; i < depth; ++i) text += "],\"t\":\"Ep\"}";
    return text;
}

TEST_F(DamagedShipmentCommand, APlanThatCannotBeReadFailsTheOpenAndTheResave) {
    const std::string grid = R"({"lwh":true,"nh":1,"nl":1,"nw":1,"t":"E8","wlh":true})";
    const auto gridWith = [&](const char* key, json value) {
        return [key, value, grid](json& p) {
            json e8 = json::parse(grid);
            e8[key] = value;
            p["root"]["kids"] = json::array({e8});
        };
    };
    // A payload the reader refuses: its text, then the file.
    const auto rowLine = [&](const std::string& file, const std::string& text) {
        return "[VuziCli] BaMap row 2: " + text + "文件：" + (folder_ / file).string() + "\n";
    };
    const std::string int16Range = ", not a whole number from -32768 to 32767";
    struct Case {
        const char* name;
        fs::path file;
        std::string err;  // the one line on standard error
    };
    const std::vector<Case> cases = {
        {"stacks nested 100,000 deep",
         withPayloadText("deep.mrwd.xlsx",
                         [](std::string& text) {
                             const std::string root = R"("root":{"kids":[{"t":"Ue"}],"t":"Ep"})";
                             const size_t at = text.find(root);
                             ASSERT_NE(at, std::string::npos) << text;
                             text.replace(at, root.size(), "\"root\":{\"kids\":[" + nestedStacks(100000) + "],\"t\":\"Ep\"}");
                         }),
         rowLine("deep.mrwd.xlsx", "elements nest deeper than 64 levels")},
        {"a grid count of 2.9", withPayload("e8-frac.mrwd.xlsx", gridWith("nh", 2.9)),
         rowLine("e8-frac.mrwd.xlsx", "\"nh\" is 2.9" + int16Range)},
        {"a grid count of 1e30", withPayload("e8-huge.mrwd.xlsx", gridWith("nl", 1e30)),
         rowLine("e8-huge.mrwd.xlsx", "\"nl\" is 1e+30" + int16Range)},
        {"a block corner of 1e300", withPayload("corner.mrwd.xlsx", [](json& p) { p["dv"]["x0"] = 1e300; }),
         rowLine("corner.mrwd.xlsx", "\"x0\" is 1e+300" + int16Range)},
        {"an orientation of 1e10",
         withPayload("orient.mrwd.xlsx",
                     [](json& p) {
                         p["dv"]["x1"] = 1900;  // a size of no entry: the orientation is read
                         p["dv"]["orient"] = 1e10;
                     }),
         rowLine("orient.mrwd.xlsx",
                 "\"orient\" is 10000000000.0, not a whole number from -2147483648 to 2147483647")},
        {"a data sheet whose part is missing", withoutDataSheetPart("no-data.mrwd.xlsx"),
         unreadableLine(folder_ / "no-data.mrwd.xlsx")},
        {"a file cut short", cutShort("short.mrwd.xlsx"), unreadableLine(folder_ / "short.mrwd.xlsx")},
        {"a file that does not exist", folder_ / "missing.mrwd.xlsx", unreadableLine(folder_ / "missing.mrwd.xlsx")},
        {"a folder", folderNamed("folder.mrwd.xlsx"), unreadableLine(folder_ / "folder.mrwd.xlsx")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CliRun opened = runCliCaptured({u"--shipment-open", u"quav", w(c.file)});
        EXPECT_EQ(opened.code, 4);
        EXPECT_EQ(opened.err, c.err);
        EXPECT_EQ(opened.out.find("shipment="), std::string::npos) << opened.out;
        const fs::path target = folder_ / "resaved" / (std::string(c.name) + ".mrwd.xlsx");
        const CliRun resaved = runCliCaptured({u"--shipment-resave", u"quav", w(c.file), w(target)});
        EXPECT_EQ(resaved.code, 4);
        EXPECT_EQ(resaved.err, c.err);
        EXPECT_FALSE(fs::exists(target));
    }
}

// The pictures a saved workbook embeds (its media parts).
int32_t mediaParts(const fs::path& book) {
    ZipArchive archive;
    WStr error;
    EXPECT_TRUE(zipOpenFile(archive, book, error)) << wstrToUtf8(error);
    int32_t n = 0;
    for (uint64_t i = 0; i < zipEntryCount(archive); ++i) {
        std::string name;
        bool isFolder = false;
        EXPECT_TRUE(zipEntryInfo(archive, i, name, isFolder));
        if (name.rfind("xl/media/", 0) == 0) ++n;
    }
    return n;
}

TEST_F(DamagedShipmentCommand, ALongShipmentNameKeepsTheDrawingsOfTheResave) {
    const fs::path plain = folder_ / "out" / "plain.mrwd.xlsx";
    const CliRun base = runCliCaptured({u"--shipment-resave", u"quav", w(good_), w(plain)});
    ASSERT_EQ(base.code, 0) << base.err;
    const int32_t drawings = mediaParts(plain);
    ASSERT_GT(drawings, 0);
    // File names made of the whole name would pass the file system's 255
    // bytes: 300 letters, 300 ideographs (900 bytes) and 100,000 letters.
    const struct {
        const char* what;
        WStr name;
    } cases[] = {
        {"300 letters", WStr(300, u'n')},
        {"300 ideographs", WStr(300, u'\u88c5')},
        {"100,000 letters", WStr(100000, u'n')},
    };
    int32_t k = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path named = withDataSheet("named" + std::to_string(++k) + ".mrwd.xlsx",
                                             [&](Exl& book) { book.setText(0, 0, c.name); });
        const fs::path target = folder_ / "out" / ("named" + std::to_string(k) + ".mrwd.xlsx");
        const CliRun r = runCliCaptured({u"--shipment-resave", u"quav", w(named), w(target)});
        ASSERT_EQ(r.code, 0) << r.err;
        EXPECT_EQ(r.out.substr(r.out.size() - target.string().size() - 1), target.string() + "\n");
        EXPECT_EQ(mediaParts(target), drawings);
        Exl again(ExlRef(w(target), 0));
        again.selectSheet(u"data");
        EXPECT_EQ(again.getText(0, 0), c.name);
    }
}

using Grid = std::array<int32_t, 3>;  // nl, nw, nh

// A payload of the sample's first block whose units are a stack of grids of
// nl x nw x nh copies of its first unit (1650 x 1000 mm), each small enough
// for a footprint (at most 19 along, 32 across).
std::string gridPayload(const std::string& sample, const std::vector<Grid>& grids) {
    json payload = json::parse(sample);
    const json unit = payload["uas"][0];
    payload["root"]["kids"] = json::array();
    payload["uas"] = json::array();
    for (const Grid& g : grids) {
        payload["root"]["kids"].push_back(
            json{{"lwh", true}, {"nh", g[2]}, {"nl", g[0]}, {"nw", g[1]}, {"t", "E8"}, {"wlh", false}});
        for (int64_t i = 0; i < int64_t{g[0]} * g[1] * g[2]; ++i) payload["uas"].push_back(unit);
    }
    return payload.dump();
}

TEST(ResaveUnitLimit, NamesTheFirstBlockOverItsLimitOrTheLoadOverItsOwn) {
    const std::string block = " units; a resave draws at most 10000 units in one block.";
    const std::string load = " units; a resave draws at most 50000 units in one load.";
    const struct {
        const char* what;
        std::vector<size_t> units;
        std::string error;
    } cases[] = {
        {"no blocks", {}, ""},
        {"one block at its limit", {10000}, ""},
        {"one block over it", {10001}, "[VuziCli] Block 1 of the load holds 10001" + block},
        {"the second of two over it", {3, 262144, 20000}, "[VuziCli] Block 2 of the load holds 262144" + block},
        {"five full blocks: the load at its limit", {10000, 10000, 10000, 10000, 10000}, ""},
        {"one unit more", {10000, 10000, 10000, 10000, 10000, 1}, "[VuziCli] The load holds 50001" + load},
        {"many small blocks", std::vector<size_t>(30000, 2), "[VuziCli] The load holds 60000" + load},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(wstrToUtf8(resaveUnitLimitError(c.units)), c.error);
    }
}

TEST_F(DamagedShipmentCommand, ALoadOfMoreUnitsThanTheDrawingsTakeIsRefusedBeforeTheSave) {
    std::string sample;
    withDataSheet("sample-read.mrwd.xlsx", [&](Exl& book) { sample = wstrToUtf8(book.getText(kFirstPayloadRow, 0)); });
    // Blocks of units, each a stack of grids: written as the data sheet's
    // only blocks.
    const auto withBlocks = [&](const std::string& name, const std::vector<std::vector<Grid>>& blocks) {
        return withDataSheet(name, [&](Exl& book) {
            book.setInt(kFirstPayloadRow - 1, 0, static_cast<int32_t>(blocks.size()));
            for (size_t i = 0; i < blocks.size(); ++i)
                book.setText(kFirstPayloadRow + static_cast<int32_t>(i), 0,
                             utf8ToWStr(gridPayload(sample, blocks[i])));
        });
    };
    const struct {
        const char* name;
        std::vector<std::vector<Grid>> blocks;
        std::string err;
    } cases[] = {
        {"one block of 2 x 16 x 32 x 256", {{{16, 32, 256}, {16, 32, 256}}},
         "[VuziCli] Block 1 of the load holds 262144 units; a resave draws at most 10000 units in one block.\n"},
        {"one block of 10,001", {{{10, 10, 100}, {1, 1, 1}}},
         "[VuziCli] Block 1 of the load holds 10001 units; a resave draws at most 10000 units in one block.\n"},
        {"six blocks of 9,000", std::vector<std::vector<Grid>>(6, {{10, 10, 90}}),
         "[VuziCli] The load holds 54000 units; a resave draws at most 50000 units in one load.\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path source = withBlocks(std::string(c.name) + ".mrwd.xlsx", c.blocks);
        const fs::path target = folder_ / "resaved" / (std::string(c.name) + ".mrwd.xlsx");
        const CliRun r = runCliCaptured({u"--shipment-resave", u"quav", w(source), w(target)});
        EXPECT_EQ(r.code, 4);
        EXPECT_EQ(r.err, c.err);
        EXPECT_EQ(r.out.find(target.string()), std::string::npos) << r.out;
        EXPECT_FALSE(fs::exists(target));
        EXPECT_FALSE(fs::exists(target.parent_path()) && !fs::is_empty(target.parent_path()));
    }
}

}  // namespace
