/*
 * Tests for loading the settings record from setting.json. Each test writes a text into the
 * fixture's temporary folder, loads it into theSettings through loadText or load, and compares
 * fields against the declared defaults, the account defaults chosen by useAccount, or a record
 * built by hand. A load starts from the declared defaults plus the account's header defaults, then
 * reads the header keys and the sections, each section taking its account defaults only when it is
 * reached; a thrown error stops the read there and keeps what came before. Dpp values can be
 * overridden by QX5_ environment variables, which the fixture's EnvGuard clears so each test sees
 * only those it sets.
 */
#include <gtest/gtest.h>

#include <limits>

#include <nlohmann/json.hpp>

#include "config/settings_fixture.h"

namespace {

// Every key the file knows, each away from its default.
const char* const kEveryKey = R"({
    "q_l_XL": true, "l_XL": 1800, "q_ebgen_activated": true, "q_hmin_btop": false, "hmin_btop": 1000,
    "q_wantbase_activated": true, "q_ebgen_by_height": true, "q_ebgen_forklift_base_then_upper": true,
    "hmin_upper_stack": 1400, "q_wantbase_use_eq": false, "wantbase_gap_max": 250, "qN3": true,
    "qSideAvoid": false, "qTransitionSectionCheck": false, "qTransitionSectionReverseFallback": true,
    "qTransitionThreeLevel": false,
    "Railway": {"bogieSpacing": 9000, "trackGauge": 1520},
    "Anb": {"nulColDx": 20.5, "ncpColDx": 30, "artColDx": 70.25},
    "ShipmentReq": {"netVolRate": 0.5, "groWtRate": 0.75, "otdRate": 0.25, "cpRcvAutoSelect": false},
    "T": {"computeMode": "direct"},
    "DataMgmt": {"qAllowMasterdataFileWrites": false},
    "UI": {"qHideArtOfNoOrder": false, "qHideArtOfNoInventory": true, "qFOms": false, "qAnbPage": false,
           "qFmx3d": true, "qReplayLog": false, "qReplayLogShots": false, "qUseInches": true,
           "qReplayTmpFolderSizeWarning": false, "replayTmpFolderWarningSizeGB": 5,
           "qReplayTmpFreeSpaceWarning": false, "replayTmpFreeSpaceWarningGB": 6,
           "qCleanHistoryLogsOnExit": false, "tmpAutoCleanRetentionDays": 9,
           "qConfirmHistoryLogCleanupOnExit": false, "qFirstSaveAutoDefaultPath": true,
           "qFk4AnbHoverExpandArtCol": true, "qFk4AnbHoverShowArtDetail": false, "qFk4AnbBrief": true,
           "qAutoColor": true},
    "ZxtEmf": {"qFullPage": true, "qOrderLoaded": true, "qEmf3d": false, "qShareQr": true, "qrSizeMm": 40,
               "fontSize in 2d illustration": 20, "zStopFontSize": 25, "zStopSideMargin": 300,
               "consolidate unit text when same": true, "qUnitOrientText": true, "qBlackLines": true,
               "qRotateTallBaText": true, "qAllCargoWhite": false,
               "shareViewerHost": "share.vuzi.example"},
    "Summary": {"qSpaceLossReport": true},
    "Dpp": {"njdMax": 6, "kSteps": 3, "qLkNSecondAttempt": true, "qLzMinPin": true, "beamWidth": 12,
            "djSegCap": 20, "qDjk7TailParallel": false},
    "GapMark": {"xGap": 11, "zGap": 12},
    "GapFill": {"xGap": 13, "zGap": 14, "qBackdoorRow": true},
    "Clearance": {"xClearance": 15, "zClearance": 16}
})";

// Builds the record a load of kEveryKey must produce under account 1, member by member in the same
// order as the text, so that one equality check covers every key. Keys whose JSON name differs
// from the member, such as "fontSize in 2d illustration", land on the renamed member here
// (fontSize2d).
Settings everyKeyRecord() {
    Settings s;
    s.q_l_XL = true;
    s.l_XL = 1800;
    s.q_ebgen_activated = true;
    s.q_hmin_btop = false;
    s.hmin_btop = 1000;
    s.q_wantbase_activated = true;
    s.q_ebgen_by_height = true;
    s.q_ebgen_forklift_base_then_upper = true;
    s.hmin_upper_stack = 1400;
    s.q_wantbase_use_eq = false;
    s.wantbase_gap_max = 250;
    s.qN3 = true;
    s.qSideAvoid = false;
    s.qTransitionSectionCheck = false;
    s.qTransitionSectionReverseFallback = true;
    s.qTransitionThreeLevel = false;
    s.railway.bogieSpacing.value = 9000;
    s.railway.trackGauge.value = 1520;
    s.anb.nulColDx.value = 20.5f;
    s.anb.ncpColDx.value = 30.0f;
    s.anb.artColDx.value = 70.25f;
    s.shipmentReq.netVolRate.value = 0.5f;
    s.shipmentReq.groWtRate.value = 0.75f;
    s.shipmentReq.otdRate.value = 0.25f;
    s.shipmentReq.cpRcvAutoSelect.value = false;
    // setComputeMode also sets the recipe-cache switch to match, so "direct" leaves
    // qUseRecipeCache off, as a load of the same text does.
    s.t.setComputeMode(kComputeDirect);
    s.dataMgmt.qAllowMasterdataFileWrites.value = false;
    UiSettings& ui = s.ui;
    // UI starts from the account's defaults because a load gives the section its account's
    // uiSwitches array, which no key sets; every keyed UI member is then overwritten below, so
    // only the unkeyed fields keep the account values.
    ui = UiSettings::accountDefaults();
    ui.qHideArtOfNoOrder.value = false;
    ui.qHideArtOfNoInventory.value = true;
    ui.qFOms.value = false;
    ui.qAnbPage.value = false;
    ui.qFmx3d.value = true;
    ui.qReplayLog.value = false;
    ui.qReplayLogShots.value = false;
    ui.qUseInches.value = true;
    ui.qReplayTmpFolderSizeWarning.value = false;
    ui.replayTmpFolderWarningSizeGB.value = 5;
    ui.qReplayTmpFreeSpaceWarning.value = false;
    ui.replayTmpFreeSpaceWarningGB.value = 6;
    ui.qCleanHistoryLogsOnExit.value = false;
    ui.tmpAutoCleanRetentionDays.value = 9;
    ui.qConfirmHistoryLogCleanupOnExit.value = false;
    ui.qFirstSaveAutoDefaultPath.value = true;
    ui.qFk4AnbHoverExpandArtCol.value = true;
    ui.qFk4AnbHoverShowArtDetail.value = false;
    ui.qFk4AnbBrief.value = true;
    ui.qAutoColor.value = true;
    ZxtEmfSettings& z = s.zxtEmf;
    z.qFullPage.value = true;
    z.qOrderLoaded.value = true;
    z.qEmf3d.value = false;
    z.qShareQr.value = true;
    z.qrSizeMm.value = 40;
    z.fontSize2d.value = 20;
    z.zStopFontSize.value = 25;
    z.zStopSideMargin.value = 300;
    z.consolidateUnitText.value = true;
    z.qUnitOrientText.value = true;
    z.qBlackLines.value = true;
    z.qRotateTallBaText.value = true;
    z.qAllCargoWhite.value = false;
    z.shareViewerHost.value = u"share.vuzi.example";
    s.summary.qSpaceLossReport.value = true;
    s.dpp.njdMax.value = 6;
    s.dpp.kSteps.value = 3;
    s.dpp.qLkNSecondAttempt.value = true;
    s.dpp.qLzMinPin.value = true;
    s.dpp.beamWidth.value = 12;
    s.dpp.djSegCap.value = 20;
    s.dpp.qDjk7TailParallel.value = false;
    s.gapMark.xGap.value = 11;
    s.gapMark.zGap.value = 12;
    s.gapFill.xGap.value = 13;
    s.gapFill.zGap.value = 14;
    s.gapFill.qBackdoorRow.value = true;
    s.clearance.xClearance.value = 15;
    s.clearance.zClearance.value = 16;
    return s;
}

