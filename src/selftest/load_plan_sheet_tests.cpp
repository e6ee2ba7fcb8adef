/*
 * Writes the same 28-article shipment twice onto fresh copies of the built-in template, first with
 * ZxtEmf qShareQr off and then on. Each saved package is reopened to search the first sheet's XML
 * for row breaks, count PNG and EMF media parts and read cells back, so every check is against the
 * saved file. GateStateGuard copies the account profile and the ZxtEmf settings when it is built.
 * When it leaves scope it restores them and removes the test folder.
 */
#include "selftest/load_plan_sheet_tests.h"

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "config/account_profile.h"
#include "config/settings.h"
#include "core/text.h"
#include "load/ctr.h"
#include "platform/path_text.h"
#include "selftest/test_worlds.h"
#include "selftest/unit_test_check.h"
#include "shipfiles/load_plan_sheet.h"
#include "shipment/shipment.h"
#include "solver/stacks/ep_memo.h"
#include "solver/stacks/stack_element.h"
#include "workbook/builtin_workbooks.h"
#include "workbook/exl.h"
#include "workbook/zip/zip_archive.h"

namespace {

// A relative folder that serves as both the temp directory and the target for the copies; the
// guard deletes it.
constexpr const char16_t* kFolder = u"qr_gate_selftest";

// What the test changes of the profile and the settings, put back at the end.
class GateStateGuard {
public:
    GateStateGuard() : profile_(theAccountProfile), zxtEmf_(theSettings.zxtEmf) {}
    ~GateStateGuard() {
        theAccountProfile = profile_;
        theSettings.zxtEmf = zxtEmf_;
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        std::error_code ec;
        std::filesystem::remove_all(pathFromText(kFolder), ec);
    }
    GateStateGuard(const GateStateGuard&) = delete;
    GateStateGuard& operator=(const GateStateGuard&) = delete;

private:
    AccountProfile profile_;
    ZxtEmfSettings zxtEmf_;
};

// The saved first sheet's XML and the package's picture parts.
struct SavedPlan {
    std::string sheetXml;
    int32_t pngParts = 0;
    int32_t emfParts = 0;
};

// Media parts are recognised by their name alone: the xl/media/ prefix and a .png or .emf ending.
// Entries whose info cannot be read are skipped.
SavedPlan readSaved(const WStr& path) {
    SavedPlan out;
    auto archive = ZipArchive::create();
    WStr error;
    unitTestCheck(zipOpenFile(*archive, pathFromText(path), error), "the saved load plan should open as a package");
    unitTestCheck(zipReadPartText(*archive, "xl/worksheets/sheet1.xml", out.sheetXml, error),
                  "the saved load plan should hold its first sheet");
    for (uint64_t i = 0; i < zipEntryCount(*archive); ++i) {
        std::string name;
        bool folder = false;
        if (!zipEntryInfo(*archive, i, name, folder)) continue;
        if (name.starts_with("xl/media/") && name.ends_with(".png")) ++out.pngParts;
        if (name.starts_with("xl/media/") && name.ends_with(".emf")) ++out.emfParts;
    }
    return out;
}

// writeLoadPlanSheets on a fresh copy of the built-in template, saved; the
// saved file's path.
WStr writeOnTemplate(Shipment& s, const std::string& name) {
    const WStr source = materializeBuiltinWorkbook(u"data/vamo0/cn.qp.xlsx");
    const std::filesystem::path target = pathFromText(kFolder) / name;
    std::error_code ec;
    // overwrite_existing replaces a copy left behind by an earlier run; a failure is reported
    // through ec, which is checked next.
    std::filesystem::copy_file(pathFromText(source), target, std::filesystem::copy_options::overwrite_existing, ec);
    unitTestCheck(!ec, "the built-in shipment template should copy into the test folder");
    const WStr path = utf8ToWStr(target.string());
    Exl book(ExlRef(path, 0));
    unitTestCheck(book.isOpen(), "the template copy should open");
    writeLoadPlanSheets(s, book);
    unitTestCheck(book.save(), "the load plan should save");
    return path;
}

// Opens the saved file again for each read, so it never sees a cell that was written but not
// saved.
WStr cellText(const WStr& path, int32_t row, int32_t col) {
    Exl book(ExlRef(path, 0));
    return book.getText(row, col);
}

}  // namespace

