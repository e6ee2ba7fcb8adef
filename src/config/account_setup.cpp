// AccountProfile::setUp: the account table, the window title, the working
// folders and the switches derived from the account.
#include "config/account_profile.h"
#include "core/date.h"

namespace {

// Keep leaves chineseUi as it was before the row is applied; Chinese sets it and English clears
// it.
enum class UiLanguage { Keep, Chinese, English };

// One row of the account table. A null text leaves the field unchanged.
struct AccountRow {
    int32_t id;
    const char16_t* code;
    const char16_t* displayName;
    const char16_t* englishName;
    const char16_t* version;
    UiLanguage language;
    // A bool member of the profile that applyRow sets to true; null sets none.
    bool AccountProfile::*flag;
    // Defaults to null, so a row names it only when it needs a second switch; only the forp row
    // does.
    bool AccountProfile::*secondFlag = nullptr;
};

// Searched by id with a linear scan, so the first row with an id wins. Every row, the fallback
// included, gives a code, so setUp always replaces code.
constexpr AccountRow kAccountRows[] = {
    {0, u"vamo0", u"瓦摩演示", nullptr, u"251130", UiLanguage::Chinese, &AccountProfile::isVamo0},
    {1, u"h7", u"H7 v261019", u"H7 v261019", u"", UiLanguage::Chinese, nullptr},
    {2, u"g7", u"G7 v261019", u"G7 v261019", u"", UiLanguage::Chinese, nullptr},
    {3, u"j7", u"Halvoran打托", nullptr, u"0.1.0.1", UiLanguage::Chinese, nullptr},
    {4, u"teql", u"TEQL", u"TEQL", u"0.2", UiLanguage::Chinese, &AccountProfile::isTeql},
    {5, u"rindo", u"RINDO", u"RINDO", u"0.1", UiLanguage::Chinese, nullptr},
    {7, u"quav", u"夸沃家居", u"Quavora", u"5.4.6", UiLanguage::Chinese, &AccountProfile::isQuav},
    {8, u"forp", u"福普家具", nullptr, u"4.1.2", UiLanguage::Chinese, &AccountProfile::isForp,
     &AccountProfile::plan2dSequenceNumbers},
    {9, u"benk", u"奔客家居", nullptr, u"3.0.4", UiLanguage::Chinese, &AccountProfile::isBenk},
    {10, u"wadu", u"瓦度木业", nullptr, u"1.3.1", UiLanguage::Chinese, &AccountProfile::isWadu},
    {11, u"gort", u"戈特家具", nullptr, u"2.3.4", UiLanguage::Chinese, &AccountProfile::isGort},
    {12, u"pelv", u"佩尔沃", nullptr, u"0.8", UiLanguage::Chinese, &AccountProfile::isPelv},
    {13, u"nirk", u"尼尔克", nullptr, u"0.1.2", UiLanguage::Chinese, &AccountProfile::isNirk},
    {14, u"hoba", u"霍巴家居", nullptr, u"1.0.5.1", UiLanguage::Keep, nullptr},
    {15, u"lemo", u"乐摩家具", nullptr, u"1.0.2.1", UiLanguage::Keep, &AccountProfile::isLemo},
    {16, u"dape", u"达佩木业", nullptr, u"1.3.1.1", UiLanguage::Keep, &AccountProfile::isDape},
    {17, u"sorf", u"索孚家居", nullptr, u"1.2.0.1", UiLanguage::Keep, &AccountProfile::isSorf},
    {18, u"tolvermassin", u"tolvermassin", u"tolvermassin", u"0.1.0.1", UiLanguage::English, nullptr},
    {19, u"gwem", u"格威家具", nullptr, u"0.1.1.1", UiLanguage::Keep, &AccountProfile::isGwem},
    {20, u"rupa", u"鲁帕家居", nullptr, u"0.1.0.1", UiLanguage::Chinese, &AccountProfile::isRupa},
    {21, u"vost", u"沃斯特", nullptr, u"0.2", UiLanguage::Chinese, &AccountProfile::isVost},
    {22, u"dorvek", u"多维克", nullptr, u"1.7", UiLanguage::Chinese, nullptr},
};

// Any other id, 6 included.
constexpr AccountRow kFallbackRow = {-1, u"err", nullptr, nullptr, nullptr, UiLanguage::Keep, nullptr};

// The result refers into a static table and stays valid for the whole run. Id 6, or any id not in
// the table, gets kFallbackRow, which changes only code.
const AccountRow& rowOf(int32_t id) {
    for (const AccountRow& row : kAccountRows) {
        if (row.id == id) return row;
    }
    return kFallbackRow;
}

// Only copies what the row gives, and only ever sets flags to true, so a profile set up twice
// keeps the first account's flags too.
void applyRow(AccountProfile& p, const AccountRow& row) {
    if (row.code) p.code = row.code;
    if (row.displayName) p.displayName = row.displayName;
    if (row.englishName) p.englishName = row.englishName;
    if (row.version) p.version = row.version;
    if (row.language == UiLanguage::Chinese) p.chineseUi = true;
    if (row.language == UiLanguage::English) p.chineseUi = false;
    if (row.flag) p.*row.flag = true;
    if (row.secondFlag) p.*row.secondFlag = true;
}

// Reads the final chineseUi, isJ7 and isTeql, so setUp calls it only after those are set. For
// example, row 18 gives Halvoran tolvermassin 0.1.0.1.
WStr windowTitle(const AccountProfile& p) {
    if (!p.chineseUi) return u"Halvoran " + p.englishName + u" " + p.version;
    if (p.isJ7) {
        if (p.isTeql) return u"Halvoran打托-" + p.displayName + u"版 " + p.version;
        return u"Halvoran打托 " + p.version;
    }
    return u"Halvoran装箱-" + p.displayName + u"版 " + p.version;
}

}  // namespace