// A record built with its default constructor carries the declared defaults only; the
// account-dependent values, such as uiSwitches, appear only after a load or accountDefaults().
TEST_F(SettingsTest, FreshRecordHoldsTheDeclaredDefaults) {
    const Settings s;
    EXPECT_EQ(s.spaceFillMode, 0);
    EXPECT_EQ(s.spaceFillDepth, 1);
    EXPECT_FALSE(s.spaceFillDepthPinned);
    EXPECT_EQ(s.etobSearchParam, 5);
    EXPECT_EQ(s.epGenSpace, (Xzy{2650, 5000, 3200}));
    EXPECT_EQ(s.epGenSpaceLimit, 9000);
    EXPECT_EQ(s.wantbaseMaxCands, 5);
    EXPECT_FALSE(s.qEpStackVariant || s.qEpGenExtraPass);
    EXPECT_TRUE(s.dataMgmt.qAllowMasterdataFileWrites.value);
    EXPECT_EQ(s.t.computeMode, kComputeCache);
    EXPECT_TRUE(s.t.qUseRecipeCache.value);
    EXPECT_EQ(s.dpp.beamWidth.value, 10);
    EXPECT_EQ(s.railway.trackGauge.value, 1435);
    EXPECT_EQ(s.dpp.njdMax.value, 4);
    EXPECT_TRUE(s.qSideAvoid && s.qTransitionSectionCheck);
    EXPECT_FALSE(s.qTransitionSectionReverseFallback || s.qN3 || s.q_l_XL || s.q_ebgen_activated);
    // All eleven switches are zero here, while a load under account 1 gives {1, 1, 0, 0, 0, 0, 0,
    // 0, 1, 1, 0}; the difference shows that construction applies no account defaults.
    EXPECT_EQ(s.ui.uiSwitches, (std::array<uint8_t, 11>{}));
    EXPECT_FALSE(s.gapMark.enabled || s.gapFill.enabled || s.clearance.enabled || s.dpp.lknOracle);
    // Compared as float to float, so the stored 0.658f must equal the literal exactly, not within
    // a tolerance.
    EXPECT_EQ(s.shipmentReq.netVolRate.value, 0.658f);
    // Four items carry English labels; the only older keys are those of the
    // recipe-cache switch.
    EXPECT_EQ(s.ui.replayTmpFolderWarningSizeGB.label, u"tmp folder size warning");
    EXPECT_EQ(s.ui.replayTmpFreeSpaceWarningGB.label, u"tmp disk free-space warning");
    EXPECT_EQ(s.ui.tmpAutoCleanRetentionDays.label, u"tmp auto-clean retention days");
    EXPECT_EQ(s.ui.qConfirmHistoryLogCleanupOnExit.label, u"confirm history-log cleanup on exit");
    // Labels are compared as exact wide texts, mixed scripts included.
    EXPECT_EQ(s.dpp.beamWidth.label, u"L2k beam宽");
    EXPECT_EQ(s.t.qUseRecipeCache.aliases,
              (std::vector<std::string>{"qUseTraceCache", "qUseTTraceCache", "qUseTRecipeCache", "qtr"}));
}

// Each section's own default constructor must give the same state as the section inside a
// default-constructed Settings, so a section reset alone cannot drift from a whole-record reset.
TEST_F(SettingsTest, SectionBuiltAloneEqualsTheSameSectionInARecord) {
    const Settings s;
    EXPECT_TRUE(RailwaySettings() == s.railway);
    EXPECT_TRUE(AnbSettings() == s.anb);
    EXPECT_TRUE(ShipmentReqSettings() == s.shipmentReq);
    EXPECT_TRUE(TSettings() == s.t);
    EXPECT_TRUE(DataMgmtSettings() == s.dataMgmt);
    EXPECT_TRUE(UiSettings() == s.ui);
    EXPECT_TRUE(ZxtEmfSettings() == s.zxtEmf);
    EXPECT_TRUE(SummarySettings() == s.summary);
    EXPECT_TRUE(DppSettings() == s.dpp);
    EXPECT_TRUE(GapMarkSettings() == s.gapMark);
    EXPECT_TRUE(GapFillSettings() == s.gapFill);
    EXPECT_TRUE(ClearanceSettings() == s.clearance);
}

// One keyed item of a section as the tests compare it: the value type is
// 'b' bool, '1' int8, '2' int16, '4' int32, 'u' a 32-bit number the file
// holds unsigned, 'f' float, 't' text (its value compared as 0 here; the
// default text is empty).
struct ItemRow {
    // The JSON name of the section, taken from S::kJsonName.
    std::string section;
    // One of the codes listed above, computed by typeCode from the item's template arguments.
    char type;
    std::string key;
    WStr label;
    // Every type is widened to double so one table can hold them all; a float default such as
    // 0.658f widens exactly as the table's literal does, so the comparison is exact.
    double value;
};

// A text item reports only whether it is empty: 0.0 for the empty default, 1.0 otherwise.
template <typename T, bool kUnsigned>
double numericValue(const SettingItem<T, kUnsigned>& item) {
    if constexpr (std::is_same_v<T, WStr>) {
        return item.value.empty() ? 0.0 : 1.0;
    } else {
        return static_cast<double>(item.value);
    }
}

// Chosen at compile time from the item's template arguments; each if constexpr returns on a match,
// and any type not listed falls to the final line, where the unsigned flag decides between 'u' and
// '4'.
template <typename T, bool kUnsigned>
char typeCode(const SettingItem<T, kUnsigned>&) {
    if constexpr (std::is_same_v<T, bool>) return 'b';
    if constexpr (std::is_same_v<T, int8_t>) return '1';
    if constexpr (std::is_same_v<T, int16_t>) return '2';
    if constexpr (std::is_same_v<T, float>) return 'f';
    if constexpr (std::is_same_v<T, WStr>) return 't';
    return kUnsigned ? 'u' : '4';
}

// The twelve sections of a record, in layout order.
template <class F>
void eachSection(const Settings& s, F&& f) {
    // The order here sets the order of rows in EveryItemHasItsKeyTypeLabelAndDefault; moving a
    // section means reordering that table too.
    f(s.railway);
    f(s.anb);
    f(s.shipmentReq);
    f(s.t);
    f(s.dataMgmt);
    f(s.ui);
    f(s.zxtEmf);
    f(s.summary);
    f(s.dpp);
    f(s.gapMark);
    f(s.gapFill);
    f(s.clearance);
}

// Appends one ItemRow per item of the section's items() tuple, unpacked by std::apply.
template <class S>
void appendItems(const S& section, std::vector<ItemRow>& rows) {
    // The comma fold evaluates left to right, so rows are pushed in tuple order; the table in the
    // next test depends on that order.
    std::apply(
        [&](const auto&... item) {
            (rows.push_back({S::kJsonName, typeCode(item), item.key, item.label, numericValue(item)}),
             ...);
        },
        section.items());
}

