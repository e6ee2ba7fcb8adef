// The replayed UI operations: which ops an edit record that follows covers,
// the host hook, the plan page and shipment ops with their page mapping, the
// order-file ops, the load settings ops with their argument checks, and the
// layout summary. The ops that cook or open a shipment run on the shipped
// quav account; the others on the block-model test world.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/text.h"
#include "drawing/load_figures.h"
#include "load/ctr_load.h"
#include "load/current_page.h"
#include "load/shipment_plan.h"
#include "masterdata/boot.h"
#include "masters/art_master.h"
#include "masters/ctr_master.h"
#include "masters/ctr_spec_master.h"
#include "orders/inventory_ledger.h"
#include "replay/engine/engine.h"
#include "selftest/master_guards.h"
#include "selftest/shipment_pages_guard.h"
#include "selftest/test_worlds.h"
#include "shipment/shipment.h"
#include "support/boot_scope.h"
#include "support/debug_log_capture.h"
#include "support/layout_checker.h"
#include "support/scoped_state.h"
#include "support/source_dir.h"
#include "support/world_state_scope.h"
#include "workbook/test_folder.h"
#include "support/thrown_text.h"

using nlohmann::json;

namespace {

// Drives UiOpReplay::applyUiOp one record at a time through the Dispatch wrapper. Each test checks
// the failure text it returns and the global state it leaves: the current page id, the registered
// plan pages, the replay's pageMap, the current load, and the order and SKU quantity workbook
// choices. Dispatch puts the record under test at cursor 0 followed by any lookahead records, so
// an op whose effect an edit record carries can see whether that record follows. Each fixture
// installs one plan page in SetUp and keeps its id as firstPage. Table-driven tests reset the
// state they read before each row, so rows do not leak into each other.
json uiOp(const std::string& op, json args = json::object()) {
    return json{{"type", "UiOp"}, {"op", op}, {"args", std::move(args)}};
}

// Builds a bare record of the given type; any "type" key already in members is overwritten, and
// the other members stay as given.
json record(const std::string& type, json members = json::object()) {
    members["type"] = type;
    return members;
}

// Absolute path of the sample order workbook under the source tree, so it is found whatever the
// working folder is.
std::string sampleOrderPath() { return std::string(VUZI_SOURCE_DIR) + "/data/quav/orders/sample-order.xlsx"; }

// The engine as the step runner leaves it while it applies one record: the
// record at the cursor with the given records after it.
class Dispatch {
public:
    // The log path is stored as a wide string; the order-file tests show relative file arguments
    // resolving against this log's folder.
    explicit Dispatch(const std::filesystem::path& logPath) { replay.logPath = utf8ToWStr(logPath.string()); }

    // The failure text of applying the record; "" when it was applied.
    std::string apply(const json& current, const std::vector<json>& after = {}) {
        // assign(1, ...) drops the records of the previous apply, so each call starts with exactly
        // the current record followed by after, each stored from its JSON dump.
        replay.records.assign(1, replayRecordOf(current.dump()));
        for (const json& r : after) replay.records.push_back(replayRecordOf(r.dump()));
        // Cursor 0 marks the current record, so the lookahead for a covering edit record starts at
        // the next one; lastOp is cleared so a test reads only the op this call decoded.
        replay.cursor = 0;
        replay.lastOp.clear();
        // exceptionText gives the thrown message, and "" when the lambda completes; every
        // EXPECT_EQ against "" relies on that.
        return exceptionText([&] { replay.applyUiOp(current); });
    }

    // Public so tests can set hostOpHandler, pageMap and the workbook fields directly and read
    // them after an apply.
    UiOpReplay replay;
};

// The global current page id as a plain int32_t, so it compares with the ids the tests store.
int32_t currentPage() { return static_cast<int32_t>(theCurrentPageId); }

// The page ids of every registered page, in registry order.
std::vector<int32_t> allPages() {
    std::vector<int32_t> pages;
    // Walks kinds, then each day entry, then that day's pages, taking each page's key as its id;
    // with only the installed page this yields {firstPage}.
    for (const PlanKindPages& kind : theShipmentPlan.kinds)
        for (const auto& day : kind)
            for (const auto& page : day.second) pages.push_back(static_cast<int32_t>(page.first));
    return pages;
}

// A box at the origin with the container spec's extents, passed to Cuboid as lx, lz, ly in that
// order; layout::checkBaMap checks a load's blocks against it.
Cuboid spaceOf(const CtrLoad& load) {
    const CtrSpec& spec = load.ctr.spec();
    return Cuboid(0, 0, 0, spec.lx, spec.lz, spec.ly);
}

// ---- Block-model world: dispatch, pages, order files, argument checks ----------

class UiOpDispatch : public BModelWorldTest {
protected:
    // The plan page is installed after the base world is set up. Its id becomes firstPage, which
    // the tests expect to stay the only page and the current one unless an op opens another.
    void SetUp() override {
        BModelWorldTest::SetUp();
        installTestPlanPage(CtrLoad());
        firstPage = currentPage();
    }

