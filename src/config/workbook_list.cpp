// The account's workbook list: which file each workbook comes from, its
// sheets, and the bilingual lines of the start-up report.
#include "config/workbook_list.h"

#include <filesystem>
#include <system_error>

#include "platform/case_insensitive_path.h"
#include "platform/path_text.h"
#include "session/replay_bundle_input.h"
#include "workbook/builtin_workbooks.h"

namespace fs = std::filesystem;

namespace {

// Only ASCII A–Z are folded. Other characters compare as they stand.
WStr foldAsciiLower(WStr text) {
    for (char16_t& c : text) {
        if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
    }
    return text;
}

// The existing file that the path names, allowing the letter case of the
// file name and of its folder to differ (names on this system are
// case-sensitive, the account's workbook names are not). The path itself
// when nothing matches.
WStr locateFile(const WStr& path) {
    // An empty path, or one that exists exactly as written, is returned without any search.
    if (path.empty() || pathExists(path)) return path;
    const WStr direct = resolvePathCaseInsensitive(path);
    // A whole-path resolution that changed anything is taken as the match.
    if (direct != path) return direct;
    const fs::path requested = pathFromText(path);
    const fs::path folder = requested.parent_path();
    // A bare file name with no folder, or a path ending in a separator, has nothing more to try.
    if (folder.empty() || !requested.has_filename()) return path;
    const fs::path foundFolder = resolvePathCaseInsensitive(folder);
    if (foundFolder == folder) return path;
    // The file name is searched again inside the case-corrected folder and kept only if that file
    // exists.
    const WStr inFoundFolder = resolvePathCaseInsensitive(pathText(foundFolder / requested.filename()));
    return pathExists(inFoundFolder) ? inFoundFolder : path;
}

struct WorkbookNames {
    const char16_t* key;
    const char16_t* chinese;
    const char16_t* english;
    // key names the input in a replay bundle. The receiver label has an empty key because it is
    // never recorded.
    bool replayRequired;
};

constexpr WorkbookNames kMasterdata = {u"masterdata", u"主数据", u"masterdata", true};
constexpr WorkbookNames kShipmentPlanTemplate = {u"shipment_plan_template", u"发货计划模板", u"shipment plan template",
                                                 false};
constexpr WorkbookNames kShipmentTemplate = {u"shipment_template", u"装箱图模板", u"shipment template", false};
constexpr WorkbookNames kArticleMaster = {u"article_master", u"产品表", u"article master", true};
constexpr WorkbookNames kContainerMaster = {u"container_master", u"集装箱表", u"container master", true};
// A report label only: the receiver sheet lies in the masterdata workbook.
constexpr WorkbookNames kReceiverMaster = {u"", u"收货方表", u"receiver master", false};

WStr record(AccountProfile& profile, const WStr& path, const WorkbookNames& names) {
    // allowLegacy and allowBuiltIn are false for every workbook recorded here, so an .xlsx found
    // only as an .xls twin becomes XlsOnlyRefused.
    return resolveAndRecordWorkbook(profile, path, names.chinese, names.english, false, false, names.key,
                                    names.replayRequired);
}

// The accounts whose templates are the unit-load customer templates.
bool usesCustomerTemplates(const AccountProfile& p) {
    return p.isGort || p.isGwem || p.isForp || p.isBenk || p.isRupa || p.isVost || p.isWadu || p.isDape || p.isPelv ||
           p.isNirk || p.isVamo0;
}

WStr shipmentPlanTemplateName(const AccountProfile& p) {
    // Customer templates are checked before G7/H7/J7. An empty name means the account has no plan
    // template, and nothing is then recorded for it.
    if (usesCustomerTemplates(p)) return p.isWadu ? u"tplan.xlsx" : u"DispatchPlan.xlsx";
    if (p.isG7 || p.isH7 || p.isJ7) return WStr();
    return u"DispatchPlan.xlsx";
}

WStr shipmentTemplateName(const AccountProfile& p) {
    if (usesCustomerTemplates(p)) return u"cn.qp.xlsx";
    if (p.isG7) return WStr();
    if (p.isH7) return u"template.mrwd.xlsx";
    if (p.isJ7) return u"template.j7.xlsx";
    return p.chineseUi ? u"装箱图.xlsx" : u"LoadPlan.xlsx";
}

// A J7 account other than teql keeps its articles and pallets in files of
// their own.
bool hasSeparateJ7Files(const AccountProfile& p) { return p.isJ7 && !p.isTeql; }

WStr labelLine(const WorkbookNames& names, bool chineseUi, const WStr& path) {
    return WStr(chineseUi ? names.chinese : names.english) + u": " + path;
}

}  // namespace

