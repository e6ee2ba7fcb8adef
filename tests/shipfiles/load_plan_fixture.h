#pragma once
// A shipment of the block-model world (unit-load account, Chinese UI) for the
// load-plan sheet tests: single-unit blocks of four one-piece articles in
// chosen sections, the account's built-in shipment template copied into a
// scratch folder, and the saved workbook read back cell by cell and part by
// part. The profile, the settings and the gap-fill masters are put back.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "config/account_profile.h"
#include "config/settings.h"
#include "core/date.h"
#include "core/text.h"
#include "drawing/plan_page_fixture.h"
#include "drawing/plan_world.h"
#include "masterdata/dunnage_master.h"
#include "masterdata/honeycomb_master.h"
#include "masters/art_master.h"
#include "shipfiles/load_plan_sheet.h"
#include "shipment/shipment.h"
#include "support/scoped_state.h"
#include "workbook/builtin_workbook_table.h"
#include "workbook/builtin_workbooks.h"
#include "workbook/exl.h"
#include "workbook/xlsx/xlsx_writer_fixture.h"

class LoadPlanSheetTest : public PlanWorldTest {
protected:
    void SetUp() override {
        PlanWorldTest::SetUp();
        std::filesystem::create_directories(page.dir() / "tmp");
        theAccountProfile.tmpDir = utf8ToWStr((page.dir() / "tmp").string() + "/");
        theAccountProfile.chineseUi = true;
        theAccountProfile.isUnitLoad = true;
        theSettings.gapFill.enabled = false;
        theSettings.zxtEmf.qFullPage.value = false;
        theSettings.zxtEmf.qEmf3d.value = false;
        theSettings.zxtEmf.qShareQr.value = false;
        theSettings.zxtEmf.shareViewerHost.value = u"share.vuzi.example";
        // Article numbers and names the cargo lines show: A100 甲 ... A105 己.
        const char16_t* const names[] = {u"甲", u"乙", u"丙", u"丁", u"戊", u"己"};
        for (int32_t ja = 0; ja < 6; ++ja) {
            Art& a = theArtMaster.at(ja);
            a.codeText = u"A10" + intText(ja, false, 1);
            a.fullNameCn = names[ja];
            a.altName = u"Item " + intText(ja, false, 1);
        }
        s = std::make_unique<Shipment>();
        s->shipmentName = u"S1";
        s->dayShipment = 20000;
    }

    // The single-unit B of a unit element.
    static B singleB(int32_t jue) { return B(theEpMemo.intern({makeJje(kJjeUe, static_cast<uint32_t>(jue))})); }
    // The four one-piece articles, in article order: UTBASE 0, UTTOP 1,
    // UTTINY 4, UTTINYALT 5.
    std::vector<int32_t> oneDayJues() const { return {f.jueBase, f.jueTop, f.jueTiny, f.jueTinyAlt}; }
    // One block of one unit of the element in the section, placed on a grid
    // so that no two blocks touch.
    uint32_t addUnit(int32_t jue, int32_t section) {
        const int32_t i = static_cast<int32_t>(s->load.baMap.size());
        Ba ba = makeTestBaFromB(singleB(jue));
        BTopologyFixture::bindUaJa(ba, section);
        ba.moveBy(Xz(static_cast<int16_t>((i % 10) * 600), static_cast<int16_t>((i / 10) * 400)));
        ba.iib = static_cast<uint32_t>(i + 1);
        s->load.baMap.emplace(ba.iib, ba);
        return ba.iib;
    }
    // Every one-piece article once in each of the sections 0 .. n - 1.
    void addSections(int32_t n) {
        for (int32_t section = 0; section < n; ++section)
            for (int32_t jue : oneDayJues()) addUnit(jue, section);
    }

    // A copy of the built-in workbook of the key in the scratch folder.
    std::filesystem::path templateCopy(const WStr& key, const std::string& name = "plan.xlsx") const {
        uint64_t count = 0;
        const BuiltinWorkbookEntry* table = builtinWorkbookTable(count);
        for (uint64_t i = 0; i < count; ++i) {
            if (normaliseWorkbookPath(table[i].pathKey) != normaliseWorkbookPath(key)) continue;
            const std::vector<uint8_t> bytes = base64Decode(table[i].payload);
            const std::filesystem::path path = page.dir() / name;
            writeText(path, std::string(bytes.begin(), bytes.end()));
            return path;
        }
        ADD_FAILURE() << "no built-in workbook " << wstrToUtf8(key);
        return {};
    }
    // writeLoadPlanSheets on a copy of the template, saved; the path.
    std::filesystem::path writePlan(const WStr& key = u"data/vamo0/cn.qp.xlsx") {
        const std::filesystem::path path = templateCopy(key);
        Exl book(ExlRef(utf8ToWStr(path.string()), 0));
        EXPECT_TRUE(book.isOpen());
        writeLoadPlanSheets(*s, book);
        EXPECT_TRUE(book.save());
        return path;
    }
    static WStr cell(const std::filesystem::path& path, int32_t sheet, int32_t row, int32_t col) {
        Exl book(ExlRef(utf8ToWStr(path.string()), sheet));
        return book.getText(row, col);
    }

    // The package part of the sheet at the index, from the workbook's
    // relationships.
    static std::string sheetPart(const std::filesystem::path& path, int32_t index) {
        const PackageParts parts = readPackage(path);
        const pugi::xml_document book = parts.xml("xl/workbook.xml");
        const pugi::xml_document rels = parts.xml("xl/_rels/workbook.xml.rels");
        const pugi::xpath_node_set sheets = book.select_nodes("//*[local-name()='sheet']");
        if (index < 0 || static_cast<size_t>(index) >= sheets.size()) return {};
        std::string id;
        for (const pugi::xml_attribute a : sheets[static_cast<size_t>(index)].node().attributes())
            if (std::string(a.name()).ends_with(":id")) id = a.value();
        const std::string xpath = "//*[local-name()='Relationship'][@Id='" + id + "']/@Target";
        std::string target = valueAt(rels, xpath.c_str());
        if (target.starts_with("/")) return target.substr(1);
        return "xl/" + target;
    }

    PlanPageScope page;
    ScopedRestore<DunnageMaster> dunnage_{theDunnageMaster};
    ScopedRestore<HoneycombPanelMaster> honeycomb_{theHoneycombMaster};
    std::unique_ptr<Shipment> s;
};
