// The UI operations of a replay log: a UiOp record is decoded into its op and
// args and either accepted without effect (an edit record that follows carries
// the change), offered to the host, or applied by one of the built-in handlers
// to the plan pages, the current shipment and its load.
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <stdexcept>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "core/debug_log.h"
#include "core/text.h"
#include "load/ctr.h"
#include "load/ctr_load.h"
#include "load/load_checks.h"
#include "load/shipment_plan.h"
#include "masters/art_master.h"
#include "masters/ctr_master.h"
#include "masters/ctr_spec_master.h"
#include "platform/path_text.h"
#include "session/replay_bundle_input.h"
#include "replay/engine/engine.h"
#include "shipfiles/shipment_open.h"
#include "shipment/ctr_lit.h"
#include "shipment/shipment.h"
#include "solver/blocks/block_type.h"
#include "solver/skeleton/ba.h"
#include "workbook/exl.h"
#include "workbook/exl_ref.h"

using nlohmann::json;

namespace {

// Every dispatcher error is a std::runtime_error carrying its text; the caller of applyUiOp sees a
// failed operation only as this exception.
[[noreturn]] void fail(const std::string& text) { throw std::runtime_error(text); }

// A JSON value read as a signed 32-bit integer. A number outside that range
// fails with invalidText rather than wrapping; a fraction is cut towards 0;
// a value that is no number fails with the JSON library's type error.
int32_t int32Of(const json& value, const std::string& invalidText) {
    // The limits are held in 64 bits so that comparisons against the uint64, int64 and double
    // readings below cannot overflow.
    constexpr int64_t lo = std::numeric_limits<int32_t>::min();
    constexpr int64_t hi = std::numeric_limits<int32_t>::max();
    // The unsigned case is checked first. For example, 3000000000 exceeds hi and fails, while -5
    // falls to the signed case and passes.
    if (value.is_number_unsigned()) {
        const uint64_t v = value.get<uint64_t>();
        if (v > static_cast<uint64_t>(hi)) fail(invalidText);
        return static_cast<int32_t>(v);
    }
    if (value.is_number_integer()) {
        const int64_t v = value.get<int64_t>();
        if (v < lo || v > hi) fail(invalidText);
        return static_cast<int32_t>(v);
    }
    if (value.is_number_float()) {
        const double v = value.get<double>();
        // The range is open at lo-1 and hi+1, so a fraction that truncates into range passes:
        // 2147483647.5 gives 2147483647. NaN and the infinities fail because the comparisons are
        // false.
        if (!(v > static_cast<double>(lo) - 1.0 && v < static_cast<double>(hi) + 1.0)) fail(invalidText);
        return static_cast<int32_t>(v);
    }
    return value.get<int32_t>();
}

// One op's name and args, with the readers of its arguments.
struct OpArgs {
    // Both members are references, so the op name and the args must outlive the OpArgs. applyUiOp
    // builds one from its decoded call and only uses it for the length of that call.
    const std::string& op;
    const json& args;

    // Args that are not an object count as having no key at all. The required readers then report
    // the argument as missing rather than raising a type error.
    bool has(const char* key) const { return args.is_object() && args.contains(key); }
    const json& at(const char* key) const { return args.at(key); }

    [[noreturn]] void invalid(const char* key) const { fail(uiOpInvalidArgText(op, key)); }
    [[noreturn]] void missing(const char* key) const { fail(uiOpMissingArgText(op, key)); }

