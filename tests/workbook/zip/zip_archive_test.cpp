/*
 * Tests the zip layer beneath xlsx files. zipWriteParts writes a name-ordered ZipPartMap as
 * deflated entries. A ZipArchive is filled by zipOpenFile before any part is looked up or read;
 * lookups by name ignore letter case, and reads are bounded by an entry size limit that a
 * ZipEntrySizeLimit scope can change. xlsxPatchCopy copies an open archive to a file through an
 * atomic save, replacing, keeping and appending entries, and leaves the target untouched on
 * failure. ZipPartFailure tells a missing part from a refused or damaged one.
 */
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

// Reads one part as text; a failed read is recorded against that name and whatever the string
// holds is returned.
std::string partText(const ZipArchive& archive, const std::string& name) {
    std::string text;
    WStr error;
    EXPECT_TRUE(zipReadPartText(archive, name, text, error)) << name;
    return text;
}

// The map is ordered by name, and so are the written entries: '[' sorts before '_', which sorts
// before the lowercase letters, so [Content_Types].xml comes first.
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
    // The archive from create() is closed explicitly once the test is done with it.
    archive->close();
}

TEST(ZipArchive, EntriesAreDeflatedAndCarryTheOverrideTime) {
    TestFolder dir;
    const std::time_t fixed = 1700000000;
    WStr error;
    {
        // While the override is in scope, every entry gets this fixed time. Two separate writes of
        // the same parts therefore come out byte for byte equal.
        const ZipEntryTimeOverride stamp(fixed);
        ASSERT_TRUE(zipWriteParts(dir / "a.zip", {{"x.xml", std::string(4000, 'x')}}, error));
        ASSERT_TRUE(zipWriteParts(dir / "b.zip", {{"x.xml", std::string(4000, 'x')}}, error));
    }
    EXPECT_EQ(readText(dir / "a.zip"), readText(dir / "b.zip"));

    ZipArchive archive;
    ASSERT_TRUE(zipOpenFile(archive, dir / "a.zip", error));
    zip_stat_t st;
    // The libzip reader inside the archive exposes the stored method and sizes; 4000 repeated
    // bytes deflating under 100 bytes shows that compression was applied.
    ASSERT_EQ(zip_stat_index(archive.reader, 0, 0, &st), 0);
    EXPECT_EQ(st.comp_method, ZIP_CM_DEFLATE);
    EXPECT_LT(st.comp_size, 100u);
    // Dos time has a two-second grain.
    EXPECT_LE(std::abs(static_cast<long>(st.mtime - fixed)), 2);
}

TEST(ZipArchive, EmptyPartMapWritesAnEmptyArchive) {
    TestFolder dir;
    WStr error;
    // An empty map still writes an archive that opens, with zero entries.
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
    // Letter case is ignored, but the whole name must match; a missing extension or a missing
    // folder is not found.
    EXPECT_FALSE(zipHasPart(archive, "xl/workbook"));
    EXPECT_FALSE(zipHasPart(archive, "workbook.xml"));

    std::vector<uint8_t> bytes;
    EXPECT_FALSE(zipReadPart(archive, "xl/styles.xml", bytes, error));
    EXPECT_EQ(error, u"missing xlsx part: xl/styles.xml");
}

TEST(ZipArchive, OpenReportsFilesThatAreNoZip) {
    TestFolder dir;
    // At 21 bytes the file is one byte short of the smallest zip end-of-central-directory record,
    // so it cannot open as a zip.
    writeText(dir / "short.xlsx", std::string(21, 'z'));
    writeText(dir / "empty.xlsx", "");
    ZipArchive archive;
    WStr error;
    EXPECT_FALSE(zipOpenFile(archive, dir / "short.xlsx", error));
    EXPECT_EQ(error, u"not a readable xlsx zip: " + pathText(dir / "short.xlsx"));
    EXPECT_FALSE(archive.opened);
    EXPECT_FALSE(zipOpenFile(archive, dir / "empty.xlsx", error));
    EXPECT_EQ(error, u"empty file: " + pathText(dir / "empty.xlsx"));
    // After failed opens the archive is not opened, and lookups simply report no part.
    EXPECT_FALSE(zipHasPart(archive, "anything"));
}