WStr legacyXlsPath(const WStr& path) {
    // Only the file name is searched for a dot. "a.b/c" gives "a.b/c.xls", "x.tar.gz" gives
    // "x.tar.xls", and "dir/.profile" gives "dir/.profile.xls".
    const size_t slash = path.find_last_of(u"/\\");
    const size_t nameStart = slash == WStr::npos ? 0 : slash + 1;
    const WStr name = path.substr(nameStart);
    const size_t dot = name.rfind(u'.');
    const bool hasExtension = name != u"." && name != u".." && dot != WStr::npos && dot != 0;
    return (hasExtension ? path.substr(0, nameStart + dot) : path) + u".xls";
}

bool isXlsNewer(const WStr& xlsxPath, const WStr& xlsPath) {
    std::error_code ec;
    const fs::file_time_type xlsxTime = fs::last_write_time(pathFromText(xlsxPath), ec);
    // A time that cannot be read, or equal times, gives false, so the .xlsx is then preferred
    // rather than blocked.
    if (ec) return false;
    const fs::file_time_type xlsTime = fs::last_write_time(pathFromText(xlsPath), ec);
    if (ec) return false;
    return xlsTime > xlsxTime;
}

WorkbookEntry resolveWorkbookCandidate(const WStr& path, const WStr& chineseName, const WStr& englishName,
                                       bool allowLegacy) {
    WorkbookEntry e;
    e.chineseName = chineseName;
    e.englishName = englishName;
    e.requestedPath = path;
    // The resolved path starts as the request, so an entry where nothing is found stays AsGiven
    // with the requested path.
    e.resolvedPath = path;
    if (path.empty()) return e;

    const WStr found = locateFile(path);
    const bool xlsxExists = pathExists(found);
    if (xlsxExists) e.resolvedPath = found;
    const WStr twin = legacyXlsPath(path);
    e.legacyPath = twin;
    // A request for an .xls has no twin to look for.
    if (foldAsciiLower(twin) == foldAsciiLower(path)) return e;
    // When the .xlsx was found under other letter case, its twin is derived from the found path so
    // that it is sought beside that file.
    const WStr twinFound = locateFile(xlsxExists ? legacyXlsPath(found) : twin);
    if (!pathExists(twinFound)) return e;
    e.legacyPath = twinFound;

    // The decision is as follows. With both files, the newer .xls blocks and otherwise the .xlsx
    // wins. With only the twin, it is used if legacy is allowed, else refused.
    if (xlsxExists) {
        e.kind = isXlsNewer(e.resolvedPath, e.legacyPath) ? XlsNewerBlocked : XlsxOverOlderXls;
    } else if (allowLegacy) {
        e.resolvedPath = e.legacyPath;
        e.kind = LegacyXls;
    } else {
        e.kind = XlsOnlyRefused;
    }
    return e;
}