// Walks every keyed item of a default record and checks it against the table row by row. Adding,
// removing or reordering an item in any section, or changing its key, label, type or default, must
// be mirrored here.
TEST_F(SettingsTest, EveryItemHasItsKeyTypeLabelAndDefault) {
    const ItemRow want[] = {
        {"Railway", '2', "bogieSpacing", u"转向架间距", 10920},
        {"Railway", '2', "trackGauge", u"轨距", 1435},
        {"Anb", 'f', "nulColDx", u"托数栏宽度", 22.0f},
        {"Anb", 'f', "ncpColDx", u"件数栏宽度", 36.0f},
        {"Anb", 'f', "artColDx", u"货名栏宽度", 60.0f},
        {"ShipmentReq", 'f', "netVolRate", u"达标净体积率", 0.658f},
        {"ShipmentReq", 'f', "groWtRate", u"达标毛重率", 0.96f},
        {"ShipmentReq", 'f', "otdRate", u"达标准时率", 0.87f},
        {"ShipmentReq", 'b', "cpRcvAutoSelect", u"CP柜自动优选收货点", 1},
        {"T", 'b', "qUseRecipeCache", u"使用T配方缓存", 1},
        {"DataMgmt", 'b', "qAllowMasterdataFileWrites", u"允许软件写入主数据文件", 1},
        {"UI", 'b', "qHideArtOfNoOrder", u"隐藏无订单货号", 1},
        {"UI", 'b', "qHideArtOfNoInventory", u"隐藏无库存货号", 0},
        {"UI", 'b', "qFOms", u"显示订单页", 1},
        {"UI", 'b', "qAnbPage", u"显示货数板页", 1},
        {"UI", 'b', "qFmx3d", u"FMX 3D渲染", 0},
        {"UI", 'b', "qReplayLog", u"记录重放日志", 1},
        {"UI", 'b', "qReplayLogShots", u"记录重放截图", 1},
        {"UI", 'b', "qUseInches", u"显示和输入使用英寸", 0},
        {"UI", 'b', "qReplayTmpFolderSizeWarning", u"日志文件夹容量提醒", 1},
        {"UI", '4', "replayTmpFolderWarningSizeGB", u"tmp folder size warning", 2},
        {"UI", 'b', "qReplayTmpFreeSpaceWarning", u"可用硬盘容量提醒", 1},
        {"UI", '4', "replayTmpFreeSpaceWarningGB", u"tmp disk free-space warning", 2},
        {"UI", 'b', "qCleanHistoryLogsOnExit", u"退出时清除历史日志", 1},
        {"UI", '4', "tmpAutoCleanRetentionDays", u"tmp auto-clean retention days", 3},
        {"UI", 'b', "qConfirmHistoryLogCleanupOnExit", u"confirm history-log cleanup on exit", 1},
        {"UI", 'b', "qFirstSaveAutoDefaultPath", u"首次保存直接写入输出文件夹", 0},
        {"UI", 'b', "qFk4AnbHoverExpandArtCol", u"货数板悬停展开货名栏", 0},
        {"UI", 'b', "qFk4AnbHoverShowArtDetail", u"货数板悬停显示货号详情", 1},
        {"UI", 'b', "qFk4AnbBrief", u"新建页货数板精简", 0},
        {"UI", 'b', "qAutoColor", u"自动配色", 0},
        {"ZxtEmf", 'b', "qFullPage", u"生成整页装箱图", 0},
        {"ZxtEmf", 'b', "qOrderLoaded", u"保存已装箱订单表", 0},
        {"ZxtEmf", 'b', "qEmf3d", u"保存3D装箱图步骤", 1},
        {"ZxtEmf", 'b', "qShareQr", u"装箱图二维码", 0},
        {"ZxtEmf", '4', "qrSizeMm", u"二维码尺寸(毫米)", 35},
        {"ZxtEmf", 'u', "fontSize in 2d illustration", u"2D图字体大小", 24},
        {"ZxtEmf", 'u', "zStopFontSize", u"柜长刻度最大字体", 30},
        {"ZxtEmf", '2', "zStopSideMargin", u"柜长刻度侧留白", 400},
        {"ZxtEmf", 'b', "consolidate unit text when same", u"合并托标记", 0},
        {"ZxtEmf", 'b', "qUnitOrientText", u"托朝向用文字（横/纵）", 0},
        {"ZxtEmf", 'b', "qBlackLines", u"全部黑线", 0},
        {"ZxtEmf", 'b', "qRotateTallBaText", u"允许文字旋转90°", 0},
        {"ZxtEmf", 'b', "qAllCargoWhite", u"货物全白（黑白打印）", 1},
        {"ZxtEmf", 't', "shareViewerHost", u"三维图分享地址", 0},
        {"Summary", 'b', "qSpaceLossReport", u"显示空间损失统计", 0},
        {"Dpp", 'u', "njdMax", u"单L2k处理jd数", 4},
        {"Dpp", 'u', "kSteps", u"地面前沿段数", 2},
        {"Dpp", 'b', "qLkNSecondAttempt", u"地面前沿二次尝试", 0},
        {"Dpp", 'b', "qLzMinPin", u"保留最短前沿", 0},
        {"Dpp", '1', "beamWidth", u"L2k beam宽", 10},
        {"Dpp", 'u', "djSegCap", u"DJ分段变列数上限", 10},
        {"Dpp", 'b', "qDjk7TailParallel", u"并行计算（关闭为顺序计算）", 1},
        {"GapMark", '2', "xGap", u"横向标记缝隙宽", 0},
        {"GapMark", '2', "zGap", u"纵向标记缝隙宽", 0},
        {"GapFill", '2', "xGap", u"横向加充气袋的空隙宽", 0},
        {"GapFill", '2', "zGap", u"纵向加蜂窝块的空隙宽", 0},
        {"GapFill", 'b', "qBackdoorRow", u"封门托靠门", 0},
        {"Clearance", '2', "xClearance", u"横向间隙", 0},
        {"Clearance", '2', "zClearance", u"纵向间隙", 0},
    };
    // Default-constructed, so the values are the declared defaults; account defaults, for example
    // 95 for artColDx under account 8, do not appear.
    const Settings s;
    std::vector<ItemRow> got;
    eachSection(s, [&](const auto& section) { appendItems(section, got); });
    // ASSERT rather than EXPECT, so the indexed loop below never reads past either array when an
    // item has been added or removed.
    ASSERT_EQ(got.size(), std::size(want));
    for (size_t i = 0; i < got.size(); ++i) {
        // Names the row in each failure message, so a mismatch deep in the table is easy to
        // locate.
        SCOPED_TRACE(want[i].section + " " + want[i].key);
        EXPECT_EQ(got[i].section, want[i].section);
        EXPECT_EQ(got[i].type, want[i].type);
        EXPECT_EQ(got[i].key, want[i].key);
        // The wide labels are compared with == and reported only as true or false.
        EXPECT_TRUE(got[i].label == want[i].label);
        EXPECT_EQ(got[i].value, want[i].value);
    }
    // The recipe-cache switch is the only item with older keys.
    size_t withOlderKeys = 0;
    // Counts the items whose aliases list is not empty; the fold adds 0 or 1 per item.
    eachSection(s, [&](const auto& section) {
        std::apply([&](const auto&... item) { ((withOlderKeys += item.aliases.empty() ? 0 : 1), ...); },
                   section.items());
    });
    EXPECT_EQ(withOlderKeys, 1u);
}

// Checks that copying a Settings copies every field, including the key strings inside items, and
// that assigning back, even to itself, restores equality with the starting state.
TEST_F(SettingsTest, CopiesAreDeepAndRestoreEveryField) {
    // The folder "none/" holds no file, so this gives the account-defaulted state that a missing
    // file loads.
    theSettings.load(dir() + u"none/");
    const Settings start = theSettings;
    Settings copy = theSettings;
    theSettings.qN3 = true;
    theSettings.spaceFillDepth = 3;
    theSettings.ui.uiSwitches[6] = 1;
    theSettings.gapFill.enabled = true;
    theSettings.zxtEmf.qBlackLines.value = true;
    // Changing the key string of the original must leave the copy's key untouched; this fails if
    // items share their strings between copies.
    theSettings.t.qUseRecipeCache.key = "changed";
    EXPECT_EQ(copy.t.qUseRecipeCache.key, "qUseRecipeCache");
    theSettings = copy;
    EXPECT_TRUE(theSettings == start);
    // Self-assignment must keep the record equal to start, not clear or corrupt it.
    theSettings = theSettings;
    EXPECT_TRUE(theSettings == start);
}