    // Declared before cwd_ and d because members are built in declaration order, and both take
    // folder_'s path while they are constructed.
    TestFolder folder_;
    // Makes the temporary folder the working folder for the length of the test.
    WorkingFolderScope cwd_{folder_.path()};
    // These three guard the plan pages, the global inventory ledger and the profile settings for
    // the length of each test.
    ShipmentPagesGuard pages_;
    ScopedRestore<InventoryLedger> ledger_{theInventoryLedger};
    ProfileSettingsScope profile_;
    // The log sits in the temporary folder, so relative file arguments in the order-file tests
    // resolve to files placed there.
    Dispatch d{folder_ / "replay_log.txt"};
    int32_t firstPage = 0;
};

TEST_F(UiOpDispatch, EditCoveredOpsAreAcceptedOnlyWhenTheirRecordFollows) {
    // An edit with uaToInsert set is the inserting form of CtrLoadEdit; a CtrLoadEdit with an
    // empty edit object is the non-inserting form.
    const json unitToInsert = json{{"uaToInsert", json{{"ja", 0}}}};
    struct Case {
        const char* name;
        json current;
        std::vector<json> after;
        std::string failure;
    };
    // Which records may sit between an op and its covering edit depends on the op. PageChange is
    // skipped for SetSelectedUnitQty, but not for AddUnit or SetSelectedUnitSection. SessionEnd
    // ends the lookahead. An unrelated op before a CtrLoadEdit is skipped for ClickPlacementPoint
    // only when the edit inserts. Each op is covered only by certain edit types: UaEdit does not
    // cover RotateSelectedStacks. The shipment-open ops need nothing after them. A legacy cmd verb
    // supplies the op name, and names match case-sensitively.
    const std::vector<Case> cases = {
        {"AddUnit last", uiOp("AddUnit"), {}, "Unsupported UiOp op: AddUnit"},
        {"AddUnit then BaEdit", uiOp("AddUnit"), {record("BaEdit")}, ""},
        {"AddUnit, PageChange, BaEdit", uiOp("AddUnit"), {record("PageChange"), record("BaEdit")},
         "Unsupported UiOp op: AddUnit"},
        {"DeleteSelectedUnit then BaEdit", uiOp("DeleteSelectedUnit"), {record("BaEdit")}, ""},
        {"SetSelectedUnitArticle then UaEdit", uiOp("SetSelectedUnitArticle"), {record("UaEdit")}, ""},
        {"SetSelectedUnitQty, PageChange, BaEdit", uiOp("SetSelectedUnitQty"),
         {record("PageChange"), record("BaEdit")}, ""},
        {"SetSelectedUnitQty, SessionEnd, UaEdit", uiOp("SetSelectedUnitQty"),
         {record("SessionEnd"), record("UaEdit")}, "Unsupported UiOp op: SetSelectedUnitQty"},
        {"SetSelectedUnitSection then inserting CtrLoadEdit", uiOp("SetSelectedUnitSection"),
         {record("CtrLoadEdit", {{"edit", unitToInsert}})}, ""},
        {"SetSelectedUnitSection, PageChange, inserting CtrLoadEdit", uiOp("SetSelectedUnitSection"),
         {record("PageChange"), record("CtrLoadEdit", {{"edit", unitToInsert}})},
         "Unsupported UiOp op: SetSelectedUnitSection"},
        {"SetSelectedUnitReceiver, DisplayEnv, BaEdit", uiOp("SetSelectedUnitReceiver"),
         {record("DisplayEnv"), record("BaEdit")}, ""},
        {"MoveSelectedStacks then CaEdit", uiOp("MoveSelectedStacks"), {record("CaEdit", {{"edit", json::object()}})},
         ""},
        {"RotateSelectedStacks then UaEdit", uiOp("RotateSelectedStacks"), {record("UaEdit")},
         "Unsupported UiOp op: RotateSelectedStacks"},
        {"ClickPlacementPoint then ClickBlock", uiOp("ClickPlacementPoint"), {uiOp("ClickBlock")}, ""},
        {"ClickPlacementPoint twice", uiOp("ClickPlacementPoint"), {uiOp("ClickPlacementPoint")}, ""},
        {"ClickPlacementPoint then CtrLoadEdit", uiOp("ClickPlacementPoint"),
         {record("CtrLoadEdit", {{"edit", json::object()}})}, ""},
        {"ClickPlacementPoint, other op, CtrLoadEdit", uiOp("ClickPlacementPoint"),
         {uiOp("SelectLayer"), record("CtrLoadEdit", {{"edit", json::object()}})},
         "Unsupported UiOp op: ClickPlacementPoint"},
        {"ClickPlacementPoint, other op, inserting CtrLoadEdit", uiOp("ClickPlacementPoint"),
         {uiOp("SelectLayer"), record("CtrLoadEdit", {{"edit", unitToInsert}})}, ""},
        {"ClickPlacementPoint, PageChange, DisplayEnv, BaEdit", uiOp("ClickPlacementPoint"),
         {record("PageChange"), record("DisplayEnv"), record("BaEdit")}, ""},
        {"ClickPlacementPoint last", uiOp("ClickPlacementPoint"), {}, "Unsupported UiOp op: ClickPlacementPoint"},
        {"ClickBlock", uiOp("ClickBlock"), {}, "Unsupported UiOp op: ClickBlock"},
        {"no op", record("UiOp"), {}, "UiOp missing op/cmd"},
        {"BeginOpenShipment", uiOp("BeginOpenShipment"), {}, ""},
        {"CancelShipmentOpen", uiOp("CancelShipmentOpen"), {}, ""},
        {"SkuQtyLoadComplete", uiOp("SkuQtyLoadComplete"), {}, ""},
        {"op from a legacy verb", record("UiOp", {{"cmd", {{"verb", "legacy.uiop.CancelShipmentOpen"}}}}), {}, ""},
        {"op names are case-sensitive", uiOp("newshipment"), {}, "Unsupported UiOp op: newshipment"},
    };
    // Every row, accepted or refused, must leave the single installed page registered and current.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(d.apply(c.current, c.after), c.failure);
        EXPECT_EQ(allPages(), std::vector<int32_t>{firstPage});
        EXPECT_EQ(currentPage(), firstPage);
    }
}

TEST_F(UiOpDispatch, LastOpNamesTheDecodedOpAlsoWhenItFails) {
    // With both op and a legacy cmd verb present, the op is decoded from the verb: the record
    // succeeds as AddSection, though ClickBlock alone is unsupported.
    EXPECT_EQ(d.apply(record("UiOp", {{"op", "ClickBlock"}, {"cmd", {{"verb", "legacy.uiop.AddSection"}}}})), "");
    EXPECT_EQ(d.replay.lastOp, "AddSection");
    // lastOp is set before the op is refused, so the failing record still reports ClickBlock.
    EXPECT_EQ(d.apply(uiOp("ClickBlock")), "Unsupported UiOp op: ClickBlock");
    EXPECT_EQ(d.replay.lastOp, "ClickBlock");
}

TEST_F(UiOpDispatch, TheHostIsOfferedWhatNoEditRecordCovers) {
    std::vector<std::string> offered;
    json lastArgs;
    // Returning true claims the op; returning false lets the built-in handler run. For NewShipment
    // the handler opens the page itself, as a host would.
    d.replay.hostOpHandler = [&](const std::string& op, const json& args) {
        offered.push_back(op);
        lastArgs = args;
        if (op == "NewShipment") newPlanPage();
        return op == "ClickBlock" || op == "NewShipment";
    };

    EXPECT_EQ(d.apply(uiOp("ClickBlock", {{"iib", 4}})), "");
    EXPECT_EQ(lastArgs, (json{{"iib", 4}}));
    // Covered by the following BaEdit, AddUnit is never offered to the host, which is why it is
    // absent from offered below.
    EXPECT_EQ(d.apply(uiOp("AddUnit"), {record("BaEdit")}), "");
    EXPECT_EQ(d.apply(uiOp("AddSection")), "");  // declined: the built-in handler runs
    // The fixture's load starts with one section, so the built-in AddSection leaves two.
    EXPECT_EQ(currentCtrLoad().ctrLit.sectionCount(), 2);
    EXPECT_EQ(offered, (std::vector<std::string>{"ClickBlock", "AddSection"}));

    // A page the host opened is mapped as the built-in op maps it.
    EXPECT_EQ(d.apply(uiOp("NewShipment", {{"jim", 12}})), "");
    // The host made the new page, yet jim 12 is still mapped to it, so later records naming page
    // 12 reach the page this run created.
    EXPECT_NE(currentPage(), firstPage);
    EXPECT_EQ(d.replay.pageMap, (std::map<int32_t, int32_t>{{12, currentPage()}}));
}

