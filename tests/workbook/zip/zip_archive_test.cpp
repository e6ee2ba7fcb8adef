#include "workbook/zip/zip_archive.h"

#include <gtest/gtest.h>
#include <zip.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/path_text.h"
#include "workbook/test_folder.h"
#include "workbook/zip/zip_fixture.h"

namespace {

namespace fs = std::filesystem;

std::string partText(const ZipArchive& archive, const std::string& name) {
    std::string text;
    WStr error;
    EXPECT_TRUE(zipReadPartText(archive, name, text, error)) << name;
    return text;
}

TEST(ZipArchive, WritesPartsInMapOrderAndReadsThemBack) {
    TestFolder dir;
    const ZipPartMap parts = {
        {"xl/workbook.xml", "<workbook/>"},
        {"[Content_Types].xml", "<Types/>"},
        {"_rels/.rels", "<Relationships/>"},
        {"docProps/app.xml", std::string(5000, 'a')},
        {"xl/empty.bin", ""},
    };
    WStr error;
    ASSERT_TRUE(zipWriteParts(dir / "book.xlsx", parts, error)) << std::string(error.begin(), error.end());

    auto archive = ZipArchive::create();
    ASSERT_TRUE(zipOpenFile(*archive, dir / "book.xlsx", error));
    EXPECT_EQ(entryNames(*archive),
              (std::vector<std::string>{"[Content_Types].xml", "_rels/.rels", "docProps/app.xml", "xl/empty.bin",
                                        "xl/workbook.xml"}));
    for (const auto& [name, bytes] : parts) EXPECT_EQ(partText(*archive, name), bytes);
    archive->close();
}

TEST(ZipArchive, EntriesAreDeflatedAndCarryTheOverrideTime) {
    TestFolder dir;
    const std::time_t fixed = 1700000000;
    WStr error;
    {
        const ZipEntryTimeOverride stamp(fixed);
        ASSERT_TRUE(zipWriteParts(dir / "a.zip", {{"x.xml", std::string(4000, 'x')}}, error));
        ASSERT_TRUE(zipWriteParts(dir / "b.zip", {{"x.xml", std::string(4000, 'x')}}, error));
    }
    EXPECT_EQ(readText(dir / "a.zip"), readText(dir / "b.zip"));

    ZipArchive archive;
    ASSERT_TRUE(zipOpenFile(archive, dir / "a.zip", error));
    zip_stat_t st;
    ASSERT_EQ(zip_stat_index(archive.reader, 0, 0, &st), 0);
    EXPECT_EQ(st.comp_method, ZIP_CM_DEFLATE);
    EXPECT_LT(st.comp_size, 100u);
    // Dos time has a two-second grain.
    EXPECT_LE(std::abs(static_cast<long>(st.mtime - fixed)), 2);
}

TEST(ZipArchive, EmptyPartMapWritesAnEmptyArchive) {
    TestFolder dir;
    WStr error;
    ASSERT_TRUE(zipWriteParts(dir / "empty.zip", {}, error));
    ZipArchive archive;
    ASSERT_TRUE(zipOpenFile(archive, dir / "empty.zip", error));
    EXPECT_EQ(zipEntryCount(archive), 0u);
}

TEST(ZipArchive, LookupIgnoresLetterCase) {
    TestFolder dir;
    WStr error;
    ASSERT_TRUE(zipWriteParts(dir / "b.xlsx", {{"xl/workbook.xml", "<w/>"}}, error));
    ZipArchive archive;
    ASSERT_TRUE(zipOpenFile(archive, dir / "b.xlsx", error));
    EXPECT_TRUE(zipHasPart(archive, "XL/WORKBOOK.XML"));
    EXPECT_EQ(partText(archive, "Xl/WorkBook.xml"), "<w/>");
    EXPECT_FALSE(zipHasPart(archive, "xl/workbook"));
    EXPECT_FALSE(zipHasPart(archive, "workbook.xml"));

    std::vector<uint8_t> bytes;
    EXPECT_FALSE(zipReadPart(archive, "xl/styles.xml", bytes, error));
    EXPECT_EQ(error, u"missing xlsx part: xl/styles.xml");
}

TEST(ZipArchive, OpenReportsFilesThatAreNoZip) {
    TestFolder dir;
    writeText(dir / "short.xlsx", std::string(21, 'z'));
    writeText(dir / "empty.xlsx", "");
    ZipArchive archive;
    WStr error;
    EXPECT_FALSE(zipOpenFile(archive, dir / "short.xlsx", error));
    EXPECT_EQ(error, u"not a readable xlsx zip: " + pathText(dir / "short.xlsx"));
    EXPECT_FALSE(archive.opened);
    EXPECT_FALSE(zipOpenFile(archive, dir / "empty.xlsx", error));
    EXPECT_EQ(error, u"empty file: " + pathText(dir / "empty.xlsx"));
    EXPECT_FALSE(zipHasPart(archive, "anything"));
}

TEST(ZipArchive, DamagedDataFailsToUnzip) {
    TestFolder dir;
    std::vector<uint8_t> zipBytes = zipInMemory({{"a.xml", sampleText(20000)}});
    corruptFirstEntryData(zipBytes);
    writeBytes(dir / "bad.xlsx", zipBytes);
    ZipArchive archive;
    WStr error;
    ASSERT_TRUE(zipOpenFile(archive, dir / "bad.xlsx", error));
    std::vector<uint8_t> bytes;
    EXPECT_FALSE(zipReadPart(archive, "a.xml", bytes, error));
    EXPECT_EQ(error, u"failed to unzip xlsx part: a.xml");
}

// An entry that claims far more data than its compressed bytes can inflate
// to is refused before memory is taken for it.
TEST(ZipArchive, ImplausibleDeclaredSizeIsRefused) {
    TestFolder dir;
    for (const bool stored : {false, true}) {
        std::vector<uint8_t> zipBytes = zipInMemory({{"a.xml", sampleText(2000)}}, stored);
        setFirstEntryDeclaredSize(zipBytes, 0xfffffff0u);
        writeBytes(dir / "bomb.xlsx", zipBytes);
        ZipArchive archive;
        WStr error;
        ASSERT_TRUE(zipOpenFile(archive, dir / "bomb.xlsx", error));
        std::vector<uint8_t> bytes;
        EXPECT_FALSE(zipReadPart(archive, "a.xml", bytes, error));
        EXPECT_EQ(error, u"failed to unzip xlsx part: a.xml");
        EXPECT_EQ(bytes.capacity(), 0u);
    }
}

TEST(XlsxPatchCopy, ReplacesKeepsAndAppendsPartsInOrder) {
    TestFolder dir;
    const fs::path source = dir / "src.xlsx";
    writeBytes(source, zipInMemory({{"[Content_Types].xml", "<Types/>"},
                                    {"xl/", ""},  // a folder entry
                                    {"xl/worksheets/sheet1.xml", "<old/>"},
                                    {"xl/workbook.xml", "<workbook/>"},
                                    {"xl/media/image0.png", "PNG0"},
                                    {"xl\\media", ""}},  // a folder by its attribute alone
                                   false, {{"xl\\media", {ZIP_OPSYS_DOS, 0x10}}}));
    ZipArchive archive;
    WStr error;
    ASSERT_TRUE(zipOpenFile(archive, source, error));
    const ZipPartMap parts = {{"xl/worksheets/sheet1.xml", "<new/>"}, {"xl/drawings/drawing1.xml", "<d/>"}};
    const ZipRawPartMap raw = {{"xl/media/image0.png", {'N', 'E', 'W'}}, {"xl/media/image1.png", {'P', 'N', 'G'}}};
    ASSERT_TRUE(xlsxPatchCopy(archive, dir / "out.xlsx", parts, raw, error));

    ZipArchive copy;
    ASSERT_TRUE(zipOpenFile(copy, dir / "out.xlsx", error));
    EXPECT_EQ(entryNames(copy),
              (std::vector<std::string>{"[Content_Types].xml", "xl/worksheets/sheet1.xml", "xl/workbook.xml",
                                        "xl/media/image0.png", "xl/drawings/drawing1.xml", "xl/media/image1.png"}));
    EXPECT_EQ(partText(copy, "xl/worksheets/sheet1.xml"), "<new/>");
    EXPECT_EQ(partText(copy, "xl/workbook.xml"), "<workbook/>");
    EXPECT_EQ(partText(copy, "xl/media/image0.png"), "NEW");
    EXPECT_EQ(partText(copy, "xl/media/image1.png"), "PNG");
}

TEST(XlsxPatchCopy, MapLookupsMatchNamesExactly) {
    TestFolder dir;
    writeBytes(dir / "src.xlsx", zipInMemory({{"xl/workbook.xml", "<old/>"}}));
    ZipArchive archive;
    WStr error;
    ASSERT_TRUE(zipOpenFile(archive, dir / "src.xlsx", error));
    ASSERT_TRUE(xlsxPatchCopy(archive, dir / "out.xlsx", {{"XL/Workbook.xml", "<new/>"}}, {}, error));
    ZipArchive copy;
    ASSERT_TRUE(zipOpenFile(copy, dir / "out.xlsx", error));
    EXPECT_EQ(entryNames(copy), (std::vector<std::string>{"xl/workbook.xml", "XL/Workbook.xml"}));
}

TEST(XlsxPatchCopy, OntoItsOwnSourceFile) {
    TestFolder dir;
    const fs::path path = dir / "book.xlsx";
    writeBytes(path, zipInMemory({{"a.xml", "<a/>"}, {"b.xml", "<b/>"}}));
    ZipArchive archive;
    WStr error;
    ASSERT_TRUE(zipOpenFile(archive, path, error));
    ASSERT_TRUE(xlsxPatchCopy(archive, path, {{"a.xml", "<A/>"}}, {}, error));
    EXPECT_EQ(partText(archive, "a.xml"), "<a/>");  // the open source still reads the old content

    ZipArchive reopened;
    ASSERT_TRUE(zipOpenFile(reopened, path, error));
    EXPECT_EQ(partText(reopened, "a.xml"), "<A/>");
    EXPECT_EQ(partText(reopened, "b.xml"), "<b/>");
    EXPECT_FALSE(fs::exists(dir / "book.xlsx.tmp_1"));
}

TEST(XlsxPatchCopy, DamagedSourceEntryLeavesTargetUntouched) {
    TestFolder dir;
    std::vector<uint8_t> zipBytes = zipInMemory({{"a.xml", sampleText(20000)}});
    corruptFirstEntryData(zipBytes);
    writeBytes(dir / "src.xlsx", zipBytes);
    writeText(dir / "out.xlsx", "before");
    ZipArchive archive;
    WStr error;
    ASSERT_TRUE(zipOpenFile(archive, dir / "src.xlsx", error));
    EXPECT_FALSE(xlsxPatchCopy(archive, dir / "out.xlsx", {}, {}, error));
    EXPECT_EQ(error, u"failed to unzip xlsx part: a.xml");
    EXPECT_EQ(readText(dir / "out.xlsx"), "before");
}

}  // namespace