// Every key of kEveryKey is set to a non-default value, so a key that is skipped or misread leaves
// a default and breaks the equality.
TEST_F(SettingsTest, LoadsEveryKey) {
    loadText(kEveryKey);
    EXPECT_TRUE(theSettings == everyKeyRecord());
    // Two keys whose JSON names differ from their member names, checked directly so that a failure
    // names them.
    EXPECT_EQ(theSettings.zxtEmf.fontSize2d.value, 20);
    EXPECT_EQ(theSettings.ui.tmpAutoCleanRetentionDays.value, 9);
}

// Every text in the list must load exactly as a missing file does: an empty object, a top-level
// value that is not an object, an object followed by other text, a prefixed object, or an object
// whose only members have names the loader does not know.
TEST_F(SettingsTest, MissingEmptyObjectAndNullFilesLoadTheDefaults) {
    theSettings.load(dir() + u"none/");
    const Settings missing = theSettings;
    for (const char* text : {"{}", "null", "[1, 2]", "42", "\"text\"", "{} trailing text", "\xEF\xBB\xBF{}",
                             // Members of other names are passed over, whatever they hold.
                             R"({"unknown": "x", "Extra": [1], "Railway": {"gauge": "wide"}, "T": {"mode": 2}})"}) {
        // Reset and then disturbed before each load, so any equality below must come from the load
        // itself.
        theSettings = Settings();
        theSettings.qN3 = true;  // nothing carries over from an earlier state
        loadText(text);
        EXPECT_TRUE(theSettings == missing) << text;
    }
    EXPECT_TRUE(missing.qTransitionSectionCheck && missing.qSideAvoid);
    EXPECT_FALSE(missing.qTransitionSectionReverseFallback || missing.qN3 || missing.q_l_XL ||
                 missing.q_ebgen_activated);
    EXPECT_EQ(missing.dpp.njdMax.value, 4);
    EXPECT_EQ(missing.railway.trackGauge.value, 1435);
    // The account 1 switch array that a load applies; it differs from the all-zero array of a
    // fresh record.
    EXPECT_EQ(missing.ui.uiSwitches, (std::array<uint8_t, 11>{1, 1, 0, 0, 0, 0, 0, 0, 1, 1, 0}));
}

// Only the first JSON value is read: qN3 is true from the first object, and the second object,
// which sets it false, is ignored along with the trailing "###".
TEST_F(SettingsTest, ByteOrderMarkAndTrailingTextAreAccepted) {
    loadText("\xEF\xBB\xBF{\"qN3\": true, \"Railway\": {\"trackGauge\": 1000}} {\"qN3\": false} ###");
    EXPECT_TRUE(theSettings.qN3);
    EXPECT_EQ(theSettings.railway.trackGauge.value, 1000);
}

// Keys missing from the file keep their declared defaults: qSideAvoid stays true and hmin_btop
// stays 1220 while the three listed keys are read.
TEST_F(SettingsTest, AbsentKeysKeepTheirDefaults) {
    loadText(R"({"qTransitionSectionCheck": true, "qTransitionSectionReverseFallback": true, "qN3": true})");
    EXPECT_TRUE(theSettings.qTransitionSectionCheck);
    EXPECT_TRUE(theSettings.qTransitionSectionReverseFallback);
    EXPECT_TRUE(theSettings.qN3);
    EXPECT_TRUE(theSettings.qSideAvoid);
    EXPECT_EQ(theSettings.hmin_btop, 1220);
}