    // A present argument as an integer.
    int32_t integer(const char* key) const { return int32Of(at(key), uiOpInvalidArgText(op, key)); }
    // An absent key fails with the missing-argument text. A present key that is no usable integer
    // fails with the invalid-argument text.
    int32_t requiredInteger(const char* key) const {
        if (!has(key)) missing(key);
        return integer(key);
    }
    int32_t optionalInteger(const char* key, int32_t byDefault) const {
        return has(key) ? integer(key) : byDefault;
    }
    // A present argument as text (the JSON library's type error for any
    // other value).
    std::string text(const char* key) const { return at(key).get<std::string>(); }
    std::string requiredText(const char* key) const {
        if (!has(key)) missing(key);
        return text(key);
    }
    // The argument when it is a JSON string with text in it.
    std::optional<std::string> nonEmptyString(const char* key) const {
        // A non-string value or an empty string counts as absent, so the page lookup that uses it
        // moves on to its next source.
        if (!has(key) || !at(key).is_string()) return std::nullopt;
        std::string value = at(key).get<std::string>();
        if (value.empty()) return std::nullopt;
        return value;
    }
    // `jim` when it is a JSON number (checked as every integer is).
    std::optional<int32_t> numericJim() const {
        // A jim that is present but not a number, such as a string, is treated as absent. A number
        // outside 32 bits still fails as invalid.
        if (!has("jim") || !at("jim").is_number()) return std::nullopt;
        return integer("jim");
    }