TEST_F(UiOpDispatch, ARecordedPageIdLeadsBackToThePageThisReplayMadeForIt) {
    // Each NewShipment opens a new page and maps its recorded jim to the new id; the third record
    // has no jim, so it opens a page but adds no entry.
    ASSERT_EQ(d.apply(uiOp("NewShipment", {{"jim", 7}})), "");
    const int32_t seventh = currentPage();
    ASSERT_EQ(d.apply(uiOp("NewShipment", {{"jim", 8}})), "");
    const int32_t eighth = currentPage();
    ASSERT_EQ(d.apply(uiOp("NewShipment")), "");
    // Recorded ids are not reused: page 7 of the recording becomes whatever id this registry
    // assigns.
    EXPECT_NE(seventh, 7);
    EXPECT_NE(seventh, eighth);
    // New shipments open on pages of kind 4.
    EXPECT_EQ(pageKind(static_cast<PageId>(seventh)), 4);
    EXPECT_EQ(d.replay.pageMap, (std::map<int32_t, int32_t>{{7, seventh}, {8, eighth}}));

    // SwitchShipmentPage translates jim through pageMap before switching.
    EXPECT_EQ(d.apply(uiOp("SwitchShipmentPage", {{"jim", 7}})), "");
    EXPECT_EQ(currentPage(), seventh);
    EXPECT_EQ(d.apply(uiOp("SwitchShipmentPage", {{"jim", 8}})), "");
    EXPECT_EQ(currentPage(), eighth);

    // A mapped page that is gone: jim is then read as a page id of its own.
    closePlanPage(static_cast<PageId>(seventh));
    // With its mapping gone, jim 7 names no live page, so the op fails and the current page stays
    // eighth.
    EXPECT_EQ(d.apply(uiOp("SwitchShipmentPage", {{"jim", 7}})), "UiOp SwitchShipmentPage invalid arg: jim");
    EXPECT_EQ(currentPage(), eighth);
    // An unmapped jim that is a real page id is used as it is.
    EXPECT_EQ(d.apply(uiOp("SwitchShipmentPage", {{"jim", firstPage}})), "");
    EXPECT_EQ(currentPage(), firstPage);
}

TEST_F(UiOpDispatch, SwitchShipmentPageFindsOnePageByNameTitleOrId) {
    // Three shipments, two sharing the name Same, to show how an ambiguous name is narrowed.
    ASSERT_EQ(d.apply(uiOp("NewShipment")), "");
    ASSERT_EQ(d.apply(uiOp("UpdateShipmentId", {{"id", "Same"}})), "");
    const int32_t same1 = currentPage();
    ASSERT_EQ(d.apply(uiOp("NewShipment")), "");
    ASSERT_EQ(d.apply(uiOp("UpdateShipmentId", {{"id", "Same"}})), "");
    const int32_t same2 = currentPage();
    ASSERT_EQ(d.apply(uiOp("NewShipment")), "");
    ASSERT_EQ(d.apply(uiOp("UpdateShipmentId", {{"id", "Other"}})), "");
    const int32_t other = currentPage();
    ASSERT_EQ(currentShipment().name(), WStr(u"Other"));
    // The first new page's day; the row that finds other with this dayShipment shows other's page
    // shares it, and day + 1 then matches nothing.
    const int32_t day = pageDay(static_cast<PageId>(same1));

    struct Case {
        const char* name;
        json args;
        int32_t from;
        int32_t to;
        std::string failure;
        std::map<int32_t, int32_t> mapped;  // pageMap afterwards
    };
    // A name that matches one page switches to it. kim and dayShipment narrow the candidates. When
    // none or several remain and nothing else decides, the op succeeds without switching.
    // pageTitle and then jim break ties between pages of the same name. An empty or non-text
    // shipmentId is ignored rather than refused. An out-of-range jim fails, while a kim that
    // matches no page only leaves no candidate.
    const std::vector<Case> cases = {
        {"empty args do nothing", json::object(), same1, same1, "", {}},
        {"one page of that name", {{"shipmentId", "Other"}}, same1, other, "", {}},
        {"the name with its kind and day", {{"shipmentId", "Other"}, {"kim", 4}, {"dayShipment", day}}, same1, other,
         "", {}},
        {"another kind", {{"shipmentId", "Other"}, {"kim", 2}}, same1, same1, "", {}},
        {"kind -1 gives no candidate", {{"shipmentId", "Other"}, {"kim", -1}}, same1, same1, "", {}},
        {"kind 9 gives no candidate", {{"shipmentId", "Other"}, {"kim", 9}}, same1, same1, "", {}},
        {"another day", {{"shipmentId", "Other"}, {"dayShipment", day + 1}}, same1, same1, "", {}},
        {"two of that name, nothing else", {{"shipmentId", "Same"}}, other, other, "", {}},
        {"two of that name, jim picks one", {{"shipmentId", "Same"}, {"jim", same2}}, other, same2, "",
         {{same2, same2}}},
        {"two of that name, then the title", {{"shipmentId", "Same"}, {"pageTitle", "Other"}}, same1, other, "", {}},
        {"two of that name and title, then jim", {{"shipmentId", "Same"}, {"pageTitle", "Same"}, {"jim", other}},
         same1, other, "", {}},
        {"an empty name is no lookup", {{"shipmentId", ""}, {"jim", other}}, same1, other, "", {}},
        {"a name that is no text is no lookup", {{"shipmentId", 5}, {"pageTitle", "Other"}}, same1, other, "", {}},
        {"the title alone", {{"pageTitle", "Other"}, {"jim", 40}}, same1, other, "", {{40, other}}},
        {"jim -1", {{"jim", -1}}, same1, same1, "UiOp SwitchShipmentPage invalid arg: jim", {}},
        {"jim of no page", {{"jim", other + 1}}, same1, same1, "UiOp SwitchShipmentPage invalid arg: jim", {}},
        {"jim of a kind past 7", {{"jim", 9 << 12}}, same1, same1, "UiOp SwitchShipmentPage invalid arg: jim", {}},
        {"jim past 32 bits", {{"jim", int64_t{1} << 32 | other}}, same1, same1,
         "UiOp SwitchShipmentPage invalid arg: jim", {}},
        {"kim past 32 bits", {{"shipmentId", "Other"}, {"kim", int64_t{1} << 32 | 4}}, same1, same1,
         "UiOp SwitchShipmentPage invalid arg: kim", {}},
    };
    // pageMap is cleared and the current page set directly before each row, so from, to and mapped
    // describe that row alone. The 32-bit rows set bit 32 on a valid value: (1 << 32) | other
    // would read as other if cut to int32, so the refusal shows the full 64-bit value is
    // range-checked.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        d.replay.pageMap.clear();
        theCurrentPageId = static_cast<PageId>(c.from);
        EXPECT_EQ(d.apply(uiOp("SwitchShipmentPage", c.args)), c.failure);
        EXPECT_EQ(currentPage(), c.to);
        EXPECT_EQ(d.replay.pageMap, c.mapped);
    }
    // No row creates or closes a page: the first page and the three new shipments remain.
    EXPECT_EQ(allPages().size(), 4u);
}