TEST(ZipArchive, DamagedDataFailsToUnzip) {
    TestFolder dir;
    std::vector<uint8_t> zipBytes = zipInMemory({{"a.xml", sampleText(20000)}});
    corruptFirstEntryData(zipBytes);
    writeBytes(dir / "bad.xlsx", zipBytes);
    ZipArchive archive;
    WStr error;
    // Only entry data was damaged, so the archive still opens; the failure comes when the part is
    // inflated.
    ASSERT_TRUE(zipOpenFile(archive, dir / "bad.xlsx", error));
    std::vector<uint8_t> bytes;
    EXPECT_FALSE(zipReadPart(archive, "a.xml", bytes, error));
    EXPECT_EQ(error, u"failed to unzip xlsx part: a.xml");
}

// An entry that claims far more data than its compressed bytes can inflate
// to is refused before memory is taken for it.
TEST(ZipArchive, ImplausibleDeclaredSizeIsRefused) {
    TestFolder dir;
    // Covers both a deflated and a stored entry.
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
        // Zero capacity shows that no buffer was reserved for the claimed size.
        EXPECT_EQ(bytes.capacity(), 0u);
    }
}

TEST(ZipArchive, EntrySizeLimitIsScopedPerThread) {
    EXPECT_EQ(zipEntrySizeLimit(), kZipMaxEntrySize);
    // Sizes that are whole mebibytes print as MiB, and others in bytes: 3 << 20 gives "3 MiB",
    // while 4000 gives "4000 bytes".
    EXPECT_EQ(zipEntrySizeLimitText(), u"256 MiB");
    {
        const ZipEntrySizeLimit outer(uint64_t{3} << 20);
        EXPECT_EQ(zipEntrySizeLimitText(), u"3 MiB");
        {
            const ZipEntrySizeLimit inner(4000);
            EXPECT_EQ(zipEntrySizeLimit(), 4000u);
            EXPECT_EQ(zipEntrySizeLimitText(), u"4000 bytes");
        }
        // Leaving the inner scope brings back the outer limit, and leaving the outer one brings
        // back the default.
        EXPECT_EQ(zipEntrySizeLimit(), uint64_t{3} << 20);
    }
    EXPECT_EQ(zipEntrySizeLimit(), kZipMaxEntrySize);
}

// An entry of exactly the limit reads; one byte more is refused by name,
// before anything is inflated.
TEST(ZipArchive, EntryPastTheSizeLimitIsRefusedByName) {
    TestFolder dir;
    const ZipEntrySizeLimit limit(uint64_t{1} << 20);
    for (const bool stored : {false, true}) {
        const std::string fits(size_t{1} << 20, 'a');
        writeBytes(dir / "book.xlsx", zipInMemory({{"xl/fits.xml", fits}, {"xl/big.xml", fits + "b"}}, stored));
        ZipArchive archive;
        WStr error;
        ASSERT_TRUE(zipOpenFile(archive, dir / "book.xlsx", error));
        std::vector<uint8_t> bytes;
        // Set to another value first, so the test sees it overwritten with none on success.
        ZipPartFailure failure = ZipPartFailure::damaged;
        ASSERT_TRUE(zipReadPart(archive, "xl/fits.xml", bytes, error, &failure));
        EXPECT_EQ(bytes.size(), fits.size());
        EXPECT_EQ(failure, ZipPartFailure::none);
        // The part is one byte over the limit: it is refused with the limit in the message,
        // flagged as refused, and given no buffer.
        EXPECT_FALSE(zipReadPart(archive, "xl/big.xml", bytes, error, &failure));
        EXPECT_EQ(error, u"xlsx part inflates to more than 1 MiB: xl/big.xml");
        EXPECT_EQ(failure, ZipPartFailure::refused);
        EXPECT_EQ(bytes.capacity(), 0u);
        EXPECT_FALSE(zipReadPart(archive, "xl/none.xml", bytes, error, &failure));
        EXPECT_EQ(failure, ZipPartFailure::missing);
    }
}

