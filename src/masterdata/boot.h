#pragma once
// Booting an account and reading its master data again.
//
// initSolver turns an account id into a booted process: the account profile
// and settings are filled, the output and tmp folders exist, a replay session
// records the run, the master data workbooks have been checked sheet by
// sheet and read, and every solver master holds the account's data. Every
// command that works on an account calls it first. The reload paths below
// repeat its master steps for a running account (container reload, full
// reload, a user-selected masterdata.xlsx).
//
// Failures are exceptions: std::runtime_error carrying the full bilingual
// master data message (UI language of the moment), whose last line names
// the workbook (a reader's own text is framed for the sheet it read), or
// std::filesystem::filesystem_error when a folder cannot be created or
// inspected. Nothing inside catches them; steps already done stay done (the
// profile, settings and replay session of a failed boot are those of that
// boot, and a failure after the master reset leaves the masters partly
// filled).
//
// Main thread only: the boot rewrites the process-wide profile, settings and
// masters without locks, and no solver work may run meanwhile.
#include <cstdint>
#include <functional>
#include <vector>

#include "core/wstr.h"
#include "core/workbook_manifest.h"

class Exl;
struct AccountProfile;

// Boots the account; true once every step ran (never false: every failure
// throws). The steps, in this order:
//   a fresh profile   the run stamp (local time "%04d%02d%02d_%02d%02d%02d"),
//                     the English switch (englishSwitchFor), an AccountProfile
//                     set up for the id (only the user's selected masterdata
//                     file is carried over from the profile before)
//   the session       output and tmp folders created, "/" appended to each;
//                     Settings::load from the data folder; the replay
//                     session begun below the tmp folder (debug.log from here
//                     on)
//   the workbooks     Boot::ExcelFiles, Boot::requireWorkbooksReady,
//                     Boot::applyMasterdataManifest, Boot::MasterdataReader,
//                     Boot::checkOutputTemplates
//   the inputs        captured into the bundle (masterdata, article,
//                     container and, for the unit-load family, receiver
//                     master), SessionStart logged; then the version note
//   the masters       resetAllMasters; unit-load family: receiver check and
//                     load, milk-run routes; container check, import,
//                     duplicate-ID note, specifications; article check,
//                     article masters filled; gap fill on: dunnage ("充气袋")
//                     and honeycomb ("蜂窝块") sheets, and the gap-fill warning
//                     when either stays empty
//   at the end        Boot::flagPlanShipmentLoads, Boot::snapshotMasterdataFile
bool initSolver(uint32_t accountId);

// One input the boot captures into the replay bundle.
struct BootCapture {
    WStr path;
    WStr kind;
};
// The boot's captures in order: the masterdata workbook ("masterdata", whose
// bundle copy becomes the SessionStart record's source), the article and the
// container master workbooks, and for the unit-load family the receiver
// master workbook. Each is the path of its profile reference.
std::vector<BootCapture> bootCaptures(const AccountProfile& profile);

// The running program's file name (the text after the last "/" or "\"),
// with A-Z lower-cased; empty when the system cannot tell.
WStr executableFileName();
// The file name of a program path: the text after the last "/" or "\" (the
// whole text without one), A-Z lower-cased, nothing else changed.
WStr programFileName(const WStr& fullPath);
// The boot's English switch for a program file name (already lower-cased,
// without ".exe" on this system; a trailing ".exe" is ignored all the same).
bool englishSwitchFor(uint32_t accountId, const WStr& programName);

// The manifest of the workbook at the path (opened at sheet 0); not found
// and empty when the workbook does not open or has no manifest sheet.
// Throws the retired-lattice refusal for a workbook saved on that lattice.
WorkbookManifest readWorkbookManifest(const WStr& path);

// The text the reader mode logs: "Masterdata reader mode: Manifest" or
// "... LegacyFallback", with the manifest's kind values and, for the
// unit-load kind, its raw sheet values.
WStr masterdataReaderModeText(const WorkbookManifest& manifest);