    // A negative index fails as invalid. When the key is absent, the caller's default (0, or the
    // earlier choice) is returned unchecked.
    int32_t optSheetIndexArg(int32_t byDefault) const {
        if (!has("sheetIndex")) return byDefault;
        const int32_t index = integer("sheetIndex");
        if (index < 0) invalid("sheetIndex");
        return index;
    }
    // An empty result means no expected name, which makes checkUiOpSheet skip its comparison.
    WStr optSheetNameArg() const {
        if (!has("sheetName")) return WStr();
        if (!at("sheetName").is_string()) invalid("sheetName");
        return utf8ToWStr(at("sheetName").get<std::string>());
    }
};

// A path of the log, resolved against the log's folder.
WStr replayPath(const UiOpReplay& replay, const std::string& recorded) {
    return resolveReplayInputPath(replay.logPath, utf8ToWStr(recorded));
}

// These codes mean the path cannot name an existing entry. They are reported as "file not found";
// every other error code keeps its own filesystem error.
bool qNotFoundError(const std::error_code& ec) {
    return ec == std::errc::no_such_file_or_directory || ec == std::errc::not_a_directory ||
           ec == std::errc::filename_too_long || ec == std::errc::invalid_argument;
}

// The path must name a file or a folder.
void requireUiOpFile(const std::string& op, const WStr& path) {
    const std::filesystem::path file = pathFromText(path);
    std::error_code ec;
    // The non-throwing overload is used so that a plain miss becomes the op's not-found text,
    // while errors such as denied access are rethrown as std::filesystem::filesystem_error with
    // the path.
    const bool found = std::filesystem::exists(file, ec);
    if (ec && !qNotFoundError(ec)) throw std::filesystem::filesystem_error("exists", file, ec);
    if (ec || !found) fail(uiOpFileNotFoundText(op, path));
}

// Opens the workbook at the sheet and answers the sheet's name; an expected
// name, when given, must be that name.
WStr checkUiOpSheet(const std::string& op, const WStr& path, int32_t sheetIndex, const WStr& expected) {
    // The workbook is opened at the requested sheet; an index the book cannot open fails here,
    // before the name is read.
    const Exl book(ExlRef(path, sheetIndex));
    if (!book.isOpen()) fail("UiOp " + op + " cannot open sheetIndex from file");
    WStr actual = book.currentSheetName();
    if (!expected.empty() && expected != actual) {
        fail("UiOp " + op + " sheetName mismatch: expected " + wstrToUtf8(expected) + ", actual " +
             wstrToUtf8(actual));
    }
    return actual;
}

// Decimal text of a number, used for the log lines.
WStr decimal(int32_t value) { return intText(value, false, 1); }

// ---- Plan pages ---------------------------------------------------------------

// The recorded page id `jim` stands for `page` from now on, when both are
// usable.
void recordPageMapping(UiOpReplay& replay, const std::optional<int32_t>& jim, int32_t page) {
    // The mapping is only made for a non-negative jim that names no page yet known and for a page
    // that exists. A later mapping for the same jim replaces the earlier one.
    if (!jim || *jim < 0 || !planPageExists(page)) return;
    replay.pageMap[*jim] = page;
}

// Pages of the kinds (and, when given, the day) whose shipment has the name.
std::vector<int32_t> pagesNamed(const WStr& name, int32_t firstKind, int32_t lastKind,
                                const std::optional<int32_t>& day) {
    std::vector<int32_t> pages;
    for (int32_t kind = firstKind; kind <= lastKind; ++kind) {
        // The kind range is used as an index into kinds, so callers keep firstKind and lastKind
        // within 0..kKinds-1.
        for (const auto& [d, dayPages] : theShipmentPlan.kinds[static_cast<size_t>(kind)]) {
            if (day && d != *day) continue;
            for (const auto& [id, shipment] : dayPages) {
                if (shipment.name() == name) pages.push_back(static_cast<int32_t>(id));
            }
        }
    }
    return pages;
}

// One candidate wins; among several, the one that jim names.
std::optional<int32_t> choosePage(const std::vector<int32_t>& candidates, const std::optional<int32_t>& jim) {
    // A single candidate wins even when jim names another page. With candidates {7, 9}, a jim of 9
    // gives 9, while a jim of 4 or no jim gives none.
    if (candidates.size() == 1) return candidates.front();
    if (jim && std::find(candidates.begin(), candidates.end(), *jim) != candidates.end()) return *jim;
    return std::nullopt;
}

void makePageCurrent(int32_t page) { theCurrentPageId = static_cast<PageId>(page); }

// ---- Handlers ------------------------------------------------------------------

void newShipment(UiOpReplay& replay, const OpArgs& a) {
    const std::optional<int32_t> jim = a.numericJim();
    // The mapping records theCurrentPageId as read right after newPlanPage.
    newPlanPage();
    recordPageMapping(replay, jim, static_cast<int32_t>(theCurrentPageId));
}

void doNothing(UiOpReplay&, const OpArgs&) {}

// Without orderSource, the default options are used. With it, savedChoice becomes 1 and the
// orderChoice is set from the source: 0 for "saved", 1 for "replacement", 2 for "none". Any other
// text fails.
ShipmentOpenOptions openShipmentOptions(const UiOpReplay& replay, const OpArgs& a) {
    ShipmentOpenOptions options;
    if (!a.has("orderSource")) return options;
    options.savedChoice = 1;
    const std::string source = a.text("orderSource");
    if (source == "saved") {
        options.orderChoice = 0;
    } else if (source == "none") {
        options.orderChoice = 2;
    } else if (source == "replacement") {
        options.orderChoice = 1;
        const std::string invalidIndex = "OpenShipment has an invalid sheetIndex";
        // A missing sheetIndex means 0. A value outside 32 bits fails with the same text as a
        // negative one.
        const int32_t index = a.has("sheetIndex") ? int32Of(a.at("sheetIndex"), invalidIndex) : 0;
        if (index < 0) fail(invalidIndex);
        const WStr path = replayPath(replay, a.text("orderFile"));
        const Exl book(ExlRef(path, index));
        // An index at or past the sheet count is refused even when the workbook itself opens.
        if (!book.isOpen() || index >= book.sheetCount()) fail("OpenShipment cannot read the selected order sheet");
        if (a.has("sheetName") && utf8ToWStr(a.text("sheetName")) != book.currentSheetName()) {
            fail("OpenShipment order sheetName does not match sheetIndex");
        }
        options.newOrders = ExlRef(path, index);
    } else {
        fail("OpenShipment has an invalid orderSource");
    }
    return options;
}

void openShipment(UiOpReplay& replay, const OpArgs& a) {
    const std::optional<int32_t> jim = a.numericJim();
    // The jim, the file check and the options are all read before a page is created. A bad
    // argument or a missing file therefore leaves the plan pages as they were.
    const WStr path = replayPath(replay, a.requiredText("file"));
    requireUiOpFile(a.op, path);
    const ShipmentOpenOptions options = openShipmentOptions(replay, a);

    // The shipment opens on a fresh page; a failed open takes that page away
    // again and gives the previous page back.
    const PageId previous = theCurrentPageId;
    try {
        newPlanPage();
        Shipment& shipment = currentShipment();
        if (!openShipment(shipment, path, options)) {
            fail(shipment.openError.empty() ? std::string("UiOp OpenShipment failed")
                                            : wstrToUtf8(shipment.openError));
        }
    } catch (...) {
        // A page is only closed when the current page changed, which covers a throw from inside
        // newPlanPage before any page was made.
        if (theCurrentPageId != previous) closePlanPage(theCurrentPageId);
        theCurrentPageId = previous;
        throw;
    }

    Shipment& shipment = currentShipment();
    // The opened path only becomes the shipment's path when qSaveAsRequired is 0.
    if (shipment.qSaveAsRequired == 0) shipment.setPath(path);
    if (!shipment.openWarning.empty()) debugLog(u"Replay OpenShipment warning: " + shipment.openWarning);
    recordPageMapping(replay, jim, static_cast<int32_t>(theCurrentPageId));
}

void switchShipmentPage(UiOpReplay& replay, const OpArgs& a) {
    const std::optional<int32_t> jim = a.numericJim();

    // Pages are looked up in this order: the jim mapped earlier, then shipmentId (narrowed by kim
    // and dayShipment when given), then pageTitle, and last the jim as a raw page id. Each step
    // falls through when it finds no single page.
    if (jim) {
        const auto mapped = replay.pageMap.find(*jim);
        if (mapped != replay.pageMap.end() && planPageExists(mapped->second)) {
            makePageCurrent(mapped->second);
            return;
        }
    }

    if (const std::optional<std::string> id = a.nonEmptyString("shipmentId")) {
        // A kim outside the plan's kinds names no page at all.
        std::optional<int32_t> kim;
        if (a.has("kim")) kim = a.integer("kim");
        std::optional<int32_t> day;
        if (a.has("dayShipment")) day = a.integer("dayShipment");
        std::vector<int32_t> candidates;
        if (!kim) {
            candidates = pagesNamed(utf8ToWStr(*id), 0, ShipmentPlan::kKinds - 1, day);
        } else if (*kim >= 0 && *kim < ShipmentPlan::kKinds) {
            candidates = pagesNamed(utf8ToWStr(*id), *kim, *kim, day);
        }
        if (const std::optional<int32_t> page = choosePage(candidates, jim)) {
            recordPageMapping(replay, jim, *page);
            makePageCurrent(*page);
            return;
        }
    }

    if (const std::optional<std::string> title = a.nonEmptyString("pageTitle")) {
        const std::vector<int32_t> candidates = pagesNamed(utf8ToWStr(*title), 0, ShipmentPlan::kKinds - 1, std::nullopt);
        if (const std::optional<int32_t> page = choosePage(candidates, jim)) {
            recordPageMapping(replay, jim, *page);
            makePageCurrent(*page);
            return;
        }
    }

    // When nothing matched and there is no jim, the op leaves the current page unchanged without
    // failing.
    if (!a.has("jim")) return;
    const int32_t page = a.integer("jim");
    // As a raw page id, the jim must name an existing page or the op fails as invalid.
    if (page < 0 || !planPageExists(page)) a.invalid("jim");
    makePageCurrent(page);
}

void updateShipmentId(UiOpReplay&, const OpArgs& a) { currentShipment().setName(utf8ToWStr(a.requiredText("id"))); }

// "LoadOrderFile" and "LoadSkuQtyFile": the path and the index are kept
// before the checks, so that they stay chosen when a check fails.
void loadWorkbookChoice(const OpArgs& a, const UiOpReplay& replay, WStr& file, int32_t& sheetIndex) {
    file = replayPath(replay, a.requiredText("file"));
    sheetIndex = a.optSheetIndexArg(0);
    requireUiOpFile(a.op, file);
    // The sheet name is only checked here; the name returned is not kept.
    checkUiOpSheet(a.op, file, sheetIndex, a.optSheetNameArg());
}

void loadOrderFile(UiOpReplay& replay, const OpArgs& a) {
    loadWorkbookChoice(a, replay, replay.orderFile, replay.orderSheetIndex);
}

void loadSkuQtyFile(UiOpReplay& replay, const OpArgs& a) {
    loadWorkbookChoice(a, replay, replay.skuQtyFile, replay.skuQtySheetIndex);
}

void selectOrderSheet(UiOpReplay& replay, const OpArgs& a) {
    // The order file must come from an earlier LoadOrderFile. sheetIndex is required here even
    // though the reader below accepts a default.
    if (replay.orderFile.empty()) fail("UiOp SelectOrderSheet requires prior LoadOrderFile");
    if (!a.has("sheetIndex")) a.missing("sheetIndex");
    // The new index is stored before the file and sheet checks, so it stays chosen when they fail.
    replay.orderSheetIndex = a.optSheetIndexArg(0);
    requireUiOpFile(a.op, replay.orderFile);
    checkUiOpSheet(a.op, replay.orderFile, replay.orderSheetIndex, a.optSheetNameArg());
}

// The workbook and sheet a run op works on: from its args, else from the
// earlier choice (the args are not kept). Answers the sheet's name.
struct RunSheet {
    WStr path;
    int32_t sheetIndex = 0;
    WStr sheetName;
};

// args.file and args.sheetIndex override the earlier choice for this run only; the choice stored
// in the replay is not changed.
RunSheet runSheet(const UiOpReplay& replay, const OpArgs& a, const WStr& chosenFile, int32_t chosenIndex,
                  const char* requiresText) {
    RunSheet sheet;
    sheet.path = a.has("file") ? replayPath(replay, a.text("file")) : chosenFile;
    sheet.sheetIndex = a.optSheetIndexArg(chosenIndex);
    // An empty path means the args gave no file and no earlier Load op chose one.
    if (sheet.path.empty()) fail(requiresText);
    requireUiOpFile(a.op, sheet.path);
    sheet.sheetName = checkUiOpSheet(a.op, sheet.path, sheet.sheetIndex, a.optSheetNameArg());
    return sheet;
}

WStr sheetLogText(const RunSheet& sheet) {
    return u"file=" + sheet.path + u", sheetIndex=" + decimal(sheet.sheetIndex) + u", sheetName=" + sheet.sheetName;
}

void runOrderLoad(UiOpReplay& replay, const OpArgs& a) {
    const RunSheet sheet = runSheet(replay, a, replay.orderFile, replay.orderSheetIndex,
                                    "UiOp RunOrderLoad requires args.file or prior LoadOrderFile");
    debugLog(u"Replay RunOrderLoad begin: " + sheetLogText(sheet));
    // The load itself runs on the current page; the log lines before and after frame it with the
    // sheet used and the resulting layout.
    runOrderLoadOnCurrentPage(ExlRef(sheet.path, sheet.sheetIndex));
    debugLog(u"Replay RunOrderLoad ok: " + layoutSummary(currentCtrLoad()));
}

void orderLoadComplete(UiOpReplay&, const OpArgs&) {
    debugLog(u"Replay OrderLoadComplete: " + layoutSummary(currentCtrLoad()));
}

void runSkuQtyLoad(UiOpReplay& replay, const OpArgs& a) {
    const RunSheet sheet = runSheet(replay, a, replay.skuQtyFile, replay.skuQtySheetIndex,
                                    "UiOp RunSkuQtyLoad requires args.file or prior LoadSkuQtyFile");
    // This handler only checks the file and sheet and logs them; no import is run here.
    debugLog(u"Replay RunSkuQtyLoad validated: " + sheetLogText(sheet) + u"; UI host owns J7 import execution");
}

// Re-cooks the current shipment with the light options (and, when given, a
// changed container), then logs what the cook warned about.
void applyLoadInputs(const std::optional<Ctr>& ctr, const CtrLit& lit) {
    currentShipment().ApplyFk4Inputs(ctr, lit, false, true, true);
    logCookWarnings(currentCtrLoad());
}

// The specification of a container row usable for the load, or -1.
int32_t rowSpec(int32_t row) {
    // The row must lie below both count and rows.size(), so a row past either one gives -1.
    if (row < 0 || static_cast<uint32_t>(row) >= theCtrMaster.count || static_cast<size_t>(row) >= theCtrMaster.rows.size())
        return -1;
    return theCtrMaster.row(row).jCtrSpec;
}

void selectContainerType(UiOpReplay&, const OpArgs& a) {
    // Copies of the container and the load inputs are changed and then applied through the
    // shipment, rather than written to the load directly.
    Ctr ctr = currentCtrLoad().ctr;
    // The keys are tried in this order: jCtrSpec (over jCtrSpc when both are present), then jctr
    // as a master row, then ctrTypeId as a row code.
    if (a.has("jCtrSpec") || a.has("jCtrSpc")) {
        const char* key = a.has("jCtrSpec") ? "jCtrSpec" : "jCtrSpc";
        const int32_t spec = a.integer(key);
        if (spec < 0 || static_cast<size_t>(spec) >= theCtrSpecMaster.specs.size()) a.invalid(key);
        ctr.setSpec(spec);
    } else if (a.has("jctr")) {
        const int32_t spec = rowSpec(a.integer("jctr"));
        if (spec == -1) a.invalid("jctr");
        ctr.setSpec(spec);
    } else if (a.has("ctrTypeId")) {
        const WStr code = utf8ToWStr(a.text("ctrTypeId"));
        int32_t spec = -1;
        const size_t rows = std::min<size_t>(theCtrMaster.count, theCtrMaster.rows.size());
        for (size_t i = 0; i < rows; ++i) {
            const CtrRow& row = theCtrMaster.rows[i];
            // Deleted and runtime-only rows are skipped, and the first matching row gives the
            // specification.
            if (row.qDeleted || row.qRuntimeOnly || row.id != code) continue;
            spec = row.jCtrSpec;
            break;
        }
        if (spec == -1) a.invalid("ctrTypeId");
        ctr.setSpec(spec);
    } else {
        fail("UiOp SelectContainerType requires one of jCtrSpec/jCtrSpc/jctr/ctrTypeId");
    }
    const CtrLit lit = currentCtrLoad().ctrLit;
    applyLoadInputs(ctr, lit);
}

void setContainerWeightLimit(UiOpReplay&, const OpArgs& a) {
    // Kilograms become grams in 32 bits: beyond 2147483 kg there is no such
    // limit to store.
    constexpr int32_t maxKg = std::numeric_limits<int32_t>::max() / 1000;
    const int32_t kg = a.requiredInteger("wv_kg");
    if (kg < 0 || kg > maxKg) a.invalid("wv_kg");
    Ctr ctr = currentCtrLoad().ctr;
    // The check above keeps this product in range: at most 2147483 × 1000 = 2147483000.
    ctr.setWeightOverride(kg * 1000);
    const CtrLit lit = currentCtrLoad().ctrLit;
    applyLoadInputs(ctr, lit);
}

void setPalletHeightLimit(UiOpReplay&, const OpArgs& a) {
    const int32_t mm = a.requiredInteger("hMax_mm");
    // The range 1..32767 makes the cast to int16_t exact.
    if (mm < 1 || mm > std::numeric_limits<int16_t>::max()) a.invalid("hMax_mm");
    Ctr ctr = currentCtrLoad().ctr;
    ctr.setHeightOverride(static_cast<int16_t>(mm));
    const CtrLit lit = currentCtrLoad().ctrLit;
    applyLoadInputs(ctr, lit);
}

void setArticleQty(UiOpReplay&, const OpArgs& a) {
    if (!a.has("ja")) a.missing("ja");
    if (!a.has("ncp")) a.missing("ncp");
    const int32_t ja = a.integer("ja");
    const int32_t ncp = a.integer("ncp");
    // When iSection is absent, section 0 is used; it is checked against the section count of the
    // copied inputs below.
    const int32_t iSection = a.optionalInteger("iSection", 0);
    if (ja < 0) a.invalid("ja");
    if (iSection < 0) a.invalid("iSection");
    if (static_cast<size_t>(ja) >= theArtMaster.arts.size()) a.invalid("ja");
    if (ncp < 0) a.invalid("ncp");
    CtrLit lit = currentCtrLoad().ctrLit;
    if (iSection >= lit.sectionCount()) a.invalid("iSection");
    JnMap& requests = lit.sections[static_cast<size_t>(iSection)].requests;
    // A positive ncp sets the article's request in that section; 0 removes it. For example, ja 5
    // with ncp 0 erases key 5.
    if (ncp > 0) {
        requests[static_cast<uint32_t>(ja)] = ncp;
    } else {
        requests.erase(static_cast<uint32_t>(ja));
    }
    // With no container given, the current container is kept and only the changed requests are
    // re-cooked.
    applyLoadInputs(std::nullopt, lit);
}

void addSection(UiOpReplay&, const OpArgs& a) {
    CtrLoad& load = currentCtrLoad();
    const int32_t n = load.ctrLit.sectionCount();
    // By default the new section goes at the end: index n is allowed and appends.
    const int32_t index = a.optionalInteger("sectionIdx", n);
    if (index < 0 || index > n) a.invalid("sectionIdx");
    load.insertSection(static_cast<uint32_t>(index));
}

void removeSection(UiOpReplay&, const OpArgs& a) {
    CtrLoad& load = currentCtrLoad();
    const int32_t n = load.ctrLit.sectionCount();
    // At least one section always remains after a removal.
    if (n < 2) fail("UiOp RemoveSection requires at least 2 sections");
    // By default the last section is removed.
    const int32_t index = a.optionalInteger("sectionIdx", n - 1);
    if (index < 0 || index >= n) a.invalid("sectionIdx");
    load.removeSection(static_cast<uint32_t>(index));
}

using Handler = void (*)(UiOpReplay&, const OpArgs&);

// Each name in kBuiltInOps appears once, so the first match in the loop is the only one.
struct BuiltInOp {
    const char* op;
    Handler handler;
};

// The built-in handlers in the order they are tried.
constexpr BuiltInOp kBuiltInOps[] = {
    {"NewShipment", newShipment},
    {"BeginOpenShipment", doNothing},
    {"CancelShipmentOpen", doNothing},
    {"OpenShipment", openShipment},
    {"SwitchShipmentPage", switchShipmentPage},
    {"LoadOrderFile", loadOrderFile},
    {"LoadSkuQtyFile", loadSkuQtyFile},
    {"SelectOrderSheet", selectOrderSheet},
    {"RunOrderLoad", runOrderLoad},
    {"OrderLoadComplete", orderLoadComplete},
    {"RunSkuQtyLoad", runSkuQtyLoad},
    {"SkuQtyLoadComplete", doNothing},
    {"SelectContainerType", selectContainerType},
    {"SetContainerWeightLimit", setContainerWeightLimit},
    {"SetPalletHeightLimit", setPalletHeightLimit},
    {"SetArticleQty", setArticleQty},
    {"UpdateShipmentId", updateShipmentId},
    {"AddSection", addSection},
    {"RemoveSection", removeSection},
};

// These unit edits are dropped without effect when a BaEdit follows within two records or an
// inserting CtrLoadEdit comes next.
bool qSetSelectedUnitOp(const std::string& op) {
    return op == "SetSelectedUnitArticle" || op == "SetSelectedUnitQty" || op == "SetSelectedUnitReceiver" ||
           op == "SetSelectedUnitSection";
}

// Page-opening ops also get their jim mapped when the host handles them.
bool qPageOpeningOp(const std::string& op) { return op == "NewShipment" || op == "OpenShipment"; }

}  // namespace