// Each older key of the recipe-cache switch, read alone, turns the switch off and with it selects
// direct mode.
TEST_F(SettingsTest, OlderKeysAreReadWhenTheCurrentKeyIsAbsent) {
    for (const char* older : {"qUseTraceCache", "qUseTTraceCache", "qUseTRecipeCache", "qtr"}) {
        loadText(std::string(R"({"T": {")") + older + R"(": false}})");
        EXPECT_TRUE(theSettings.t.isDirectMode()) << older;
        EXPECT_FALSE(theSettings.t.qUseRecipeCache.value) << older;
    }
    // With both present, the current key qUseRecipeCache wins over the older qtr.
    loadText(R"({"T": {"qtr": false, "qUseRecipeCache": true}})");
    EXPECT_TRUE(theSettings.t.isCacheMode());
    loadText(R"({"T": {"qUseTraceCache": true, "qtr": false}})");
    EXPECT_TRUE(theSettings.t.isCacheMode());  // the first older key in list order
}

// Table of how the T section's compute mode is derived. Texts are case-sensitive, so "Cache" falls
// to direct; numbers are taken only as integers, so 2 is auto but 2.0, true and the out-of-range 7
// are direct; "computeMode" wins over "tComputeMode", and a key that is present but null still
// gives direct. Without any mode key but with a T object, the switch decides; without a T object
// the account's own default mode applies: cache for account 1, auto for account 2.
TEST_F(SettingsTest, ComputeModeOfTheTSection) {
    struct Case {
        int32_t account;
        const char* text;
        int32_t mode;
    };
    const Case cases[] = {
        {1, R"({"T": {"computeMode": "auto"}})", kComputeAuto},
        {1, R"({"T": {"computeMode": "Cache"}})", kComputeDirect},
        {1, R"({"T": {"computeMode": 2}})", kComputeAuto},
        {1, R"({"T": {"computeMode": 2.0}})", kComputeDirect},
        {1, R"({"T": {"computeMode": true}})", kComputeDirect},
        {1, R"({"T": {"computeMode": 7}})", kComputeDirect},
        {1, R"({"T": {"tComputeMode": "cache"}})", kComputeCache},
        {1, R"({"T": {"computeMode": "direct", "tComputeMode": "auto"}})", kComputeDirect},
        // The older key, read only without "computeMode", by the same rules.
        {2, R"({"T": {"tComputeMode": "cache"}})", kComputeCache},  // G7: not its default
        {2, R"({"T": {"tComputeMode": 1}})", kComputeCache},
        {1, R"({"T": {"tComputeMode": "auto"}})", kComputeAuto},
        {1, R"({"T": {"tComputeMode": 2}})", kComputeAuto},
        {1, R"({"T": {"tComputeMode": "direct"}})", kComputeDirect},
        {2, R"({"T": {"tComputeMode": "Cache"}})", kComputeDirect},
        {2, R"({"T": {"tComputeMode": 1.0}})", kComputeDirect},
        {1, R"({"T": {"tComputeMode": null}})", kComputeDirect},  // present: no fallback to the switch
        {1, R"({"T": {"tComputeMode": "auto", "computeMode": "cache"}})", kComputeCache},
        {2, R"({"T": {"computeMode": "Cache", "tComputeMode": "cache"}})", kComputeDirect},
        {2, R"({"T": {"computeMode": null, "tComputeMode": "cache"}})", kComputeDirect},
        // The older key wins over the recipe-cache switch and its older keys.
        {1, R"({"T": {"tComputeMode": "direct", "qUseRecipeCache": true}})", kComputeDirect},
        {2, R"({"T": {"tComputeMode": "cache", "qtr": false}})", kComputeCache},
        {1, R"({"T": {"tComputeMode": "auto", "qUseRecipeCache": false}})", kComputeAuto},
        {1, R"({"T": {"qUseRecipeCache": false}})", kComputeDirect},
        {1, R"({"T": {}})", kComputeCache},
        {2, R"({"T": {}})", kComputeDirect},  // G7: its reset recipe-cache switch is off
        {2, R"({})", kComputeAuto},
        {1, R"({})", kComputeCache},
        {2, R"({"T": 5})", kComputeAuto},  // not an object: absent
    };
    for (const Case& c : cases) {
        // Set before each load, because both the reset switch and the default mode depend on the
        // account.
        useAccount(c.account);
        loadText(c.text);
        EXPECT_EQ(theSettings.t.computeMode, c.mode) << c.text << " account " << c.account;
        // After every load the switch agrees with the mode: on exactly when the mode is cache,
        // whatever the file said about the switch.
        EXPECT_EQ(theSettings.t.qUseRecipeCache.value, c.mode == kComputeCache) << c.text;
    }
}

// With a compute-mode key the recipe-cache switch is not read at all, so a
// switch of the wrong kind raises nothing.
TEST_F(SettingsTest, AComputeModeKeyLeavesTheSwitchUnread) {
    // Both texts give the switch a value that is not a bool, yet load without error because a mode
    // key is present.
    for (const char* text : {R"({"T": {"tComputeMode": "auto", "qUseRecipeCache": "yes"}})",
                             R"({"T": {"computeMode": "auto", "qtr": 1}})"}) {
        EXPECT_NO_THROW(loadText(text)) << text;
        EXPECT_TRUE(theSettings.t.isAutoMode()) << text;
    }
    // Without a mode key the switch is read, and a value of the wrong kind raises the JSON
    // library's type_error.
    EXPECT_THROW(loadText(R"({"T": {"qUseRecipeCache": "yes"}})"), nlohmann::json::type_error);
}

// A mode read from the older key is saved under the current one.
TEST_F(SettingsTest, TheOlderComputeModeKeyIsSavedAsTheCurrentOne) {
    loadText(R"({"T": {"tComputeMode": "auto"}})");
    ASSERT_TRUE(theSettings.t.isAutoMode());
    // saveChanged writes only what differs from the defaults; here the T object must hold just
    // computeMode, not the older key it was read from.
    ASSERT_TRUE(theSettings.saveChanged(dir()));
    const nlohmann::json saved = nlohmann::json::parse(savedText());
    EXPECT_EQ(saved.at("T"), (nlohmann::json{{"computeMode", "auto"}}));
    // A full save must likewise write computeMode and drop tComputeMode.
    ASSERT_TRUE(theSettings.save(dir()));
    const nlohmann::json whole = nlohmann::json::parse(savedText());
    EXPECT_EQ(whole.at("T").at("computeMode"), "auto");
    EXPECT_FALSE(whole.at("T").contains("tComputeMode"));
}

// Under account 2, uiSwitches[8] follows the loaded compute mode, while under account 1 it stays 1
// whatever the mode.
TEST_F(SettingsTest, G7UiSwitchFollowsTheComputeMode) {
    useAccount(2);
    loadText(R"({})");
    // No T object, so account 2's default mode, auto, applies and the switch is 1.
    EXPECT_EQ(theSettings.ui.uiSwitches[8], 1);  // auto
    loadText(R"({"T": {"computeMode": "cache"}})");
    EXPECT_EQ(theSettings.ui.uiSwitches[8], 0);
    useAccount(1);
    loadText(R"({"T": {"computeMode": "auto"}})");
    EXPECT_EQ(theSettings.ui.uiSwitches[8], 1);  // H7: from the account alone
}

// Numbers are converted to each item's type: fractions are truncated toward zero, bools give 0 or
// 1, and values too wide are cut to the item's width. For example 70000 in a 16-bit item is 70000
// - 65536 = 4464, 2^32 + 1 in a 32-bit item is 1, and 65537 in l_XL gives 1.
TEST_F(SettingsTest, NumbersConvertByTheirItemsRules) {
    loadText(R"({
        "GapMark": {"xGap": 12.9, "zGap": true},
        "Railway": {"bogieSpacing": 70000, "trackGauge": -12.7},
        "Anb": {"nulColDx": 1, "ncpColDx": false},
        "ZxtEmf": {"qrSizeMm": 4294967297, "zStopFontSize": -1},
        "UI": {"tmpAutoCleanRetentionDays": 5.99},
        "l_XL": 65537, "hmin_btop": 2.5
    })");
    EXPECT_EQ(theSettings.gapMark.xGap.value, 12);
    EXPECT_EQ(theSettings.gapMark.zGap.value, 1);
    EXPECT_EQ(theSettings.railway.bogieSpacing.value, 4464);  // low 16 bits
    // -12.7 is truncated toward zero, to -12.
    EXPECT_EQ(theSettings.railway.trackGauge.value, -12);
    EXPECT_EQ(theSettings.anb.nulColDx.value, 1.0f);
    EXPECT_EQ(theSettings.anb.ncpColDx.value, 0.0f);
    EXPECT_EQ(theSettings.zxtEmf.qrSizeMm.value, 1);  // low 32 bits
    // -1 in an item the file holds unsigned reads as 4294967295; the cast compares the stored
    // bits.
    EXPECT_EQ(static_cast<uint32_t>(theSettings.zxtEmf.zStopFontSize.value), 4294967295u);
    EXPECT_EQ(theSettings.ui.tmpAutoCleanRetentionDays.value, 5);
    EXPECT_EQ(theSettings.l_XL, 1);
    EXPECT_EQ(theSettings.hmin_btop, 2);
}

// Texts that are not valid JSON, including an empty or all-blank file, raise parse_error, unlike a
// missing file, which loads defaults.
TEST_F(SettingsTest, MalformedFilesRaiseTheJsonLibrarysErrors) {
    for (const char* text : {"", "   ", "{\"qN3\": tru}", "not json", "{\"qN3\": true,}"}) {
        writeSettings(text);
        EXPECT_THROW(theSettings.load(dir()), nlohmann::json::parse_error) << text;
    }
    // The state after the failure: account header defaults, sections declared.
    useAccount(8);
    writeSettings("{");
    EXPECT_THROW(theSettings.load(dir()), nlohmann::json::parse_error);
    // Account 8's header default is already in place when the parse fails.
    EXPECT_TRUE(theSettings.qTransitionSectionReverseFallback);
    // 60 is the declared default; account 8's own artColDx is 95, which would appear only if the
    // Anb section had been reached.
    EXPECT_EQ(theSettings.anb.artColDx.value, 60.0f);
}