WStr resolveAndRecordWorkbook(AccountProfile& profile, const WStr& path, const WStr& chineseName,
                              const WStr& englishName, bool allowLegacy, bool allowBuiltIn, const WStr& key,
                              bool replayRequired) {
    // No entry is recorded for an empty path, so the list can hold fewer entries than there are
    // workbook kinds.
    if (path.empty()) return WStr();
    // The bundle's copy is checked before the disk, so it takes precedence even when the requested
    // file exists.
    const WStr replayCopy = replayBundleInputFor(path, key, replayRequired);
    if (!replayCopy.empty()) {
        WorkbookEntry e;
        e.chineseName = chineseName;
        e.englishName = englishName;
        e.requestedPath = path;
        e.legacyPath = legacyXlsPath(path);
        e.resolvedPath = replayCopy;
        e.kind = ReplayInput;
        profile.workbooks.push_back(std::move(e));
        return replayCopy;
    }
    WorkbookEntry e = resolveWorkbookCandidate(path, chineseName, englishName, allowLegacy);
    // A built-in is tried only when no twin was found and the file is missing. A result equal to
    // the path means there is no built-in.
    if (allowBuiltIn && e.kind == AsGiven && !pathExists(e.resolvedPath)) {
        const WStr builtIn = materializeBuiltinWorkbook(path);
        if (builtIn != path) {
            e.resolvedPath = builtIn;
            e.kind = BuiltIn;
        }
    }
    // Blocked entries are recorded too. workbookAttentionText later reports them.
    profile.workbooks.push_back(e);
    return e.resolvedPath;
}

void AccountProfile::initWorkbookList() {
    // The list is cleared first, so calling this again on reload rebuilds it instead of appending
    // duplicates.
    workbooks.clear();
    const WStr m = hasSelectedMasterdataFile() ? selectedMasterdataFile : dataDir + u"masterdata.xlsx";
    // A selected masterdata file is used exactly as given: no case search, twin check or replay
    // lookup, and its entry is AsGiven.
    if (hasSelectedMasterdataFile()) {
        WorkbookEntry e;
        e.chineseName = kMasterdata.chinese;
        e.englishName = kMasterdata.english;
        e.requestedPath = m;
        e.resolvedPath = m;
        workbooks.push_back(std::move(e));
        masterdataPath = m;
    } else {
        masterdataPath = record(*this, m, kMasterdata);
    }

    const WStr planName = shipmentPlanTemplateName(*this);
    const WStr shipmentName = shipmentTemplateName(*this);
    shipmentPlanTemplatePath = planName.empty() ? WStr() : dataDir + planName;
    shipmentTemplatePath = shipmentName.empty() ? WStr() : dataDir + shipmentName;
    // Templates pass through resolveWorkbookTemplate before being recorded. An empty template path
    // stays empty and records nothing.
    shipmentPlanTemplatePath = record(*this, resolveWorkbookTemplate(shipmentPlanTemplatePath), kShipmentPlanTemplate);
    shipmentTemplatePath = record(*this, resolveWorkbookTemplate(shipmentTemplatePath), kShipmentTemplate);

    const WStr a = isGort ? dataDir + u"pmsGORT.xlsx" : hasSeparateJ7Files(*this) ? dataDir + u"cargos.xlsx" : m;
    // A path equal to masterdata is not recorded again, which avoids a duplicate entry. Gort uses
    // its own file, and J7 (except teql) uses cargos.xlsx.
    const WStr articlePath = a != m ? record(*this, a, kArticleMaster) : masterdataPath;
    // Teql reads articles from the sheet named "Skus". Others use the first sheet.
    articleSheet = isTeql ? ExlRef::fromSheetName(articlePath, u"Skus") : ExlRef(articlePath, 0);

    receiverSheet = ExlRef::fromSheetName(masterdataPath, u"收货方");

    const WStr c = hasSeparateJ7Files(*this) ? dataDir + u"pallets.xlsx" : m;
    const WStr containerPath = c != m ? record(*this, c, kContainerMaster) : masterdataPath;
    // Containers come from the second sheet by default. Teql reads the masterdata sheet "托盘" by
    // name, and a J7 account with its own pallets file uses that file's first sheet.
    containerSheet = ExlRef(containerPath, 1);
    if (isTeql) containerSheet = ExlRef::fromSheetName(masterdataPath, u"托盘");
    if (isJ7 && c != m) containerSheet.sheet = 0;
}

