#pragma once
// Order tests start with empty masters under an account of their choosing,
// a scratch folder for their workbooks and the receivers master put back
// afterwards. Articles are made with a chosen number of pieces per unit;
// order workbooks are written cell by cell from a table.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <variant>
#include <vector>

#include "core/orientation.h"
#include "core/text.h"
#include "load/rcv_master.h"
#include "masters/art_master.h"
#include "masters/e_master.h"
#include "masters/masters_fixture.h"
#include "solver/stacks/d_master.h"
#include "solver/stacks/ue_master.h"
#include "support/scoped_state.h"
#include "workbook/exl.h"

// One cell of a written table: empty, a number or a text.
struct OrderCell {
    std::variant<std::monostate, double, WStr> value;
    OrderCell() = default;
    OrderCell(double v) : value(v) {}
    OrderCell(int v) : value(static_cast<double>(v)) {}
    OrderCell(const char16_t* t) : value(WStr(t)) {}
    OrderCell(WStr t) : value(std::move(t)) {}
};
using OrderTable = std::vector<std::vector<OrderCell>>;

inline void putOrderCell(Exl& book, int32_t r, int32_t c, const OrderCell& cell) {
    if (const double* d = std::get_if<double>(&cell.value))
        book.setNumber(r, c, *d);
    else if (const WStr* t = std::get_if<WStr>(&cell.value))
        book.setText(r, c, *t);
}

class OrdersTest : public testing::Test {
protected:
    OrdersTest() : receivers_(theRcvMaster) {
        static int serial = 0;
        folder_ = std::filesystem::temp_directory_path() /
                  ("vuzi_orders_" + std::to_string(::getpid()) + "_" + std::to_string(++serial));
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
        theRcvMaster = RcvMaster();
    }
    ~OrdersTest() override {
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }

    static void useAccount(const WStr& code) {
        MastersScope::useAccount(code);
        theRcvMaster = RcvMaster();
    }

    // A catalog article of the number with a unit of ncp pieces (1000 x 800
    // x 778, unit weight in grams as given); answers its ja.
    static int32_t addArticle(int32_t artNo, int32_t ncp, int32_t weight = 592) {
        const int32_t je = theEMaster.intern(ncp, 778, weight, 1184, 145, 20,
                                             OrientedFootprint(1000, 800, kUprightOrients, 0), u"1", {});
        theUeMaster.cook();
        Art a;
        a.ja = static_cast<int32_t>(theArtMaster.arts.size());
        a.nArtNo = artNo;
        a.nArtKey = artNo;
        a.setCatalogEntry(intText(artNo, false, 1), je);
        a.codeText = intText(artNo, false, 1);
        theArtMaster.append(a);
        theArtMaster.refresh();
        return a.ja;
    }

    WStr path(const std::string& name) const { return utf8ToWStr((folder_ / name).string()); }

    // A new workbook whose sheet 0 ("orders") holds the table from row 0.
    WStr writeTable(const std::string& name, const OrderTable& table) const {
        const WStr p = path(name);
        EXPECT_TRUE(Exl::createNew(p, u"orders"));
        Exl book(ExlRef(p, 0));
        EXPECT_TRUE(book.isOpen());
        for (size_t r = 0; r < table.size(); ++r) {
            for (size_t c = 0; c < table[r].size(); ++c)
                putOrderCell(book, static_cast<int32_t>(r), static_cast<int32_t>(c), table[r][c]);
        }
        EXPECT_TRUE(book.save());
        return p;
    }

    std::filesystem::path folder_;

private:
    MastersScope masters_;
    ScopedRestore<RcvMaster> receivers_;
};