// A member of a known key whose JSON kind does not match the item raises type_error with id 302,
// and its message names both the expected and the actual kind.
TEST_F(SettingsTest, MembersOfTheWrongKindRaiseTypeErrors) {
    struct Case {
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {R"({"qN3": 1})", "type must be boolean, but is number"},
        {R"({"l_XL": "1900"})", "type must be number, but is string"},
        {R"({"GapMark": {"xGap": "12"}})", "type must be number, but is string"},
        {R"({"Anb": {"artColDx": null}})", "type must be number, but is null"},
        {R"({"UI": {"qFOms": [true]}})", "type must be boolean, but is array"},
        {R"({"Dpp": {"beamWidth": {}}})", "type must be number, but is object"},
        {R"({"T": {"qtr": 0}})", "type must be boolean, but is number"},
        {R"({"ZxtEmf": {"shareViewerHost": 7}})", "type must be string, but is number"},
    };
    for (const Case& c : cases) {
        writeSettings(c.text);
        try {
            theSettings.load(dir());
            // Reached only if load returned normally, which every case here must not do.
            ADD_FAILURE() << "no error for " << c.text;
        } catch (const nlohmann::json::type_error& e) {
            EXPECT_EQ(e.id, 302);
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

// Header keys are read in a fixed order: q_l_XL and l_XL come before qN3 and keep their file
// values; qSideAvoid after it keeps its default true, and Railway, read later, keeps 1435.
TEST_F(SettingsTest, KeysReadBeforeATypeErrorKeepTheirValues) {
    writeSettings(R"({"q_l_XL": true, "l_XL": 2000, "qN3": 3, "qSideAvoid": false, "Railway": {"trackGauge": 1}})");
    EXPECT_THROW(theSettings.load(dir()), nlohmann::json::type_error);
    EXPECT_TRUE(theSettings.q_l_XL);
    EXPECT_EQ(theSettings.l_XL, 2000);
    EXPECT_TRUE(theSettings.qSideAvoid);
    EXPECT_EQ(theSettings.railway.trackGauge.value, 1435);
}

// A type error inside a section stops the load there: sections read earlier keep their file
// values, and the failing section keeps its account defaults plus the members read before the bad
// one.
TEST_F(SettingsTest, SectionsReadBeforeATypeErrorKeepTheirValues) {
    useAccount(8);  // forp: Anb and UI have account defaults of their own
    writeSettings(R"({"Railway": {"trackGauge": 1000},
                      "Anb": {"nulColDx": 30, "ncpColDx": "wide", "artColDx": 70},
                      "UI": {"qFOms": false}})");
    EXPECT_THROW(theSettings.load(dir()), nlohmann::json::type_error);
    EXPECT_EQ(theSettings.railway.trackGauge.value, 1000);
    // The failing section holds its account defaults and what was read before the bad member.
    EXPECT_EQ(theSettings.anb.nulColDx.value, 30.0f);
    // The bad member "wide" leaves ncpColDx at its default of 36.
    EXPECT_EQ(theSettings.anb.ncpColDx.value, 36.0f);
    // artColDx comes after the bad member, so it keeps account 8's 95 and the file's 70 is never
    // read.
    EXPECT_EQ(theSettings.anb.artColDx.value, 95.0f);
    // Later sections were never read: declared defaults, no account switches.
    EXPECT_TRUE(theSettings.ui.qFOms.value);
    EXPECT_FALSE(theSettings.ui.qAutoColor.value);
    // UI was never reached, so account 8's switch array was never applied and every switch is
    // still zero.
    EXPECT_EQ(theSettings.ui.uiSwitches, (std::array<uint8_t, 11>{}));
    EXPECT_FALSE(theSettings.clearance.enabled);
}

// settingsFilePath turns backslashes into slashes and adds "setting.json" whether or not the
// folder ends in a separator; an empty folder gives the bare file name, which resolves against the
// working folder.
TEST_F(SettingsTest, TheFileIsFoundInTheFolderWhateverItsSeparators) {
    EXPECT_EQ(settingsFilePath(u""), std::filesystem::path("setting.json"));
    EXPECT_EQ(settingsFilePath(u"data\\quav\\"), std::filesystem::path("data/quav/setting.json"));
    EXPECT_EQ(settingsFilePath(u"data/quav"), std::filesystem::path("data/quav/setting.json"));
    EXPECT_EQ(settingsFilePath(u"data\\quav"), std::filesystem::path("data/quav/setting.json"));
    // An empty folder is the working folder.
    writeText(std::filesystem::current_path() / "setting.json", R"({"qN3": true})");
    // Reads the setting.json just written into the working folder, which the fixture's
    // WorkingFolderScope points at a folder of its own.
    theSettings.load(u"");
    EXPECT_TRUE(theSettings.qN3);
    // A folder named like the file is no file: it reads as a missing one.
    std::filesystem::create_directories(folder / "sub" / "setting.json");
    theSettings.load(dir() + u"sub\\");
    // The directory named setting.json loads as a missing file, so qN3 falls back from the true
    // loaded above to its default false.
    EXPECT_FALSE(theSettings.qN3);
}

// Account 8 defaults qTransitionSectionReverseFallback to true; a file key set to false wins, and
// the next load of an empty object brings the account default back.
TEST_F(SettingsTest, AnExplicitKeyWinsOverTheAccountDefault) {
    useAccount(8);  // forp
    loadText("{}");
    EXPECT_TRUE(theSettings.qTransitionSectionReverseFallback);
    loadText(R"({"qTransitionSectionReverseFallback": false})");
    EXPECT_FALSE(theSettings.qTransitionSectionReverseFallback);
    loadText("{}");  // nothing carries over from the earlier load
    EXPECT_TRUE(theSettings.qTransitionSectionReverseFallback);
}

TEST_F(SettingsTest, QuavDefaults) {
    useAccount(7);
    // No file in "none/", so every value below is account 7's default as applied by a load.
    theSettings.load(dir() + u"none/");
    const Settings& s = theSettings;
    EXPECT_EQ(s.l_XL, 1900);
    EXPECT_TRUE(s.q_ebgen_activated && s.q_wantbase_activated && s.q_ebgen_by_height && s.q_wantbase_use_eq &&
                s.q_ebgen_forklift_base_then_upper && s.q_hmin_btop);
    EXPECT_EQ(s.shipmentReq.netVolRate.value, 0.717f);
    EXPECT_TRUE(s.summary.qSpaceLossReport.value);
    EXPECT_TRUE(s.gapMark.enabled);
    EXPECT_EQ(s.gapMark.xGap.value, 90);
    EXPECT_EQ(s.gapMark.zGap.value, 50);
    EXPECT_TRUE(s.gapFill.enabled);
    EXPECT_EQ(s.gapFill.xGap.value, 40);
    EXPECT_EQ(s.gapFill.zGap.value, 10);
    EXPECT_FALSE(s.clearance.enabled);
    EXPECT_EQ(s.zxtEmf.fontSize2d.value, 23);
    EXPECT_EQ(s.zxtEmf.zStopFontSize.value, 18);
    EXPECT_EQ(s.zxtEmf.zStopSideMargin.value, 160);
    EXPECT_TRUE(s.zxtEmf.consolidateUnitText.value && s.zxtEmf.qUnitOrientText.value && s.zxtEmf.qBlackLines.value);
    EXPECT_FALSE(s.zxtEmf.qOrderLoaded.value);
    EXPECT_TRUE(s.ui.qFirstSaveAutoDefaultPath.value && s.ui.qFk4AnbHoverExpandArtCol.value && s.ui.qAutoColor.value);
    // Account 7's switch array, which differs from account 1's at indices 5, 6 and 8.
    EXPECT_EQ(s.ui.uiSwitches, (std::array<uint8_t, 11>{1, 1, 0, 0, 0, 1, 1, 0, 0, 1, 0}));
    // A file value still wins over the forced header value at load.
    loadText(R"({"l_XL": 2222, "GapFill": {"zGap": 3}})");
    // The file's 2222 replaced account 7's 1900 at load; GapFill's xGap, absent from the file,
    // kept the account's 40.
    EXPECT_EQ(theSettings.l_XL, 2222);
    EXPECT_EQ(theSettings.gapFill.zGap.value, 3);
    EXPECT_EQ(theSettings.gapFill.xGap.value, 40);
    // Applying the account overrides after the load forces l_XL back to the account's 1900, so
    // they take precedence over the file only when called again.
    theSettings.applyAccountOverrides();
    EXPECT_EQ(theSettings.l_XL, 1900);
}

// Per-account defaults of the sections, read through each section's accountDefaults() after
// useAccount switches the profile; the first table covers four values across nine accounts, and
// the checks below cover values only one account changes.
TEST_F(SettingsTest, AccountDefaultsOfTheSections) {
    struct Case {
        int32_t account;
        std::array<uint8_t, 11> uiSwitches;
        bool autoColor;
        int32_t fontSize2d;
        bool clearance;
    };
    const Case cases[] = {
        {1, {1, 1, 0, 0, 0, 0, 0, 0, 1, 1, 0}, false, 24, false},  // h7
        {2, {0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0}, false, 24, false},  // g7
        {3, {1, 1, 0, 0, 0, 0, 0, 0, 0, 1, 0}, false, 24, false},  // j7
        {4, {1, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0}, false, 24, false},  // teql
        {8, {1, 1, 1, 0, 0, 1, 1, 1, 0, 1, 0}, true, 24, true},    // forp
        {9, {1, 1, 0, 0, 0, 1, 1, 0, 0, 1, 0}, true, 30, false},   // benk
        {11, {1, 1, 0, 0, 0, 1, 1, 0, 0, 1, 0}, true, 39, false},  // gort
        {16, {1, 1, 0, 0, 0, 1, 1, 0, 0, 1, 1}, true, 24, false},  // dape
        {14, {1, 1, 0, 0, 0, 0, 1, 0, 0, 1, 0}, true, 24, false},  // hoba
    };
    for (const Case& c : cases) {
        useAccount(c.account);
        // accountDefaults() reads the current account profile, so useAccount must come first; this
        // is why each case switches accounts before its checks.
        EXPECT_EQ(UiSettings::accountDefaults().uiSwitches, c.uiSwitches) << "account " << c.account;
        EXPECT_EQ(UiSettings::accountDefaults().qAutoColor.value, c.autoColor) << "account " << c.account;
        EXPECT_EQ(ZxtEmfSettings::accountDefaults().fontSize2d.value, c.fontSize2d) << "account " << c.account;
        EXPECT_EQ(ClearanceSettings::accountDefaults().enabled, c.clearance) << "account " << c.account;
    }
    useAccount(8);
    EXPECT_EQ(ClearanceSettings::accountDefaults().xClearance.value, 20);
    EXPECT_EQ(AnbSettings::accountDefaults().artColDx.value, 95.0f);
    EXPECT_TRUE(UiSettings::accountDefaults().qFirstSaveAutoDefaultPath.value);
    useAccount(11);
    const ZxtEmfSettings gort = ZxtEmfSettings::accountDefaults();
    EXPECT_TRUE(gort.qOrderLoaded.value && gort.qFullPage.value && gort.consolidateUnitText.value &&
                gort.qRotateTallBaText.value);
    useAccount(2);
    // Account 2's T defaults are auto mode with the recipe-cache switch off, which is why an empty
    // T object under account 2 loads as direct.
    EXPECT_TRUE(TSettings::accountDefaults().isAutoMode());
    EXPECT_FALSE(TSettings::accountDefaults().qUseRecipeCache.value);
}

// readJson of a section overlays the given document onto the section's current values: members
// absent from the document keep what they held, such as bogieSpacing 5 and djSegCap 99, instead of
// returning to defaults.
TEST_F(SettingsTest, RailwayAndDppReadOverTheCurrentValues) {
    writeSettings(R"({"Railway": {"trackGauge": 1000}, "Dpp": {"kSteps": 3}})");
    theSettings.railway.bogieSpacing.value = 5;
    theSettings.dpp.djSegCap.value = 99;
    theSettings.railway.readJson(nlohmann::json::parse(R"({"Railway": {"trackGauge": 1000}})"));
    theSettings.dpp.readJson(nlohmann::json::parse(R"({"Dpp": {"kSteps": 3}})"));
    EXPECT_EQ(theSettings.railway.bogieSpacing.value, 5);
    EXPECT_EQ(theSettings.railway.trackGauge.value, 1000);
    EXPECT_EQ(theSettings.dpp.djSegCap.value, 99);
    EXPECT_EQ(theSettings.dpp.kSteps.value, 3);
}

// File values of njdMax and kSteps are clamped after reading: njdMax is capped at 7, and kSteps is
// kept in 2..3, so 1 becomes 2. Both are read unsigned, so -1 becomes 4294967295 and is capped to
// 7 and 3 respectively.
TEST_F(SettingsTest, DppClampsOfFileValues) {
    struct Case {
        const char* dpp;
        int32_t njdMax;
        int32_t kSteps;
        int8_t beamWidth;
    };
    const Case cases[] = {
        {R"({"njdMax": 12})", 7, 2, 10},
        {R"({"njdMax": -1})", 7, 2, 10},  // read as 4294967295
        {R"({"njdMax": 7, "kSteps": 3})", 7, 3, 10},
        {R"({"kSteps": 1})", 4, 2, 10},
        {R"({"kSteps": -1})", 4, 3, 10},  // unsigned: far above 3
        // The beam width is clamped to 1..16 on the number as written, before it
        // is narrowed to 8 bits: 256 and 260 do not wrap to 0 and 4, -200 does
        // not wrap to 56, and nothing below 1 reaches the search.
        {R"({"beamWidth": 300})", 4, 2, 16},
        {R"({"beamWidth": 256})", 4, 2, 16},
        {R"({"beamWidth": 260})", 4, 2, 16},
        {R"({"beamWidth": -200})", 4, 2, 1},
        {R"({"beamWidth": true})", 4, 2, 1},
        {R"({"beamWidth": 16})", 4, 2, 16},
        {R"({"beamWidth": 1})", 4, 2, 1},
        {R"({"beamWidth": 0})", 4, 2, 1},
        {R"({"beamWidth": -5})", 4, 2, 1},
        {R"({"beamWidth": 12.7})", 4, 2, 12},
    };
    for (const Case& c : cases) {
        // Each case wraps its Dpp object in a full file, so every load starts from defaults apart
        // from that object.
        loadText(std::string(R"({"Dpp": )") + c.dpp + "}");
        EXPECT_EQ(theSettings.dpp.njdMax.value, c.njdMax) << c.dpp;
        EXPECT_EQ(theSettings.dpp.kSteps.value, c.kSteps) << c.dpp;
        EXPECT_EQ(theSettings.dpp.beamWidth.value, c.beamWidth) << c.dpp;
    }
}

// The QX5_ variables are read at load and override the file's Dpp values, with the same clamps:
// kSteps stays in 2..3 and beamWidth in 1..16. A value that is not a number reads as 0, so "abc"
// gives kSteps 2 over the file's 3 and "x" turns tail parallel off; leading blanks and trailing
// text are tolerated, so "  3xyz" gives 3. An empty value counts as unset and leaves the file's
// value.
TEST_F(SettingsTest, DppEnvironmentOverridesAndClamps) {
    struct Case {
        const char* variable;
        const char* value;
        const char* dpp;  // the file's Dpp object
        int32_t kSteps;
        int8_t beamWidth;
        bool secondAttempt;
        bool oracle;
        bool tailParallel;
        bool lzMinPin;
    };
    const Case cases[] = {
        {"QX5_DPP_KSTEPS", "1", "{}", 2, 10, false, false, true, false},
        {"QX5_DPP_KSTEPS", "0", "{}", 2, 10, false, false, true, false},
        {"QX5_DPP_KSTEPS", "-5", "{}", 2, 10, false, false, true, false},
        {"QX5_DPP_KSTEPS", "abc", R"({"kSteps": 3})", 2, 10, false, false, true, false},
        {"QX5_DPP_KSTEPS", "9", "{}", 3, 10, false, false, true, false},
        {"QX5_DPP_KSTEPS", "  3xyz", "{}", 3, 10, false, false, true, false},
        {"QX5_DPP_KSTEPS", "", R"({"kSteps": 3})", 3, 10, false, false, true, false},  // empty: not set
        {"QX5_DPP_BEAM_WIDTH", "40", "{}", 2, 16, false, false, true, false},
        {"QX5_DPP_BEAM_WIDTH", "256", "{}", 2, 16, false, false, true, false},
        {"QX5_DPP_BEAM_WIDTH", "0", R"({"beamWidth": 12})", 2, 1, false, false, true, false},
        {"QX5_DPP_BEAM_WIDTH", "-3", "{}", 2, 1, false, false, true, false},
        {"QX5_DPP_BEAM_WIDTH", "7", R"({"beamWidth": 300})", 2, 7, false, false, true, false},
        {"QX5_LKN_SECOND_ATTEMPT", "1", "{}", 2, 10, true, false, true, false},
        {"QX5_LKN_SECOND_ATTEMPT", "0", R"({"qLkNSecondAttempt": true})", 2, 10, false, false, true, false},
        {"QX5_LKN_ORACLE", "0", "{}", 2, 10, false, false, true, false},
        {"QX5_LKN_ORACLE", "2", "{}", 2, 10, false, true, true, false},
        {"QX5_LKN_ORACLE", "", "{}", 2, 10, false, false, true, false},
        {"QX5_DPP_TAIL_PARALLEL", "0", "{}", 2, 10, false, false, false, false},
        {"QX5_DPP_TAIL_PARALLEL", "x", R"({"qDjk7TailParallel": true})", 2, 10, false, false, false, false},
        {"QX5_DPP_LZ_MIN_PIN", "5", "{}", 2, 10, false, false, true, true},
        {"QX5_DPP_LZ_MIN_PIN", "0", R"({"qLzMinPin": true})", 2, 10, false, false, true, false},
    };
    for (const Case& c : cases) {
        // A guard per case clears all six variables again, so a variable set in one case cannot
        // leak into the next.
        EnvGuard guard;
        guard.set(c.variable, c.value);
        // "{}" stands for a file without a Dpp object: the environment
        // applies all the same.
        const std::string dpp = c.dpp;
        const std::string text = dpp == "{}" ? "{}" : R"({"Dpp": )" + dpp + "}";
        loadText(text);
        const DppSettings& d = theSettings.dpp;
        const std::string where = std::string(c.variable) + "=" + c.value + " " + text;
        EXPECT_EQ(d.kSteps.value, c.kSteps) << where;
        EXPECT_EQ(d.beamWidth.value, c.beamWidth) << where;
        EXPECT_EQ(d.qLkNSecondAttempt.value, c.secondAttempt) << where;
        EXPECT_EQ(d.lknOracle, c.oracle) << where;
        EXPECT_EQ(d.qDjk7TailParallel.value, c.tailParallel) << where;
        EXPECT_EQ(d.qLzMinPin.value, c.lzMinPin) << where;
    }
}

// lknOracle has no file key; readJson sets it only from QX5_LKN_ORACLE, which the fixture has
// cleared, so even an empty document turns it off.
TEST_F(SettingsTest, OracleIsClearedWithoutItsVariable) {
    theSettings.dpp.lknOracle = true;
    theSettings.dpp.readJson(nlohmann::json());
    EXPECT_FALSE(theSettings.dpp.lknOracle);
}

TEST_F(SettingsTest, ComputeModeOperations) {
    TSettings t;
    // setComputeMode returns true only when it ends in cache mode, matching the recipe-cache
    // switch it sets; auto and direct both return false.
    EXPECT_FALSE(t.setComputeMode(kComputeAuto));
    EXPECT_TRUE(t.isAutoMode() && t.isNotCacheMode() && !t.isCacheMode() && !t.isDirectMode());
    EXPECT_TRUE(t.setComputeMode(kComputeCache));
    EXPECT_TRUE(t.qUseRecipeCache.value);
    EXPECT_FALSE(t.setComputeMode(kComputeDirect));
    EXPECT_TRUE(t.isDirectMode());
    EXPECT_STREQ(TSettings::computeModeText(0), "direct");
    EXPECT_STREQ(TSettings::computeModeText(1), "cache");
    EXPECT_STREQ(TSettings::computeModeText(2), "auto");
    // A value outside 0..2 is named "direct".
    EXPECT_STREQ(TSettings::computeModeText(-4), "direct");
    // An unsigned JSON number is accepted like a signed one, while null gives direct.
    EXPECT_EQ(parseComputeMode(nlohmann::json(2u)), kComputeAuto);
    EXPECT_EQ(parseComputeMode(nlohmann::json(nullptr)), kComputeDirect);
}

// Cache compute is forced for every box type in cache mode alone; the
// predicate reads the mode, not the recipe-cache switch, and by default the
// run's own settings.
TEST_F(SettingsTest, CacheComputeIsForcedInCacheModeOnly) {
    // Each case sets the mode first and then overrides the switch, so cases where mode and switch
    // disagree show that only the mode counts.
    struct Case {
        const char* name;
        int32_t mode;
        bool switchOn;  // qUseRecipeCache, set after the mode
        bool forced;
    };
    const Case cases[] = {
        {"direct", kComputeDirect, false, false},
        {"cache", kComputeCache, true, true},
        {"auto", kComputeAuto, false, false},
        {"auto with the switch left on", kComputeAuto, true, false},
        {"cache with the switch turned off", kComputeCache, false, true},
        {"an unknown mode 3", 3, false, false},
        {"an unknown mode -1", -1, true, false},
    };
    for (const Case& c : cases) {
        TSettings t;
        // setComputeMode also sets the switch; the next line then overrides it with the case's
        // value.
        t.setComputeMode(c.mode);
        t.qUseRecipeCache.value = c.switchOn;
        EXPECT_EQ(isTCacheMode(t), c.forced) << c.name;
        theSettings.t = t;
        // The call without arguments reads theSettings.t, which was just replaced, and must agree
        // with the explicit call.
        EXPECT_EQ(isTCacheMode(), c.forced) << c.name << ", read from the run's settings";
    }
}

TEST_F(SettingsTest, ShipmentTargets) {
    ShipmentReqSettings s;
    // Default net volume rate 0.658 gives this target; the account 7 target below differs by a
    // ratio of 0.717 to 0.658, matching its rate.
    EXPECT_EQ(s.targetNetVolume(), 50008002560);
    useAccount(7);
    s = ShipmentReqSettings::accountDefaults();
    EXPECT_EQ(s.targetNetVolume(), 54492000256);
    // The weight target is the given gross weight times groWtRate: 26000000 × 0.96 = 24960000, so
    // account 7 keeps the declared 0.96.
    const VolWt t = s.targets(26000000);
    EXPECT_EQ(t.volume, 54492000256);
    EXPECT_EQ(t.weight, 24960000);
}

// Products too large for the result type are clamped to its limits instead of wrapping: 1e30 as a
// volume rate gives the int64 maximum, and 1e10 × ±26000000 gives the int32 maximum or minimum.
TEST_F(SettingsTest, ShipmentTargetsOfOutlandishRatesStopAtTheEndsOfTheRange) {
    loadText(R"({"ShipmentReq": {"netVolRate": 1e30, "groWtRate": 1e10}})");
    EXPECT_EQ(theSettings.shipmentReq.targetNetVolume(), std::numeric_limits<int64_t>::max());
    EXPECT_EQ(theSettings.shipmentReq.targets(26000000).weight, std::numeric_limits<int32_t>::max());
    EXPECT_EQ(theSettings.shipmentReq.targets(-26000000).weight, std::numeric_limits<int32_t>::min());
    loadText(R"({"ShipmentReq": {"netVolRate": -1e300}})");  // the float is -infinity
    // A rate of -infinity gives the int64 minimum.
    EXPECT_EQ(theSettings.shipmentReq.targetNetVolume(), std::numeric_limits<int64_t>::min());
}

}  // namespace
