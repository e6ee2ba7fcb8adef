#pragma once
// The one process-wide record of the active account: edition family,
// per-customer switches, UI language, window title, working folders and the
// account's workbooks.
#include <cstdint>
#include <vector>

#include "config/workbook_entry.h"
#include "core/wstr.h"
#include "workbook/exl_ref.h"

enum EditionFamily : int32_t { UnitLoad = 0, H7 = 1, G7 = 2, J7 = 3 };

struct AccountProfile {
    WStr code;         // account code, lower case
    WStr displayName;  // name in the Chinese window title
    WStr englishName;  // name in the English window title
    int32_t editionFamily = H7;
    // editionFamily == 0, 1, 2, 3; derived by setUp (all clear on a default
    // profile although its family is H7).
    bool isUnitLoad = false;
    bool isH7 = false;
    bool isG7 = false;
    bool isJ7 = false;
    int32_t accountId = 1;
    // One flag per customer account.
    bool isQuav = false;
    bool isForp = false;
    bool isBenk = false;
    bool isGort = false;
    bool isWadu = false;
    bool isPelv = false;
    bool isNirk = false;
    bool isVamo0 = false;
    bool isLemo = false;
    bool isDape = false;
    bool isSorf = false;
    bool isGwem = false;
    bool isRupa = false;
    bool isVost = false;
    bool isDorvek = false;  // the code is exactly "dorvek"
    bool isTeql = false;
    // The G7 single-container front plans its spaces with the thin-carton
    // search (set in every profile; the G7 pack requests set it again).
    bool thinCartonSearch = true;
    // The Br search of kind 2 runs both bottom-up fills and keeps the one
    // with fewer mixed blocks, and the pool probe prefers the candidate with
    // the fewest mixed blocks: for account quav, or wherever this is set.
    bool qSameJePreference = false;
    bool qSameJeOn() const { return isQuav || qSameJePreference; }
    WStr version;  // account version shown in the title
    WStr title;    // window title, also written into drawings and replay records
    // UI language: set = Chinese, clear = English. Every bilingual message
    // picks its sentence by this flag.
    bool chineseUi = false;
    WStr runStamp;                // run time stamp, filled by the boot
    WStr dataDir;                 // the account's data folder, ending with "/"
    WStr masterdataPath;          // resolved masterdata workbook
    WStr selectedMasterdataFile;  // masterdata workbook chosen by the user; empty = none
    ExlRef articleSheet;
    ExlRef containerSheet;
    ExlRef receiverSheet;
    std::vector<WorkbookEntry> workbooks;  // every workbook in use and how it was chosen
    WStr tmpDir;                           // "tmp/" after setUp
    WStr memoryDir;                        // "memory/" after setUp
    WStr outputDir;                        // "output " + today's date after setUp
    WStr shipmentPlanTemplatePath;
    WStr shipmentTemplatePath;
    bool isContainerEdition = false;         // family H7 or G7
    // The printed load plan of the account carries the header block and the
    // cargo table by section: the unit-load, H7 or J7 family.
    bool qPalletPlanEdition() const { return isUnitLoad || isH7 || isJ7; }
    bool rcvTwinSharesRoutePoint = false;    // a receiver and its E twin are one route point
    bool checkShipmentPlanTemplate = false;  // the boot checks the shipment plan template
    // Shipments are planned against the inventory (set only by the quav
    // z-plan benchmark, never by setUp).
    bool qInventoryConstraint = false;
    // Columns the article master must have.
    bool needWeightColumn = false;
    bool needCapacityColumn = false;
    bool needPalletHeightColumn = false;
    bool needPalletWeightColumn = false;
    bool needSplitColumns = false;
    bool footprintInset = false;         // unit footprints get an inset
    bool loadLengthTarget = false;       // containers get a load-length target of 95 % of their usable length
    int32_t artVolumeMode = 0;           // 1: an article's own volume override is used where set
    int32_t artWeightMode = 0;           // 1: an article's own weight override is used where set
    // 1: the order reader stores order-given net volumes (gross weights) in
    // the articles, and the article volume and weight getters prefer them.
    int32_t qOrderNetVol = 0;
    int32_t qOrderGroWei = 0;
    bool plan2dSequenceNumbers = false;  // the 2-D load plan numbers the units

    // Fills the profile for an account id; callers run it on a freshly
    // constructed profile. englishUi forces the English UI for ids 1 and 2.
    void setUp(int32_t id, bool englishUi);

    // Rebuilds the workbook list, the masterdata and template paths and the
    // article, container and receiver sheets from the account and its data
    // folder. Opens the masterdata workbook to find sheets by name. Errors
    // of a replay bundle that lacks a required input propagate.
    void initWorkbookList();
    // Empty when no workbook needs attention; otherwise a heading, one
    // "- " line per blocked workbook and a closing request, in the UI
    // language.
    WStr workbookAttentionText() const;
    // The report of where each workbook comes from, one line each; joined
    // by "\n" in workbookSourceText.
    std::vector<WStr> workbookSourceLines() const;
    WStr workbookSourceText() const;

    // The user's masterdata selection (read it from selectedMasterdataFile);
    // the workbook list follows only when it is rebuilt.
    void setSelectedMasterdataFile(const WStr& path) { selectedMasterdataFile = path; }
    void clearSelectedMasterdataFile() { selectedMasterdataFile.clear(); }
    bool hasSelectedMasterdataFile() const { return !selectedMasterdataFile.empty(); }

    bool operator==(const AccountProfile&) const = default;
};

extern AccountProfile theAccountProfile;

// Data root that replaces the searched data folders while not empty.
extern WStr theDataRootOverride;
void setDataRootOverride(const WStr& root);
void clearDataRootOverride();

// Account code (A-Z folded to lower case) to account id; false, and id
// untouched, for a code that is not in the table.
bool accountIdFromCode(const WStr& code, int32_t& id);
// The id of accountIdFromCode, or 1 for an unknown code.
int32_t toAccountKey(const WStr& code);
EditionFamily editionOfAccount(int32_t id);
int32_t defaultAccountOfEdition(EditionFamily family);

// Whether anything (file, folder or link) exists at the path; false for an
// empty path or when the file system cannot tell.
bool pathExists(const WStr& path);
// The account's data folder: the override joined with the code, else the
// first existing "data/<code>/" in the working folder or up to three levels
// above it, else "data/<code>/". Where the exact account folder is missing,
// one whose name differs only in letter case is taken.
WStr findDataDir(const AccountProfile& profile);