std::string uiOpMissingArgText(const std::string& op, const std::string& name) {
    return "UiOp " + op + " missing arg: " + name;
}

std::string uiOpInvalidArgText(const std::string& op, const std::string& name) {
    return "UiOp " + op + " invalid arg: " + name;
}

std::string uiOpFileNotFoundText(const std::string& op, const WStr& path) {
    return "UiOp " + op + " file not found: " + wstrToUtf8(path);
}

// The id is split into kind and day. A page exists only if that day's pages, under that kind, hold
// the id; a negative id or a kind past kKinds never does.
bool planPageExists(int32_t pageId) {
    if (pageId < 0) return false;
    const PageId id = static_cast<PageId>(pageId);
    const int32_t kind = pageKind(id);
    if (kind >= ShipmentPlan::kKinds) return false;
    const PlanKindPages& days = theShipmentPlan.kinds[static_cast<size_t>(kind)];
    const auto day = days.find(pageDay(id));
    return day != days.end() && day->second.count(id) != 0;
}

void logCookWarnings(CtrLoad& load) {
    const std::vector<StopWarning> warnings = load.takeStopWarnings();
    // The log line is only written when the cook left warnings.
    if (!warnings.empty()) debugLog(u"Cook warning: " + formatStopWarnings(warnings));
}

