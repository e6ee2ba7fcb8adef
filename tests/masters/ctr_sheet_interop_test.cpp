// Driven by ctr_sheet_openpyxl_check.py: reads the container sheet openpyxl
// wrote, reports the rows as JSON and writes them back with our writer.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "core/text.h"
#include "masters/ctr_fixture.h"
#include "workbook/exl.h"

namespace {

namespace fs = std::filesystem;

TEST(CtrSheetInterop, ReadsAndWritesTheSheetOpenpyxlWrote) {
    // The driving script sets this directory. When it is unset or empty the test skips, so
    // ordinary runs pass without the script.
    const char* dirText = std::getenv("VUZI_CTR_CHECK_DIR");
    if (!dirText || !*dirText) GTEST_SKIP() << "run by ctr_sheet_openpyxl_check.py";
    const fs::path dir(dirText);
    CtrMastersScope scope;
    // Set so that receivers are read and reported.
    theAccountProfile.isBenk = true;

    const WStr source = utf8ToWStr((dir / "containers.xlsx").string());
    ASSERT_TRUE(theCtrMaster.import(ExlRef::fromSheetName(source, u"集装箱")));
    nlohmann::json rows = nlohmann::json::array();
    for (uint32_t i = 0; i < theCtrMaster.count; ++i) {
        const CtrRow& r = theCtrMaster.rows[i];
        nlohmann::json rcvs = nlohmann::json::array();
        for (const WStr& rcv : r.rcvs) rcvs.push_back(wstrToUtf8(rcv));
        // Every field of each row is reported, lengths in mm, together with jRow, for the script
        // to check against what openpyxl wrote.
        rows.push_back({{"id", wstrToUtf8(r.id)},      {"shortName", wstrToUtf8(r.shortName)},
                        {"fullName", wstrToUtf8(r.fullName)}, {"lz", r.lz},
                        {"lx", r.lx},                  {"ly", r.ly},
                        {"vol", r.vol},                {"dzNose", r.dzNose},
                        {"dxNose", r.dxNose},          {"dyNose", r.dyNose},
                        {"dzDoor", r.dzDoor},          {"lxb", r.lxb},
                        {"lyb", r.lyb},                {"clearanceZ", r.clearanceZ},
                        {"clearanceX", r.clearanceX},  {"clearanceY", r.clearanceY},
                        {"wv", r.wv},                  {"qSwitch", r.qSwitch},
                        {"rcvs", rcvs},                {"jRow", r.jRow}});
    }
    std::ofstream(dir / "read.json") << rows.dump();

    // The writer works on a copy, so containers.xlsx stays as openpyxl wrote it and both files
    // remain for the script to compare.
    fs::copy_file(dir / "containers.xlsx", dir / "written.xlsx", fs::copy_options::overwrite_existing);
    Exl book(ExlRef::fromSheetName(utf8ToWStr((dir / "written.xlsx").string()), u"集装箱"));
    ASSERT_TRUE(theCtrMaster.writeSheet(book, kUnitMm));
}

}  // namespace