// A bomb of 64 MiB in a file of some 64 KB, read under a limit of 1 MiB:
// refused without the memory it would take. Told honestly, its size refuses
// it at once; told as a size within the limit, the read stops one byte past
// that size.
TEST(ZipArchive, BombIsRefusedWithinBoundedMemory) {
    TestFolder dir;
    constexpr size_t kBomb = size_t{64} << 20;
    constexpr int64_t kAllowedGrowth = int64_t{8} << 20;
    std::vector<uint8_t> honest = zipBomb("xl/worksheets/sheet1.xml", kBomb);
    std::vector<uint8_t> lying = honest;
    // The lying copy declares one byte under 1 MiB, which passes the limit check, so the read
    // begins and must stop once output passes the declared size.
    setFirstEntryDeclaredSize(lying, (1u << 20) - 1);
    // The bomb compresses by more than 500 to 1: under 64 MiB / 500, about 134 KB.
    EXPECT_LT(honest.size(), kBomb / 500);
    writeBytes(dir / "honest.xlsx", honest);
    writeBytes(dir / "lying.xlsx", lying);

    const ZipEntrySizeLimit limit(uint64_t{1} << 20);
    struct Case {
        const char* file;
        std::u16string error;
    };
    const Case cases[] = {
        {"honest.xlsx", u"xlsx part inflates to more than 1 MiB: xl/worksheets/sheet1.xml"},
        {"lying.xlsx", u"failed to unzip xlsx part: xl/worksheets/sheet1.xml"},
    };
    for (const Case& c : cases) {
        ZipArchive archive;
        WStr error;
        ASSERT_TRUE(zipOpenFile(archive, dir / c.file, error));
        // Resetting the peak lets VmHWM afterwards show the most memory used during the read;
        // growth must stay under 8 MiB, far below the 64 MiB bomb.
        const bool measured = resetPeakMemory();
        const int64_t before = residentBytes("VmRSS:");
        std::vector<uint8_t> bytes;
        EXPECT_FALSE(zipReadPart(archive, "xl/worksheets/sheet1.xml", bytes, error)) << c.file;
        EXPECT_EQ(error, c.error);
        if (measured) {
            EXPECT_LT(residentBytes("VmHWM:") - before, kAllowedGrowth) << c.file;
        } else {
            ADD_FAILURE() << "the peak resident memory cannot be reset here";
        }
    }
}

TEST(XlsxPatchCopy, ReplacesKeepsAndAppendsPartsInOrder) {
    TestFolder dir;
    const fs::path source = dir / "src.xlsx";
    // Includes a folder entry ending in a slash and a second one, "xl\\media", marked as a folder
    // only by a DOS attribute; neither appears in the copy.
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
    // Replaced parts keep their source position, whether they come from the text or the raw map.
    // Names not in the source follow the kept entries.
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
    // The map name differs from the entry only in letter case, so nothing is replaced: the old
    // entry is kept and the new name is appended.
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
    // The target is the very file the archive was opened from.
    ASSERT_TRUE(xlsxPatchCopy(archive, path, {{"a.xml", "<A/>"}}, {}, error));
    EXPECT_EQ(partText(archive, "a.xml"), "<a/>");  // the open source still reads the old content

    ZipArchive reopened;
    ASSERT_TRUE(zipOpenFile(reopened, path, error));
    EXPECT_EQ(partText(reopened, "a.xml"), "<A/>");
    EXPECT_EQ(partText(reopened, "b.xml"), "<b/>");
    // The reopened file holds both the new and the untouched part, and no temporary file is left.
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
    // Even with nothing to replace, the kept damaged entry must be inflated; the copy stops, and
    // the existing target keeps its content.
    EXPECT_FALSE(xlsxPatchCopy(archive, dir / "out.xlsx", {}, {}, error));
    EXPECT_EQ(error, u"failed to unzip xlsx part: a.xml");
    EXPECT_EQ(readText(dir / "out.xlsx"), "before");
}

// A kept entry past the size limit stops the copy by name; the target stays.
TEST(XlsxPatchCopy, KeptEntryPastTheSizeLimitLeavesTargetUntouched) {
    TestFolder dir;
    writeBytes(dir / "src.xlsx", zipInMemory({{"a.xml", "<a/>"}, {"xl/media/big.bin", std::string(5000, 'x')}}));
    writeText(dir / "out.xlsx", "before");
    ZipArchive archive;
    WStr error;
    ASSERT_TRUE(zipOpenFile(archive, dir / "src.xlsx", error));
    const ZipEntrySizeLimit limit(4096);
    // Only the kept 5000-byte entry passes the 4096-byte limit, and the error names it.
    EXPECT_FALSE(xlsxPatchCopy(archive, dir / "out.xlsx", {{"a.xml", "<A/>"}}, {}, error));
    EXPECT_EQ(error, u"xlsx part inflates to more than 4096 bytes: xl/media/big.bin");
    EXPECT_EQ(readText(dir / "out.xlsx"), "before");
}

}  // namespace