WStr layoutSummary(const CtrLoad& load) {
    struct Top {
        int16_t y;
        uint32_t iib;
        const Ba* ba;
    };
    std::vector<Top> tops;
    tops.reserve(load.baMap.size());
    for (const auto& [iib, ba] : load.baMap) {
        // The sort key is the block's top: its y position plus its base height.
        tops.push_back({static_cast<int16_t>(ba.cPos().y + ba.b().baseHeight), iib, &ba});
    }
    // At most six blocks are listed, highest top first and ties by lower iib. For example, ten
    // blocks give six entries, while baCount still shows 10.
    const size_t shown = std::min<size_t>(tops.size(), 6);
    std::partial_sort(tops.begin(), tops.begin() + static_cast<std::ptrdiff_t>(shown), tops.end(),
                      [](const Top& a, const Top& b) { return a.y != b.y ? a.y > b.y : a.iib < b.iib; });
    WStr text = u"baCount=" + intText64(static_cast<int64_t>(load.baMap.size()), false, 1) + u", topBlocks=[";
    for (size_t i = 0; i < shown; ++i) {
        if (i > 0) text += u"; ";
        text += blockDescription(static_cast<int32_t>(tops[i].iib), *tops[i].ba);
    }
    return text + u"]";
}

void UiOpReplay::applyUiOp(const json& record) {
    const std::optional<UiOpCall> call = decodeUiOp(record);
    if (!call) fail("UiOp missing op/cmd");
    // lastOp is set before the coverage checks, so an op that is skipped still becomes the last
    // op.
    lastOp = call->op;
    const std::string& op = call->op;

    // Ops whose change an edit record after them carries.
    if (uiOpCoveredByEditRecord(op, *this)) return;
    if (clickCoveredByFollowingRecords(op, *this)) return;
    if (qSetSelectedUnitOp(op) && (followedBy("BaEdit", 2) || followedByInsertingCtrLoadEdit(1))) return;

    const OpArgs args{op, call->args};
    if (hostOpHandler) {
        // A page-opening op's jim is checked before the host acts on it.
        const std::optional<int32_t> jim = qPageOpeningOp(op) ? args.numericJim() : std::nullopt;
        // A true result means the host handled the op. A false one falls through to the built-in
        // handlers.
        if (hostOpHandler(op, call->args)) {
            if (qPageOpeningOp(op)) recordPageMapping(*this, jim, static_cast<int32_t>(theCurrentPageId));
            return;
        }
    }

    for (const BuiltInOp& builtIn : kBuiltInOps) {
        if (op == builtIn.op) {
            builtIn.handler(*this, args);
            return;
        }
    }
    // An op that is neither covered nor taken by the host nor built in fails with its name.
    fail("Unsupported UiOp op: " + op);
}