namespace Boot {

// Logs the account's workbook list ("Excel files:\n" / "Excel文件：\n" and the
// list) to debug.log and as a replay note; nothing for an empty list.
void ExcelFiles();
// Throws (and logs) the profile's workbook-attention text when it is not
// empty: a master data workbook present as .xls and .xlsx, or otherwise
// blocked.
void requireWorkbooksReady();
// The save-template checks of the shipment template (when the profile names
// one) and of the shipment plan template (when the profile's flag is set,
// an empty path included).
void checkOutputTemplates();
// The gap-fill warning: empty while gap fill is off or both the dunnage and
// honeycomb masters hold entries; otherwise it names the empty masters'
// sheets, "充气袋" first, in the UI language.
WStr gapFillWarning();

// Sets the leading flag byte of the container load of every shipment of the
// plan's unit-qty pages. The shipment plan registers where its shipments
// are; while nothing is registered this does nothing.
void flagPlanShipmentLoads();
// The plan's shipments, as the shipment plan offers them: the source calls
// the visitor with the leading flag byte of the container load of every
// shipment of page kind 4.
using PlanShipmentLoadVisitor = std::function<void(uint8_t& leadingFlag)>;
using PlanShipmentSource = void (*)(const PlanShipmentLoadVisitor& visit);
// Registers the source (null removes it); returns true for use in a static
// initialiser.
bool setPlanShipmentSource(PlanShipmentSource source);

// The index of the sheet for a manifest role: the manifest's value of the
// role key, else the fallback name, matched exactly against the sheet names
// in order. An empty name or no such sheet throws the masterdata-workbook
// error naming the role.
int32_t resolveManifestSheetRole(const WStr& workbookPath, Exl& book, const WorkbookManifest& manifest,
                                 const WStr& roleKey, const WStr& fallbackName);
// Unit-load family with a manifest in its masterdata workbook: redirects the
// article, container and receiver references to the manifest's sheets and
// answers true. False, changing nothing, outside the family, without a
// manifest or when the workbook does not open. A manifest of another kind,
// or a role naming a missing sheet, throws.
bool applyMasterdataManifest();
// Logs the reader mode of the masterdata workbook (debug.log and a replay
// note).
void MasterdataReader();

// Reloads the container and article masters: both sheets are checked before
// anything is cleared.
void reloadCtrs();
// Reloads every master the boot reads except the gap-fill masters; the
// load-time snapshot stays.
void reloadMasterdata();
// The checks of loadSelectedMasterdata without loading anything.
void checkSelectedMasterdata(const WStr& path);
// Makes the workbook at the path the account's selected master data and
// reloads. A failure after the checks puts the previous selection back
// (and rebuilds the workbook list) before it propagates.
void loadSelectedMasterdata(const WStr& path);

// Throwing checks of a selected workbook.
void requireXlsxMasterdata(const WStr& path);          // extension "xlsx" or "XLSX"
void requireVamoMasterdataWorkbook(const WStr& path);  // unit-load family only
void requireG7MasterdataShape(const WStr& path);       // G7 family only
void requireH7MasterdataShape(const WStr& path);       // H7 family only

// Stores the masterdata workbook's file state as the load-time snapshot.
void snapshotMasterdataFile();

// MilkRunMaster::load; a failure that does not name its workbook yet leaves
// framed for the receivers' workbook (readNamingWorkbook, "主数据文件" /
// "masterdata workbook", no sheet).
void loadMilkRunRoutes();

// ---- Saving master data -------------------------------------------------------
// Every save refuses first, in this order: the write switch of the settings
// (qAllowMasterdataFileWrites), the pre-save checks below (naming the path
// being saved), then the family's own rules. Refusals are std::runtime_error
// in the UI language; folder creation and copying fail with
// std::filesystem::filesystem_error. A failed save leaves the profile, the
// masters and the snapshot unchanged; files already written stay.

// Replay note "Save active masterdata to " + path, the save into the
// profile's masterdata workbook, and a new load-time snapshot.
void saveActiveMasterdata();
// Replay note "Save active masterdata as " + path, the save as a new
// workbook, which becomes the selected masterdata file (workbook list
// rebuilt, manifest routing applied), and a new snapshot.
void saveMasterdataAsFile(const WStr& path);
// The shared body. Unit-load: saveVamoMasterdataCopy. H7/G7: a save-as
// creates the workbook, a save checks the selected one; the article sheet
// (sheet 0) is written in millimetres (G7 cargo sheet with fresh headers
// exactly for a save-as), then the container sheet ("集装箱Container" or
// "containers" for a save-as, else sheet index 1; a capacity column added
// only for a G7 save-as; "/mm" on every length header), then the family's
// manifest.
void saveMasterdataTo(const WStr& path, bool saveAs);
// The unit-load copy: single-workbook rule, save-as only, an .xlsx target,
// a valid load-time snapshot that the masterdata file on disk still matches
// (path, time, size), the article and container sheets open; then the target
// folder is created, the file copied over the target, the copy's two sheets
// checked as writable and their owned cells rewritten, and the unit-load
// manifest written into it.
void saveVamoMasterdataCopy(const WStr& target, bool saveAs);
// The five accounts vamo0, quav, forp, benk and wadu only, and only when the
// article, container and receiver references all lie in the masterdata
// workbook (normalised paths compared).
void requireSingleWorkbookMasterdata();
// H7/G7 only, an .xlsx path; its folder is created, and a workbook whose
// first sheet is "货物Cargo" (G7) or "cargos" (H7).
void createMasterdataWorkbook(const WStr& path);
// H7/G7 only, an .xlsx path of the family's shape, whose sheets 0 and 1 can
// be written back.
void requireSelectedMasterdataSavable(const WStr& path);

// ---- Pre-save checks ---------------------------------------------------------
// Each article check acts in its own family only (doing nothing elsewhere),
// walks the catalog articles in master order and throws the "runtime row"
// text (throwRuntimeRowError on the path) of the first failing item; when
// the articles pass it runs the container check. Keys: the article number
// text (unit-load), the name (H7, G7), the container ID.
//   unit-load  "Art_No" empty / not unique; "Geometry" no unit entry, or
//              pieces, footprint length, width or height below 1; "Weight"
//              and "Capacity" negative while the profile requires them.
//   H7         the same keyed by "Name", without the pieces rule.
//   G7         "Name" empty / not unique; "Geometry" no box type or a size
//              below 1; "Weight" negative, or positive and not provided.
// No article passing the first five rules: "must have at least one article
// row" ("Art_No", unit-load) or "... cargo row" ("Name"), with an empty key.
void checkVamoArticlesForSave(const WStr& path);
void checkH7ArticlesForSave(const WStr& path);
void checkG7ArticlesForSave(const WStr& path);
// Every container row that is neither runtime-only nor deleted: "ID" empty
// or repeated (uniqueIdReason), "Geometry" (geometryReasonText of the row's
// geometry issue), "Capacity" a negative weight limit; none counted: "must
// have at least one container row".
void checkContainerRowsForSave(const WStr& path);

}  // namespace Boot