WStr WorkbookEntry::describe(bool chineseUi) const {
    const WStr label = chineseUi ? chineseName : englishName;
    // For the blocked-newer case, the request is shown as the xlsx path rather than any
    // case-corrected path.
    switch (kind) {
        case LegacyXls:
            return label + (chineseUi ? u": 使用 .xls 兼容文件 " : u": using legacy .xls fallback ") + resolvedPath;
        case BuiltIn:
            return label + (chineseUi ? u": 使用内置文件 " : u": using built-in workbook ") + resolvedPath;
        case XlsxOverOlderXls:
            return label + (chineseUi ? u": 使用 .xlsx " : u": using .xlsx ") + resolvedPath +
                   (chineseUi ? u"，旁边较旧 .xls 已忽略 " : u"; older .xls ignored ") + legacyPath;
        case XlsNewerBlocked:
            return label +
                   (chineseUi ? u": .xls 比 .xlsx 更新，已拦截。xlsx="
                              : u": .xls is newer than .xlsx; blocked. xlsx=") +
                   requestedPath + u"; xls=" + legacyPath;
        case XlsOnlyRefused:
            return label +
                   (chineseUi ? u": 发现 .xls 文件但此文件必须使用 .xlsx："
                              : u": found legacy .xls but this file must be .xlsx: ") +
                   legacyPath;
        case ReplayInput:
            return label + (chineseUi ? u": 使用回放包输入 " : u": using replay bundle input ") + resolvedPath;
        default:
            return label + u": " + resolvedPath;
    }
}

WStr AccountProfile::workbookAttentionText() const {
    // An empty string when nothing is blocked. The heading is added before the first blocked entry
    // and the closing advice only after at least one.
    WStr text;
    for (const WorkbookEntry& e : workbooks) {
        if (!e.isBlocked()) continue;
        if (text.empty()) {
            text = chineseUi ? u"Excel 文件需要处理后才能启动或重载："
                             : u"Excel files need attention before startup or reload:";
        }
        text += u"\n- " + e.describe(chineseUi);
    }
    if (!text.empty()) {
        text += chineseUi ? u"\n请将需要使用的 .xls 另存为 .xlsx，或删除/改名其中一个文件。"
                          : u"\nPlease save the .xls you want to use as .xlsx, or remove/rename one of the files.";
    }
    return text;
}

std::vector<WStr> AccountProfile::workbookSourceLines() const {
    // The labelled fixed paths come first, skipping empty ones, with the receiver line only for
    // unit-load accounts. Then comes one line for each recorded entry whose source is not AsGiven.
    std::vector<WStr> lines;
    const auto add = [&](const WorkbookNames& names, const WStr& path) {
        if (!path.empty()) lines.push_back(labelLine(names, chineseUi, path));
    };
    add(kMasterdata, masterdataPath);
    if (hasSelectedMasterdataFile()) {
        lines.push_back(chineseUi ? u"当前主数据来源：用户选择的文件" : u"active masterdata source: selected file");
    }
    add(kArticleMaster, articleSheet.path);
    add(kContainerMaster, containerSheet.path);
    if (isUnitLoad) add(kReceiverMaster, receiverSheet.path);
    for (const WorkbookEntry& e : workbooks) {
        if (e.kind != AsGiven) lines.push_back(e.describe(chineseUi));
    }
    return lines;
}

WStr AccountProfile::workbookSourceText() const {
    // Lines are joined by single newlines with none trailing. An empty list gives "".
    WStr text;
    for (const WStr& line : workbookSourceLines()) {
        if (!text.empty()) text += u"\n";
        text += line;
    }
    return text;
}