TEST_F(UiOpDispatch, UpdateShipmentIdRenamesTheCurrentShipment) {
    // A missing id fails before anything is renamed.
    EXPECT_EQ(d.apply(uiOp("UpdateShipmentId")), "UiOp UpdateShipmentId missing arg: id");
    // Non-ASCII UTF-8 in the record must come through unchanged into the shipment's wide-string
    // name.
    EXPECT_EQ(d.apply(uiOp("UpdateShipmentId", {{"id", "装箱 7"}})), "");
    EXPECT_EQ(currentShipment().name(), utf8ToWStr("装箱 7"));
}

TEST_F(UiOpDispatch, SectionOpsInsertAndRemoveLightSections) {
    // Three sections told apart by a request of article 0 of 1, 2 and 3 pieces.
    auto marked = [] {
        CtrLit lit(3);
        for (int32_t i = 0; i < 3; ++i) lit.sections[static_cast<size_t>(i)].requests[0] = i + 1;
        return lit;
    };
    // Reads each section's request for article 0, writing 0 where there is none, so a newly
    // inserted empty section shows as 0.
    auto marks = [] {
        std::vector<int32_t> out;
        for (const CtrLitSection& s : currentCtrLoad().ctrLit.sections) {
            const auto it = s.requests.find(0);
            out.push_back(it == s.requests.end() ? 0 : it->second);
        }
        return out;
    };
    struct Case {
        const char* name;
        json op;
        std::string failure;
        std::vector<int32_t> after;
    };
    // AddSection takes sectionIdx from 0 to the count, where the count appends. RemoveSection
    // takes 0 to count - 1. Without an index, add appends and remove drops the last. With 3
    // sections, index 3 is valid for add but not for remove. 2^32 is refused rather than read as
    // 0. Refused rows leave {1, 2, 3}.
    const std::vector<Case> cases = {
        {"add without index appends", uiOp("AddSection"), "", {1, 2, 3, 0}},
        {"add at 1", uiOp("AddSection", {{"sectionIdx", 1}}), "", {1, 0, 2, 3}},
        {"add at the count", uiOp("AddSection", {{"sectionIdx", 3}}), "", {1, 2, 3, 0}},
        {"add past the count", uiOp("AddSection", {{"sectionIdx", 4}}), "UiOp AddSection invalid arg: sectionIdx",
         {1, 2, 3}},
        {"add at -1", uiOp("AddSection", {{"sectionIdx", -1}}), "UiOp AddSection invalid arg: sectionIdx", {1, 2, 3}},
        {"add at 2^32", uiOp("AddSection", {{"sectionIdx", int64_t{1} << 32}}),
         "UiOp AddSection invalid arg: sectionIdx", {1, 2, 3}},
        {"remove without index drops the last", uiOp("RemoveSection"), "", {1, 2}},
        {"remove 0", uiOp("RemoveSection", {{"sectionIdx", 0}}), "", {2, 3}},
        {"remove at the count", uiOp("RemoveSection", {{"sectionIdx", 3}}),
         "UiOp RemoveSection invalid arg: sectionIdx", {1, 2, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row starts from the same three marked sections.
        currentCtrLoad().ctrLit = marked();
        EXPECT_EQ(d.apply(c.op), c.failure);
        EXPECT_EQ(marks(), c.after);
    }

    // One section: refused before any argument is read.
    currentCtrLoad().ctrLit = CtrLit(1);
    // The string "x" would fail as a JSON type error if it were read, so the section-count message
    // shows which check comes first.
    EXPECT_EQ(d.apply(uiOp("RemoveSection", {{"sectionIdx", "x"}})), "UiOp RemoveSection requires at least 2 sections");
    EXPECT_EQ(currentCtrLoad().ctrLit.sectionCount(), 1);
}

TEST_F(UiOpDispatch, RefusedLoadSettingsLeaveTheLoadAsItWas) {
    // One container type and row, six articles, one light section.
    ASSERT_EQ(theCtrSpecMaster.specs.size(), 1u);
    ASSERT_EQ(theCtrMaster.count, 1u);
    ASSERT_EQ(theArtMaster.arts.size(), 6u);
    // 2^32, which would read as 0 if cut to 32 bits; rows add small values to it so a cut would
    // yield a valid-looking argument, such as 20 kg.
    const int64_t past32 = int64_t{1} << 32;
    struct Case {
        json op;
        std::string failure;
    };
    // With one spec, one row and six articles, 1 is past the end for jCtrSpec and jctr, and 6 is
    // past the end for ja. Of several selectors, the first in the order jCtrSpec, jCtrSpc, jctr,
    // ctrTypeId is the one checked. 2147484 kg is 2147484000 g, past INT32_MAX 2147483647. 32768
    // is past int16's 32767, and 67536 would cut to 2000. SetArticleQty names the argument in its
    // check order: ja 6 with iSection -1 names iSection, while ja 6 alone names ja.
    const std::vector<Case> cases = {
        {uiOp("SelectContainerType"), "UiOp SelectContainerType requires one of jCtrSpec/jCtrSpc/jctr/ctrTypeId"},
        {uiOp("SelectContainerType", {{"jCtrSpec", -1}}), "UiOp SelectContainerType invalid arg: jCtrSpec"},
        {uiOp("SelectContainerType", {{"jCtrSpec", 1}}), "UiOp SelectContainerType invalid arg: jCtrSpec"},
        {uiOp("SelectContainerType", {{"jCtrSpec", past32}}), "UiOp SelectContainerType invalid arg: jCtrSpec"},
        {uiOp("SelectContainerType", {{"jCtrSpec", 1}, {"jCtrSpc", 0}}),
         "UiOp SelectContainerType invalid arg: jCtrSpec"},
        {uiOp("SelectContainerType", {{"jCtrSpc", 1}, {"jctr", 0}}), "UiOp SelectContainerType invalid arg: jCtrSpc"},
        {uiOp("SelectContainerType", {{"jctr", 1}}), "UiOp SelectContainerType invalid arg: jctr"},
        {uiOp("SelectContainerType", {{"jctr", -1}}), "UiOp SelectContainerType invalid arg: jctr"},
        {uiOp("SelectContainerType", {{"jctr", past32}}), "UiOp SelectContainerType invalid arg: jctr"},
        {uiOp("SelectContainerType", {{"ctrTypeId", "no such type"}}),
         "UiOp SelectContainerType invalid arg: ctrTypeId"},
        {uiOp("SetContainerWeightLimit"), "UiOp SetContainerWeightLimit missing arg: wv_kg"},
        {uiOp("SetContainerWeightLimit", {{"wv_kg", -1}}), "UiOp SetContainerWeightLimit invalid arg: wv_kg"},
        {uiOp("SetContainerWeightLimit", {{"wv_kg", 2147484}}), "UiOp SetContainerWeightLimit invalid arg: wv_kg"},
        {uiOp("SetContainerWeightLimit", {{"wv_kg", past32 + 20}}), "UiOp SetContainerWeightLimit invalid arg: wv_kg"},
        {uiOp("SetPalletHeightLimit"), "UiOp SetPalletHeightLimit missing arg: hMax_mm"},
        {uiOp("SetPalletHeightLimit", {{"hMax_mm", 0}}), "UiOp SetPalletHeightLimit invalid arg: hMax_mm"},
        {uiOp("SetPalletHeightLimit", {{"hMax_mm", 32768}}), "UiOp SetPalletHeightLimit invalid arg: hMax_mm"},
        {uiOp("SetPalletHeightLimit", {{"hMax_mm", 65536 + 2000}}), "UiOp SetPalletHeightLimit invalid arg: hMax_mm"},
        {uiOp("SetArticleQty"), "UiOp SetArticleQty missing arg: ja"},
        {uiOp("SetArticleQty", {{"ncp", 1}}), "UiOp SetArticleQty missing arg: ja"},
        {uiOp("SetArticleQty", {{"ja", 0}}), "UiOp SetArticleQty missing arg: ncp"},
        {uiOp("SetArticleQty", {{"ja", -1}, {"ncp", -1}, {"iSection", -1}}), "UiOp SetArticleQty invalid arg: ja"},
        {uiOp("SetArticleQty", {{"ja", 6}, {"ncp", -1}, {"iSection", -1}}), "UiOp SetArticleQty invalid arg: iSection"},
        {uiOp("SetArticleQty", {{"ja", 6}, {"ncp", -1}}), "UiOp SetArticleQty invalid arg: ja"},
        {uiOp("SetArticleQty", {{"ja", 5}, {"ncp", -1}, {"iSection", 1}}), "UiOp SetArticleQty invalid arg: ncp"},
        {uiOp("SetArticleQty", {{"ja", 5}, {"ncp", 10}, {"iSection", 1}}), "UiOp SetArticleQty invalid arg: iSection"},
        {uiOp("SetArticleQty", {{"ja", past32}, {"ncp", 10}}), "UiOp SetArticleQty invalid arg: ja"},
        {uiOp("SetArticleQty", {{"ja", 0}, {"ncp", past32 + 10}}), "UiOp SetArticleQty invalid arg: ncp"},
        {uiOp("SetArticleQty", {{"ja", 0}, {"ncp", 10}, {"iSection", past32}}),
         "UiOp SetArticleQty invalid arg: iSection"},
    };
    // After each row only the spec, both overrides and the single empty section are compared,
    // against this copy.
    const Ctr before = currentCtrLoad().ctr;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.op.dump());
        EXPECT_EQ(d.apply(c.op), c.failure);
        const CtrLoad& load = currentCtrLoad();
        EXPECT_EQ(load.ctr.jCtrSpec, before.jCtrSpec);
        EXPECT_EQ(load.ctr.weightOverride, before.weightOverride);
        EXPECT_EQ(load.ctr.heightOverride, before.heightOverride);
        EXPECT_EQ(load.ctrLit.sectionCount(), 1);
        EXPECT_TRUE(load.ctrLit.sections[0].requests.empty());
    }
}