void testShareQrSaveSettingGate() {
    // The guard is created first so that everything changed below is put back when the test ends.
    GateStateGuard guard;
    const BTopologyFixture f = makeBModelTestWorld();
    std::filesystem::create_directories(pathFromText(kFolder));
    // The checks expect the Chinese totals label and QR caption, and the shared host is a reserved
    // example domain.
    theAccountProfile.chineseUi = true;
    theAccountProfile.isUnitLoad = true;
    theAccountProfile.tmpDir = WStr(kFolder) + u"/";
    theSettings.zxtEmf.qEmf3d.value = false;
    theSettings.zxtEmf.qFullPage.value = false;
    theSettings.zxtEmf.qrSizeMm.value = 35;
    theSettings.zxtEmf.shareViewerHost.value = u"share.vuzi.example";
    theSettings.gapFill.enabled = false;

    // Seven sections of four one-piece articles: a title and four lines
    // each, 35 rows from row 13 (to row 47 when nothing moves them).
    Shipment s(Ctr(0, 26000000, 0));
    s.shipmentName = u"qr_gate";
    const int32_t jues[] = {f.jueBase, f.jueTop, f.jueTiny, f.jueTinyAlt};
    uint32_t id = 1;
    for (int32_t section = 0; section < 7; ++section) {
        for (int32_t jue : jues) {
            Ba ba = makeTestBaFromB(B(theEpMemo.intern({makeJje(kJjeUe, static_cast<uint32_t>(jue))})));
            BTopologyFixture::bindUaJa(ba, section);
            // Spreads the pieces over a grid: x = (id % 10) × 600 and z = (id / 10) × 400. For
            // example, id 25 lands at x 3000, z 800.
            ba.moveBy(Xz(static_cast<int16_t>((id % 10) * 600), static_cast<int16_t>((id / 10) * 400)));
            ba.iib = id;
            s.load.baMap.emplace(id++, ba);
        }
    }

    theSettings.zxtEmf.qShareQr.value = false;
    const WStr off = writeOnTemplate(s, "qr_off.xlsx");
    const SavedPlan offPlan = readSaved(off);
    unitTestCheck(offPlan.sheetXml.find("<brk ") == std::string::npos && offPlan.sheetXml.find("rowBreaks") ==
                                                                              std::string::npos,
                  "with qShareQr off the load plan should have no page break");
    unitTestCheck(offPlan.pngParts == 0, "with qShareQr off no QR picture should be embedded");
    unitTestCheck(offPlan.emfParts == 1, "the plan drawing should be embedded with qShareQr off");
    // Section 6 (ids 25 to 28) has its title at row 43 = 13 + 6 × 5, so its first line, row 44,
    // begins with 25.
    unitTestCheck(cellText(off, 44, 1).substr(0, 3) == u"25 ",
                  "with qShareQr off the cargo table should run on through row 44");
    unitTestCheck(cellText(off, 48, 1) == u"合计", "with qShareQr off the totals should follow the table in row 48");

    theSettings.zxtEmf.qShareQr.value = true;
    const WStr on = writeOnTemplate(s, "qr_on.xlsx");
    const SavedPlan onPlan = readSaved(on);
    // The id="53" attribute is searched for only after "rowBreaks", so a 53 anywhere earlier in
    // the sheet cannot satisfy the check.
    const size_t breaks = onPlan.sheetXml.find("rowBreaks");
    unitTestCheck(breaks != std::string::npos && onPlan.sheetXml.find("id=\"53\"", breaks) != std::string::npos,
                  "with qShareQr on a page break should come before row 53");
    unitTestCheck(onPlan.pngParts == 1, "with qShareQr on the QR picture should be embedded");
    unitTestCheck(cellText(on, 44, 1) == u"扫码查看三维图", "the QR caption should stand in row 44");
    unitTestCheck(cellText(on, 53, 1).substr(0, 3) == u"25 ", "the table should go on at row 53 after the break");
    unitTestCheck(cellText(on, 57, 1) == u"合计", "the totals should follow the moved rows");
}