// The order matters: editionFamily comes first because the edition flags derive from it, and the
// row goes before the englishUi override so the override wins.
void AccountProfile::setUp(int32_t id, bool englishUi) {
    accountId = id;
    editionFamily = editionOfAccount(id);
    applyRow(*this, rowOf(id));
    // Only ids 1 and 2 honour englishUi; for any other id the row's language, or the earlier value
    // for Keep rows, stands.
    if (englishUi && (id == 1 || id == 2)) chineseUi = false;
    isUnitLoad = editionFamily == UnitLoad;
    isH7 = editionFamily == H7;
    isG7 = editionFamily == G7;
    isJ7 = editionFamily == J7;
    rcvTwinSharesRoutePoint = isGort;
    title = windowTitle(*this);
    dataDir = findDataDir(*this);
    memoryDir = u"memory/";
    // Gives one output folder per day, named by today's date text after the fixed prefix.
    outputDir = u"output " + dayTextYMD(today());
    tmpDir = u"tmp/";
    initWorkbookList();
    isContainerEdition = isH7 || isG7;
    // Taken from code rather than a row flag; only the dorvek row gives that code.
    isDorvek = code == u"dorvek";
    checkShipmentPlanTemplate = isUnitLoad && !isSorf && !isGwem;
    needWeightColumn = (isUnitLoad || isContainerEdition) && !isGort;
    // Capacity is needed exactly when weight is.
    needCapacityColumn = needWeightColumn;
    needPalletHeightColumn = isUnitLoad;
    needSplitColumns = isUnitLoad;
    needPalletWeightColumn = isUnitLoad && !isGort;
    footprintInset = isQuav;
    loadLengthTarget = isQuav || isLemo || isDape;
    // Both accounts set the four volume and weight modes to 1; other accounts leave them at their
    // earlier values.
    if (isQuav || isGort) {
        artVolumeMode = 1;
        qOrderNetVol = 1;
        qOrderGroWei = 1;
        artWeightMode = 1;
    }
}