TEST_F(UiOpDispatch, AnArgumentOfTheWrongJsonTypeFailsWithTheLibrarysError) {
    // nlohmann::json throws a type_error whose text contains "type must be" when a value has the
    // wrong type; these ops pass that message on instead of their own invalid-arg text.
    for (const json& op : {uiOp("SelectContainerType", {{"jCtrSpec", "0"}}), uiOp("AddSection", {{"sectionIdx", "1"}}),
                           uiOp("UpdateShipmentId", {{"id", 5}}), uiOp("LoadOrderFile", {{"file", 1}})}) {
        SCOPED_TRACE(op.dump());
        const std::string failure = d.apply(op);
        EXPECT_NE(failure.find("type must be"), std::string::npos) << failure;
    }
}

// ---- Order files -------------------------------------------------------------------

TEST_F(UiOpDispatch, LoadOrderFileKeepsItsChoiceWhenALaterCheckFails) {
    // The workbook is copied under the temporary folder so "orders/o.xlsx" resolves there.
    const std::filesystem::path orders = folder_ / "orders";
    std::filesystem::create_directories(orders);
    std::filesystem::copy_file(sampleOrderPath(), orders / "o.xlsx");
    const WStr path = utf8ToWStr((orders / "o.xlsx").string());
    const WStr missing = utf8ToWStr((folder_ / "none.xlsx").string());
    UiOpReplay& r = d.replay;

    struct Case {
        const char* name;
        json args;
        std::string failure;
        WStr file;      // orderFile afterwards
        int32_t index;  // orderSheetIndex afterwards
    };
    // file and sheetIndex are stored as each is read, so later failures keep them: a missing file
    // still becomes orderFile, and sheet 3 is kept though the workbook lacks it. A sheetIndex
    // refused as negative or past 32 bits leaves the earlier 2, while rows without sheetIndex
    // store 0. An empty expected file stands for "earlier", which a missing file argument leaves
    // unchanged.
    const std::vector<Case> cases = {
        {"no file", json::object(), "UiOp LoadOrderFile missing arg: file", u"", 2},
        {"relative to the log", {{"file", "orders/o.xlsx"}}, "", path, 0},
        {"with its sheet's name", {{"file", "orders/o.xlsx"}, {"sheetIndex", 0}, {"sheetName", "sample-order"}}, "",
         path, 0},
        {"another sheet's name", {{"file", "orders/o.xlsx"}, {"sheetName", "Wrong"}},
         "UiOp LoadOrderFile sheetName mismatch: expected Wrong, actual sample-order", path, 0},
        {"a sheet the file lacks", {{"file", "orders/o.xlsx"}, {"sheetIndex", 3}},
         "UiOp LoadOrderFile cannot open sheetIndex from file", path, 3},
        {"a negative sheet", {{"file", "orders/o.xlsx"}, {"sheetIndex", -1}}, "UiOp LoadOrderFile invalid arg: sheetIndex",
         path, 2},
        {"a sheet past 32 bits", {{"file", "orders/o.xlsx"}, {"sheetIndex", int64_t{1} << 32}},
         "UiOp LoadOrderFile invalid arg: sheetIndex", path, 2},
        {"a sheet name that is no text", {{"file", "orders/o.xlsx"}, {"sheetName", 0}},
         "UiOp LoadOrderFile invalid arg: sheetName", path, 0},
        {"a missing file", {{"file", "none.xlsx"}}, "UiOp LoadOrderFile file not found: " + wstrToUtf8(missing), missing,
         0},
        {"a folder", {{"file", "orders"}}, "UiOp LoadOrderFile cannot open sheetIndex from file",
         utf8ToWStr(orders.string()), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Seed values unlike any row's result, so each row shows what it changed.
        r.orderFile = u"earlier";
        r.orderSheetIndex = 2;
        EXPECT_EQ(d.apply(uiOp("LoadOrderFile", c.args)), c.failure);
        EXPECT_EQ(r.orderFile, c.file == u"" ? WStr(u"earlier") : c.file);
        EXPECT_EQ(r.orderSheetIndex, c.index);
        // Order-file ops never touch the SKU quantity workbook choice.
        EXPECT_EQ(r.skuQtyFile, WStr());
    }

    // The SKU quantity workbook is chosen the same way, apart from the order's.
    r.orderFile = path;
    r.orderSheetIndex = 0;
    // A failing LoadSkuQtyFile still records the file and sheet 4 on the SKU side, while
    // orderSheetIndex stays 0.
    EXPECT_EQ(d.apply(uiOp("LoadSkuQtyFile", {{"file", "orders/o.xlsx"}, {"sheetIndex", 4}})),
              "UiOp LoadSkuQtyFile cannot open sheetIndex from file");
    EXPECT_EQ(r.skuQtyFile, path);
    EXPECT_EQ(r.skuQtySheetIndex, 4);
    EXPECT_EQ(r.orderSheetIndex, 0);
}

TEST_F(UiOpDispatch, SelectOrderSheetWorksOnTheChosenOrderWorkbook) {
    UiOpReplay& r = d.replay;
    // With no order workbook chosen there is nothing to select from.
    EXPECT_EQ(d.apply(uiOp("SelectOrderSheet", {{"sheetIndex", 0}})),
              "UiOp SelectOrderSheet requires prior LoadOrderFile");
    r.orderFile = utf8ToWStr(sampleOrderPath());
    EXPECT_EQ(d.apply(uiOp("SelectOrderSheet")), "UiOp SelectOrderSheet missing arg: sheetIndex");
    EXPECT_EQ(d.apply(uiOp("SelectOrderSheet", {{"sheetIndex", 1}})),
              "UiOp SelectOrderSheet cannot open sheetIndex from file");
    // The refused sheet index is kept anyway, as LoadOrderFile keeps it.
    EXPECT_EQ(r.orderSheetIndex, 1);
    EXPECT_EQ(d.apply(uiOp("SelectOrderSheet", {{"sheetIndex", 0}, {"sheetName", "sample-order"}})), "");
    EXPECT_EQ(r.orderSheetIndex, 0);
    // The file is checked for existence on each SelectOrderSheet, not only when it was chosen.
    r.orderFile = utf8ToWStr((folder_ / "gone.xlsx").string());
    EXPECT_EQ(d.apply(uiOp("SelectOrderSheet", {{"sheetIndex", 0}})),
              "UiOp SelectOrderSheet file not found: " + wstrToUtf8(r.orderFile));
}

TEST_F(UiOpDispatch, RunSkuQtyLoadChecksTheSheetAndOnlyLogs) {
    DebugLogCapture log;
    // With neither args.file nor an earlier choice, both runs fail.
    EXPECT_EQ(d.apply(uiOp("RunSkuQtyLoad")), "UiOp RunSkuQtyLoad requires args.file or prior LoadSkuQtyFile");
    EXPECT_EQ(d.apply(uiOp("RunOrderLoad")), "UiOp RunOrderLoad requires args.file or prior LoadOrderFile");
    ASSERT_EQ(d.apply(uiOp("LoadSkuQtyFile", {{"file", sampleOrderPath()}})), "");
    const CtrLit lit = currentCtrLoad().ctrLit;
    // Drops the log lines so far, so the next take holds only the run's lines.
    log.take();

    EXPECT_EQ(d.apply(uiOp("RunSkuQtyLoad")), "");
    // The run writes one validation line naming the file, sheet index and sheet name, and leaves
    // the import itself to the UI host.
    EXPECT_EQ(log.take(), std::vector<std::string>{"Replay RunSkuQtyLoad validated: file=" + sampleOrderPath() +
                                                    ", sheetIndex=0, sheetName=sample-order; UI host owns J7 import "
                                                    "execution"});
    // Nothing is imported: no blocks, the same requests, and no new page.
    EXPECT_TRUE(currentCtrLoad().baMap.empty());
    EXPECT_TRUE(sameRequests(requestsOfCtrLit(currentCtrLoad().ctrLit), requestsOfCtrLit(lit)));
    EXPECT_EQ(allPages(), std::vector<int32_t>{firstPage});

    // The run's own args are checked and not kept.
    EXPECT_EQ(d.apply(uiOp("RunSkuQtyLoad", {{"sheetIndex", 2}})), "UiOp RunSkuQtyLoad cannot open sheetIndex from file");
    EXPECT_EQ(d.apply(uiOp("RunSkuQtyLoad", {{"sheetName", "x"}})),
              "UiOp RunSkuQtyLoad sheetName mismatch: expected x, actual sample-order");
    EXPECT_EQ(d.replay.skuQtySheetIndex, 0);
    EXPECT_EQ(d.apply(uiOp("RunSkuQtyLoad", {{"file", "elsewhere.xlsx"}})),
              "UiOp RunSkuQtyLoad file not found: " + (folder_ / "elsewhere.xlsx").string());
    EXPECT_EQ(d.replay.skuQtyFile, utf8ToWStr(sampleOrderPath()));
    // Failing runs write no Replay line.
    for (const std::string& line : log.take()) EXPECT_EQ(line.find("Replay "), std::string::npos) << line;
}

// ---- Layout summary ------------------------------------------------------------------

TEST_F(UiOpDispatch, LayoutSummaryListsTheSixHighestBlocksEqualTopsByAscendingId) {
    CtrLoad load;
    // An empty load gives the empty summary.
    EXPECT_EQ(layoutSummary(load), WStr(u"baCount=0, topBlocks=[]"));

    // Eight blocks side by side; base heights chosen so that tops tie.
    const B stack = f.threeLevelStackB();
    // Every block is a copy of the same three-level stack, so each top is y + h with one shared h.
    const int16_t h = stack.baseHeight;
    const std::vector<int16_t> ys = {0, 100, 0, 100, 50, 100, 0, 10};
    std::vector<uint32_t> ids;
    for (size_t i = 0; i < ys.size(); ++i) {
        Ba ba = makeTestBaFromB(stack);
        // w keeps the block's own width; x0 moves i widths to the right so the eight blocks do not
        // overlap, and x1 is then set from the moved x0.
        const int16_t w = static_cast<int16_t>(ba.cPos().x1 - ba.cPos().x0);
        ba.pos().x0 = static_cast<int16_t>(ba.cPos().x0 + static_cast<int16_t>(i) * w);
        ba.pos().x1 = static_cast<int16_t>(ba.cPos().x0 + w);
        // Only y differs between blocks, and it sets each top to y + h.
        ba.pos().y = ys[i];
        // Ids come from each Ba, so the expected order is written as insertion indexes and looked
        // up through ids.
        ids.push_back(ba.iib);
        load.baMap.emplace(ba.iib, ba);
    }
    // Tops: y + h. Highest first, ties by id: blocks 1, 3, 5 (y 100), 4 (50),
    // 7 (10), then the lowest id of the y 0 blocks, 0.
    const std::vector<size_t> expected = {1, 3, 5, 4, 7, 0};
    WStr want = u"baCount=8, topBlocks=[";
    // Entries are joined with "; " inside the brackets, each formatted by blockDescription from
    // its id and block.
    for (size_t k = 0; k < expected.size(); ++k) {
        if (k > 0) want += u"; ";
        want += blockDescription(static_cast<int32_t>(ids[expected[k]]), load.baMap.at(ids[expected[k]]));
    }
    want += u"]";
    EXPECT_EQ(layoutSummary(load), want);
    EXPECT_GT(h, 0);
}

// ---- Shipped quav account: shipments, order runs and cooked settings ----------------

class UiOpDispatchQuav : public BootScopeTest {
protected:
    void SetUp() override {
        // Reads the masters from the source tree's data folder, where the shipped quav account
        // lies.
        setDataRootOverride(utf8ToWStr(std::string(VUZI_SOURCE_DIR) + "/data"));
        // The fixture stops if initSolver fails, since OpenShipment and RunOrderLoad cook loads.
        ASSERT_TRUE(initSolver(7));
        theSettings.dpp.qLkNSecondAttempt.value = false;
        theSettings.dpp.kSteps.value = 2;
        // As in the block-model fixture, one plan page is installed and kept as firstPage.
        installTestPlanPage(CtrLoad());
        firstPage = currentPage();
    }

    // Absolute path of a shipped quav order or shipment workbook.
    static WStr quavFile(const std::string& name) {
        return utf8ToWStr(std::string(VUZI_SOURCE_DIR) + "/data/quav/orders/" + name);
    }

    ShipmentPagesGuard pages_;
    ScopedRestore<InventoryLedger> ledger_{theInventoryLedger};
    // Also guards the container masters, whose rows and specs these tests read.
    CtrMastersGuard ctrs_;
    Dispatch d{folder_.path() / "replay_log.txt"};
    int32_t firstPage = 0;
};

TEST_F(UiOpDispatchQuav, OpenShipmentOpensOnAFreshPageAndMapsItsRecordedId) {
    const WStr file = quavFile("one-container-human.mrwd.xlsx");
    // The recorded jim 3 is mapped to the new page.
    ASSERT_EQ(d.apply(uiOp("OpenShipment", {{"file", wstrToUtf8(file)}, {"jim", 3}})), "");
    const int32_t opened = currentPage();
    EXPECT_NE(opened, firstPage);
    EXPECT_EQ(allPages().size(), 2u);
    EXPECT_EQ(d.replay.pageMap, (std::map<int32_t, int32_t>{{3, opened}}));
    const Shipment& s = currentShipment();
    EXPECT_EQ(s.savedPath, file);
    EXPECT_FALSE(s.load.baMap.empty());
    // Every block of the opened shipment must pass the layout check against the container box.
    EXPECT_TRUE(layout::checkBaMap(spaceOf(s.load), s.load.baMap));

    // Switching away and back by the recorded id 3 reaches the opened page through pageMap.
    EXPECT_EQ(d.apply(uiOp("SwitchShipmentPage", {{"jim", firstPage}})), "");
    EXPECT_EQ(d.apply(uiOp("SwitchShipmentPage", {{"jim", 3}})), "");
    EXPECT_EQ(currentPage(), opened);
}

TEST_F(UiOpDispatchQuav, AFailingOpenShipmentLeavesThePreviousPageAndNoPageBehind) {
    const std::string order = wstrToUtf8(quavFile("one-container.xlsx"));
    const std::string shipment = wstrToUtf8(quavFile("one-container-human.mrwd.xlsx"));
    const std::string missing = (folder_.path() / "gone.mrwd.xlsx").string();
    struct Case {
        const char* name;
        json args;
        std::string failure;  // empty: the shipment's own open error
    };
    // Each row fails before any page is kept: a missing arg, a missing file, or a bad orderSource
    // or replacement sheet. An order workbook passed as the shipment yields the shipment's own
    // open error, passed on instead of the generic text. A 2^32 jim is refused though everything
    // else is valid.
    const std::vector<Case> cases = {
        {"no file", json::object(), "UiOp OpenShipment missing arg: file"},
        {"a missing file", {{"file", missing}}, "UiOp OpenShipment file not found: " + missing},
        {"no shipment workbook", {{"file", order}, {"jim", 3}}, ""},
        {"an unknown order source", {{"file", shipment}, {"orderSource", "other"}},
         "OpenShipment has an invalid orderSource"},
        {"a negative replacement sheet", {{"file", shipment}, {"orderSource", "replacement"}, {"orderFile", order},
                                          {"sheetIndex", -1}},
         "OpenShipment has an invalid sheetIndex"},
        {"a replacement sheet the file lacks",
         {{"file", shipment}, {"orderSource", "replacement"}, {"orderFile", order}, {"sheetIndex", 1}},
         "OpenShipment cannot read the selected order sheet"},
        {"a replacement sheet of another name",
         {{"file", shipment}, {"orderSource", "replacement"}, {"orderFile", order}, {"sheetName", "x"}},
         "OpenShipment order sheetName does not match sheetIndex"},
        {"a jim past 32 bits", {{"file", shipment}, {"jim", int64_t{1} << 32}}, "UiOp OpenShipment invalid arg: jim"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string failure = d.apply(uiOp("OpenShipment", c.args));
        if (c.failure.empty()) {
            EXPECT_FALSE(failure.empty());
            EXPECT_NE(failure, "UiOp OpenShipment failed");
        } else {
            EXPECT_EQ(failure, c.failure);
        }
        // Whatever fails, the previous page stays current, no other page stays registered and no
        // jim is mapped.
        EXPECT_EQ(currentPage(), firstPage);
        EXPECT_EQ(allPages(), std::vector<int32_t>{firstPage});
        EXPECT_TRUE(d.replay.pageMap.empty());
    }
    // A replacement source without its workbook: the JSON library's key error.
    const std::string failure =
        d.apply(uiOp("OpenShipment", {{"file", shipment}, {"orderSource", "replacement"}}));
    // The exact text is the library's, so only the key name is checked.
    EXPECT_NE(failure.find("orderFile"), std::string::npos) << failure;
    EXPECT_EQ(allPages(), std::vector<int32_t>{firstPage});
}

TEST_F(UiOpDispatchQuav, RunOrderLoadUsesTheOrderWorkbookChosenEvenByAFailedLoad) {
    DebugLogCapture log;
    // A fresh shipment page gives the order run a load of its own.
    ASSERT_EQ(d.apply(uiOp("NewShipment")), "");
    const std::string order = wstrToUtf8(quavFile("one-container.xlsx"));
    // The sheet name is refused, yet the file and sheet 0 stay chosen for the run.
    EXPECT_EQ(d.apply(uiOp("LoadOrderFile", {{"file", order}, {"sheetName", "Wrong"}})),
              "UiOp LoadOrderFile sheetName mismatch: expected Wrong, actual one-container");
    log.take();

    // Without args, RunOrderLoad falls back to the workbook LoadOrderFile recorded.
    ASSERT_EQ(d.apply(uiOp("RunOrderLoad")), "");
    const CtrLoad& load = currentCtrLoad();
    ASSERT_FALSE(load.baMap.empty());
    EXPECT_TRUE(layout::checkBaMap(spaceOf(load), load.baMap));
    const std::vector<std::string> lines = log.take();
    // The begin line names the workbook chosen by the failed load.
    const std::string begin = "Replay RunOrderLoad begin: file=" + order + ", sheetIndex=0, sheetName=one-container";
    const std::string ok = "Replay RunOrderLoad ok: " + wstrToUtf8(layoutSummary(load));
    EXPECT_NE(std::find(lines.begin(), lines.end(), begin), lines.end());
    const auto okAt = std::find(lines.begin(), lines.end(), ok);
    ASSERT_NE(okAt, lines.end());
    // rfind at 0 checks that the ok line starts with the block count and a non-empty block list.
    EXPECT_EQ(okAt->rfind("Replay RunOrderLoad ok: baCount=" + std::to_string(load.baMap.size()) + ", topBlocks=[iib=",
                          0),
              0u);

    // OrderLoadComplete logs the same summary of the load.
    EXPECT_EQ(d.apply(uiOp("OrderLoadComplete")), "");
    EXPECT_EQ(log.take(), std::vector<std::string>{"Replay OrderLoadComplete: " + wstrToUtf8(layoutSummary(load))});
}

TEST_F(UiOpDispatchQuav, ContainerOpsChangeTheCurrentLoadsContainer) {
    ASSERT_EQ(d.apply(uiOp("NewShipment")), "");
    // At least two rows are needed to find one whose spec differs from the load's.
    ASSERT_GE(theCtrMaster.count, 2u);
    // A row whose specification differs from the load's.
    int32_t row = -1;
    for (int32_t i = 0; i < static_cast<int32_t>(theCtrMaster.count); ++i) {
        const CtrRow& r = theCtrMaster.row(i);
        // Skips rows marked deleted or runtime-only and rows without a spec.
        if (!r.qDeleted && !r.qRuntimeOnly && r.jCtrSpec >= 0 && r.jCtrSpec != currentCtrLoad().ctr.jCtrSpec) {
            row = i;
            break;
        }
    }
    ASSERT_GE(row, 0);
    const int32_t spec = theCtrMaster.row(row).jCtrSpec;
    const int32_t first = currentCtrLoad().ctr.jCtrSpec;
    struct Case {
        json args;
        int32_t spec;
    };
    // jCtrSpec wins over jCtrSpc, and jctr wins over ctrTypeId, so the unknown id "none" causes no
    // failure. A row's id string selects that row's spec.
    const std::vector<Case> cases = {
        {{{"jCtrSpec", spec}}, spec},
        {{{"jCtrSpec", first}, {"jCtrSpc", spec}}, first},
        {{{"jCtrSpc", spec}}, spec},
        {{{"jctr", row}, {"ctrTypeId", "none"}}, spec},
        {{{"ctrTypeId", wstrToUtf8(theCtrMaster.row(row).id)}}, spec},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.dump());
        // Each row starts from the spec it does not expect, so the change is visible: rows
        // expecting first start at spec.
        currentCtrLoad().ctr.setSpec(c.spec == first ? spec : first);
        EXPECT_EQ(d.apply(uiOp("SelectContainerType", c.args)), "");
        EXPECT_EQ(currentCtrLoad().ctr.jCtrSpec, c.spec);
    }

    // Limits: 0 kg is an override of 0 grams; the largest weight that fits.
    for (const int32_t kg : {0, 2147483}) {
        EXPECT_EQ(d.apply(uiOp("SetContainerWeightLimit", {{"wv_kg", kg}})), "");
        EXPECT_EQ(currentCtrLoad().ctr.weightOverride, std::optional<int32_t>(kg * 1000));
    }
    // Any height from 1 to 32767 mm is stored as an int16_t override.
    for (const int32_t mm : {1, 2400, 32767}) {
        EXPECT_EQ(d.apply(uiOp("SetPalletHeightLimit", {{"hMax_mm", mm}})), "");
        EXPECT_EQ(currentCtrLoad().ctr.heightOverride, std::optional<int16_t>(static_cast<int16_t>(mm)));
    }
    EXPECT_EQ(d.apply(uiOp("SetPalletHeightLimit", {{"hMax_mm", 32768}})),
              "UiOp SetPalletHeightLimit invalid arg: hMax_mm");
    // The refused 32768 leaves the previous 32767 in place.
    EXPECT_EQ(currentCtrLoad().ctr.heightOverride, std::optional<int16_t>(32767));
}

TEST_F(UiOpDispatchQuav, SetArticleQtySetsAndRemovesASectionsRequest) {
    DebugLogCapture log;
    ASSERT_EQ(d.apply(uiOp("NewShipment")), "");
    int32_t ja = -1;
    // Finds the article's index by its nArtNo in the article master.
    for (const Art& a : theArtMaster.arts)
        if (a.nArtNo == 70412244) ja = a.ja;
    ASSERT_GE(ja, 0);
    // Pieces per unit of that article, so 2 * pieces asks for two whole units.
    const int32_t pieces = ctrLitPiecesPerUnit(static_cast<uint32_t>(ja));

    // Without iSection the request goes to section 0, and ncpByJa of the load reports the same
    // count.
    ASSERT_EQ(d.apply(uiOp("SetArticleQty", {{"ja", ja}, {"ncp", 2 * pieces}})), "");
    const CtrLoad& load = currentCtrLoad();
    EXPECT_EQ(ncpByJa(load), (JnMap{{static_cast<uint32_t>(ja), 2 * pieces}}));
    EXPECT_EQ(load.ctrLit.sections.at(0).requests.at(static_cast<uint32_t>(ja)), 2 * pieces);
    EXPECT_TRUE(layout::checkBaMap(spaceOf(load), load.baMap));

    // ncp 0 removes the request rather than storing 0, and the emptied load carries no stop
    // warnings.
    ASSERT_EQ(d.apply(uiOp("SetArticleQty", {{"ja", ja}, {"ncp", 0}, {"iSection", 0}})), "");
    EXPECT_EQ(currentCtrLoad().ctrLit.sections.at(0).requests.count(static_cast<uint32_t>(ja)), 0u);
    EXPECT_TRUE(ncpByJa(currentCtrLoad()).empty());
    EXPECT_TRUE(currentCtrLoad().stopWarnings.empty());
}

}  // namespace
