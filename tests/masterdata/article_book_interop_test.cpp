// The article workbook both ways, for tests/masters/article_sheet_check.py:
// WritesTheBook writes furniture articles with our workbook writer
// (book_ours.xlsx); the check reads it with openpyxl and writes the same
// sheet with openpyxl (book_openpyxl.xlsx); ReadsTheBooks reads both through the article master's
// workbook read and expects the same articles from each.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "masterdata/article_book_fixture.h"
#include "masters/art_master.h"
#include "masters/e_master.h"
#include "solver/stacks/d_master.h"

namespace {

const char* checkDir() {
    const char* dir = std::getenv("VUZI_ARTICLE_CHECK_DIR");
    return dir != nullptr && *dir != '\0' ? dir : nullptr;
}

WStr pathIn(const char* dir, const char* name) { return utf8ToWStr((std::filesystem::path(dir) / name).string()); }

class ArticleBookInterop : public ArticleBookTest {};

TEST_F(ArticleBookInterop, WritesTheBook) {
    const char* dir = checkDir();
    if (dir == nullptr) GTEST_SKIP() << "run by article_sheet_check.py";
    writeUnitLoadBook(pathIn(dir, "book_ours.xlsx"), furnitureBookArticles());
}

TEST_F(ArticleBookInterop, ReadsTheBooks) {
    const char* dir = checkDir();
    if (dir == nullptr) GTEST_SKIP() << "run by article_sheet_check.py";
    std::vector<std::vector<Art>> read;
    for (const char* name : {"book_ours.xlsx", "book_openpyxl.xlsx"}) {
        std::vector<Art> rows;
        ArtMaster::readArticleWorkbook(rows, pathIn(dir, name));
        ASSERT_EQ(rows.size(), furnitureBookArticles().size()) << name;
        for (size_t i = 0; i < rows.size(); ++i) {
            const Art& a = rows[i];
            const BookArticle& w = furnitureBookArticles()[i];
            const std::string at = std::string(name) + " " + wstrToUtf8(w.code);
            EXPECT_EQ(a.codeText, w.code) << at;
            EXPECT_EQ(a.nArtNo, toInt(w.code)) << at;
            EXPECT_EQ(a.shortName, w.shortName) << at;
            EXPECT_EQ(a.fullNameCn, *w.fullNameCn ? w.fullNameCn : w.shortName) << at;
            EXPECT_EQ(a.fullNameEn, *w.fullNameEn ? w.fullNameEn : w.shortName) << at;
            const E& e = theEMaster.at(a.je);
            EXPECT_EQ(gEEy(e).ncp, w.qty) << at;
            EXPECT_EQ(gED(e).baseLength(), w.length) << at;
            EXPECT_EQ(gED(e).baseWidth(), w.width) << at;
            EXPECT_EQ(gEEy(e).height, w.height) << at;
            EXPECT_EQ(gEEy(e).weight, static_cast<uint32_t>(gramsOf(w.weightKg))) << at;
            EXPECT_EQ(gEEy(e).capacity, gramsOf(w.capacityKg)) << at;
            EXPECT_EQ(gEEy(e).baseWeight, gramsOf(w.palletWeightKg)) << at;
            EXPECT_EQ(gEEy(e).name, *w.split ? w.split : u"1") << at;
        }
        read.push_back(rows);
    }
    // Both books give the very same articles, down to their unit entries.
    ASSERT_EQ(read[0].size(), read[1].size());
    for (size_t i = 0; i < read[0].size(); ++i) {
        EXPECT_EQ(read[0][i].je, read[1][i].je);
        EXPECT_EQ(read[0][i].jt, read[1][i].jt);
        EXPECT_EQ(read[0][i].name, read[1][i].name);
    }
}

}  // namespace
