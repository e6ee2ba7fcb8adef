/*
 * Self-tests for the receivers master and the milk-run route lookup. The reload test checks that a
 * second workbook listing the same receivers in a different order keeps each receiver's country.
 * The quav test checks domestic and export shipping days from a fixed today. The milk-run check
 * verifies row by row that a master returns each route's receivers in loading order.
 * writeReceiverWorkbook builds the input workbooks, and ProfileAndTodayScope undoes the global
 * changes made by the shipping test.
 */
#include "selftest/rcv_master_tests.h"

#include <filesystem>
#include <stdexcept>
#include <string>

#include "config/account_profile.h"
#include "core/date.h"
#include "core/text.h"
#include "load/rcv_master.h"
#include "load/rcv_unit_key.h"
#include "masterdata/milk_run_master.h"
#include "selftest/unit_test_check.h"
#include "selftest/unit_test_filter.h"
#include "workbook/exl.h"

namespace {

// Puts the account profile and today back when the test ends.
class ProfileAndTodayScope {
public:
    // Copies the account profile at construction. The destructor resets today and then restores
    // the copy, so both are put back even when a check throws.
    ProfileAndTodayScope() : profile_(theAccountProfile) {}
    ~ProfileAndTodayScope() {
        resetToday();
        theAccountProfile = profile_;
    }
    // Copying is deleted so that only one scope ever restores the saved profile.
    ProfileAndTodayScope(const ProfileAndTodayScope&) = delete;
    ProfileAndTodayScope& operator=(const ProfileAndTodayScope&) = delete;

private:
    AccountProfile profile_;
};

void check(bool holds, const std::string& message) {
    if (!holds) throw std::runtime_error(message);
}

}  // namespace

void writeReceiverWorkbook(const WStr& path, const std::vector<std::pair<WStr, WStr>>& receivers) {
    if (!Exl::createNew(path, u"Sheet1")) throw std::runtime_error("failed to create a receiver workbook");
    Exl book(ExlRef(path, 0));
    book.setRowTexts(0, {u"Rcv", u"R_Cty", u"限重"});
    // Row 0 holds the header, so data rows start at 1. Each pair fills columns 0 and 1, and column
    // 2 always gets the fixed value 26000000 through setThousandths.
    int32_t row = 1;
    for (const auto& [code, country] : receivers) {
        book.setText(row, 0, code);
        book.setText(row, 1, country);
        book.setThousandths(row, 2, 26000000);
        ++row;
    }
    book.save();
}

void testRcvMasterReloadKeepsCountryPerReceiver() {
    const std::filesystem::path folder = "rcv_master_reload_test";
    // Removes leftovers of an earlier run before creating the folder.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    try {
        const WStr a = utf8ToWStr((folder / "receivers_a.xlsx").string());
        const WStr b = utf8ToWStr((folder / "receivers_b.xlsx").string());
        writeReceiverWorkbook(a, {{u"111-AA", u"CN"}, {u"222-BB", u"US"}});
        // Same receivers in reverse: 111-AA is the first data row in a and the second in b, so its
        // country must follow the receiver rather than the row.
        writeReceiverWorkbook(b, {{u"222-BB", u"US"}, {u"111-AA", u"CN"}});
        RcvMaster m;
        m.load(ExlRef(a, 0));
        m.load(ExlRef(b, 0));
        const int32_t i = m.indexOf(u"111-AA");
        const WStr country = m.countries.at(static_cast<size_t>(i));
        check(country == u"CN",
              "a receiver reload should keep 111-AA's country CN, read " + toAsciiNarrow(country));
        unitTestCheck(m.countries.size() == m.names.size(), "a receiver reload should keep one country per receiver");
    } catch (...) {
        std::filesystem::remove_all(folder);
        throw;
    }
    std::filesystem::remove_all(folder);
}

void testQuavChineseReceiverShipsTwoWorkdaysAhead() {
    ProfileAndTodayScope scope;
    RcvMaster m;
    // Only countries is filled: index 0 is CN and index 1 is AU.
    m.countries = {u"CN", u"AU"};
    theAccountProfile.isQuav = true;
    // Today is a Friday, so both working-day counts cross the weekend: two working days land on
    // Tuesday and four on Thursday.
    setToday(u"2025-05-30");
    unitTestCheck(m.qCountryCn(0), "QUAV receiver with R_Cty CN should be domestic");
    unitTestCheck(!m.qCountryCn(1), "QUAV receiver with R_Cty AU should be export");
    unitTestCheck(m.shipByDay(0) == ymdDay(u"2025-06-03"),
                  "QUAV domestic receiver should ship from Tuesday 2025-06-03, two working days after Friday "
                  "2025-05-30");
    unitTestCheck(m.shipByDay(1) == ymdDay(u"2025-06-05"),
                  "QUAV export receiver should ship from Thursday 2025-06-05, four working days after Friday "
                  "2025-05-30");
}

void expectMilkRunRows(const MilkRunMaster& master, const std::vector<std::vector<WStr>>& rows, const WStr& label) {
    for (size_t r = 0; r < rows.size(); ++r) {
        const std::vector<WStr>& row = rows[r];
        const std::string prefix = "QUAV " + wstrToUtf8(label) + " row " + std::to_string(r + 1);
        std::vector<RcvUnitKey> keys;
        // Keys are built from the row's last name back to its first, so the master receives them
        // reversed but must return the sections in row order.
        for (auto it = row.rbegin(); it != row.rend(); ++it) keys.push_back(RcvUnitKeys::make(*it, false));
        check(master.findRoute(keys).has_value(), prefix + " should match");
        const std::vector<RpSequence> sequences = master.sequencesFor(keys);
        check(sequences.size() == 1, prefix + " should have exactly one sequence");
        const RpSequence& sequence = sequences.front();
        // One section per name, and the first key of each section must name the receiver at the
        // same position in the row.
        check(sequence.size() == row.size(), prefix + " should preserve receiver count");
        for (size_t j = 0; j < row.size(); ++j) {
            check(!sequence[j].empty() && RcvUnitKeys::rcvName(sequence[j].front()) == row[j],
                  prefix + " should preserve container-head-to-tail loading order");
        }
    }
}
