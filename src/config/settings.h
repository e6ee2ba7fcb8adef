#pragma once
// The process-wide settings record: a header of flat fields and twelve
// sections of keyed items, defaulted by the constructors, given the account's
// defaults and overwritten from the account's "setting.json" at boot.
#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "core/geometry.h"
#include "core/vol_wt.h"
#include "core/wstr.h"

struct D;  // a footprint type (solver/stacks/d_master.h)

// One keyed setting. The value type is fixed per item; key, label and older
// keys are set once by the section constructor. kUnsignedJson marks the
// 32-bit items that the file holds as unsigned numbers.
template <typename T, bool kUnsignedJson = false>
struct SettingItem {
    T value{};
    std::string key;
    WStr label;
    std::vector<std::string> aliases;  // older keys, tried after key in order

    SettingItem() = default;
    SettingItem(T v, std::string k, WStr l, std::vector<std::string> older = {})
        : value(v), key(std::move(k)), label(std::move(l)), aliases(std::move(older)) {}

    // Reads the item from a section object: its key, else its older keys in
    // order. A section that is not an object, or holds none of the keys,
    // leaves the value as it is. A member of a kind the item does not accept
    // raises the JSON library's type error.
    void read(const nlohmann::json& section);
    // The member of a section object that holds the item: its key, else its
    // first older key present; null when none is (or not an object).
    const nlohmann::json* find(const nlohmann::json& section) const;
    // The item's member as a 64-bit integer, not yet narrowed to the value
    // type (false when the section holds none of the keys).
    bool readWide(const nlohmann::json& section, int64_t& out) const;
    // target[key] = the value.
    void write(nlohmann::json& target) const;

    bool operator==(const SettingItem&) const = default;
};

using BoolItem = SettingItem<bool>;
using Int8Item = SettingItem<int8_t>;
using Int16Item = SettingItem<int16_t>;
using Int32Item = SettingItem<int32_t>;
using Count32Item = SettingItem<int32_t, true>;
using FloatItem = SettingItem<float>;
// A text setting: the file holds it as a JSON string (UTF-8); any other kind
// of member raises the JSON library's type error.
using TextItem = SettingItem<WStr>;

// Compute modes of the "T" section.
enum ComputeMode : int32_t { kComputeDirect = 0, kComputeCache = 1, kComputeAuto = 2 };

struct RailwaySettings {
    static constexpr const char* kJsonName = "Railway";
    Int16Item bogieSpacing{10920, "bogieSpacing", u"转向架间距"};
    Int16Item trackGauge{1435, "trackGauge", u"轨距"};

    static RailwaySettings accountDefaults();
    void readJson(const nlohmann::json& root);
    void writeJson(nlohmann::json& root) const;
    template <class Self>
    static auto tieItems(Self& s) {
        return std::tie(s.bogieSpacing, s.trackGauge);
    }
    auto items() { return tieItems(*this); }
    auto items() const { return tieItems(*this); }
    bool operator==(const RailwaySettings&) const = default;
};

struct AnbSettings {
    static constexpr const char* kJsonName = "Anb";
    FloatItem nulColDx{22.0f, "nulColDx", u"托数栏宽度"};
    FloatItem ncpColDx{36.0f, "ncpColDx", u"件数栏宽度"};
    FloatItem artColDx{60.0f, "artColDx", u"货名栏宽度"};

    static AnbSettings accountDefaults();
    void readJson(const nlohmann::json& root);
    void writeJson(nlohmann::json& root) const;
    template <class Self>
    static auto tieItems(Self& s) {
        return std::tie(s.nulColDx, s.ncpColDx, s.artColDx);
    }
    auto items() { return tieItems(*this); }
    auto items() const { return tieItems(*this); }
    bool operator==(const AnbSettings&) const = default;
};

struct ShipmentReqSettings {
    static constexpr const char* kJsonName = "ShipmentReq";
    FloatItem netVolRate{0.658f, "netVolRate", u"达标净体积率"};
    FloatItem groWtRate{0.96f, "groWtRate", u"达标毛重率"};
    FloatItem otdRate{0.87f, "otdRate", u"达标准时率"};
    BoolItem cpRcvAutoSelect{true, "cpRcvAutoSelect", u"CP柜自动优选收货点"};

    static ShipmentReqSettings accountDefaults();
    void readJson(const nlohmann::json& root);
    void writeJson(nlohmann::json& root) const;
    // netVolRate of a 76 m3 container, in mm3 (32-bit float product, truncated).
    int64_t targetNetVolume() const;
    // That volume, and maxWeight (grams) times groWtRate, truncated.
    VolWt targets(int32_t maxWeight) const;
    template <class Self>
    static auto tieItems(Self& s) {
        return std::tie(s.netVolRate, s.groWtRate, s.otdRate, s.cpRcvAutoSelect);
    }
    auto items() { return tieItems(*this); }
    auto items() const { return tieItems(*this); }
    bool operator==(const ShipmentReqSettings&) const = default;
};

struct TSettings {
    static constexpr const char* kJsonName = "T";
    // 0 direct, 1 cache, 2 auto; moves together with qUseRecipeCache. The
    // file holds it as text under "computeMode" (older key "tComputeMode").
    int32_t computeMode = kComputeCache;
    BoolItem qUseRecipeCache{
        true, "qUseRecipeCache", u"使用T配方缓存", {"qUseTraceCache", "qUseTTraceCache", "qUseTRecipeCache", "qtr"}};

    static TSettings accountDefaults();
    static const char* computeModeText(int32_t mode);
    void readJson(const nlohmann::json& root);
    void writeJson(nlohmann::json& root) const;
    // Stores the mode and sets qUseRecipeCache to (mode == cache); returns it.
    bool setComputeMode(int32_t mode);
    bool isAutoMode() const { return computeMode == kComputeAuto; }
    bool isCacheMode() const { return computeMode == kComputeCache; }
    bool isDirectMode() const { return computeMode == kComputeDirect; }
    bool isNotCacheMode() const { return computeMode != kComputeCache; }
    template <class Self>
    static auto tieItems(Self& s) {
        return std::tie(s.qUseRecipeCache);
    }
    auto items() { return tieItems(*this); }
    auto items() const { return tieItems(*this); }
    bool operator==(const TSettings&) const = default;
};

// The compute mode of a "computeMode" member: "cache" 1, "auto" 2, the
// integers 1 and 2 as themselves, everything else 0 (direct).
int32_t parseComputeMode(const nlohmann::json& value);

struct DataMgmtSettings {
    static constexpr const char* kJsonName = "DataMgmt";
    BoolItem qAllowMasterdataFileWrites{true, "qAllowMasterdataFileWrites", u"允许软件写入主数据文件"};

    static DataMgmtSettings accountDefaults();
    void readJson(const nlohmann::json& root);
    void writeJson(nlohmann::json& root) const;
    template <class Self>
    static auto tieItems(Self& s) {
        return std::tie(s.qAllowMasterdataFileWrites);
    }
    auto items() { return tieItems(*this); }
    auto items() const { return tieItems(*this); }
    bool operator==(const DataMgmtSettings&) const = default;
};

struct UiSettings {
    static constexpr const char* kJsonName = "UI";
    BoolItem qHideArtOfNoOrder{true, "qHideArtOfNoOrder", u"隐藏无订单货号"};
    BoolItem qHideArtOfNoInventory{false, "qHideArtOfNoInventory", u"隐藏无库存货号"};
    BoolItem qFOms{true, "qFOms", u"显示订单页"};
    BoolItem qAnbPage{true, "qAnbPage", u"显示货数板页"};
    BoolItem qFmx3d{false, "qFmx3d", u"FMX 3D渲染"};
    BoolItem qReplayLog{true, "qReplayLog", u"记录重放日志"};
    BoolItem qReplayLogShots{true, "qReplayLogShots", u"记录重放截图"};
    BoolItem qUseInches{false, "qUseInches", u"显示和输入使用英寸"};
    BoolItem qReplayTmpFolderSizeWarning{true, "qReplayTmpFolderSizeWarning", u"日志文件夹容量提醒"};
    Int32Item replayTmpFolderWarningSizeGB{2, "replayTmpFolderWarningSizeGB", u"tmp folder size warning"};
    BoolItem qReplayTmpFreeSpaceWarning{true, "qReplayTmpFreeSpaceWarning", u"可用硬盘容量提醒"};
    Int32Item replayTmpFreeSpaceWarningGB{2, "replayTmpFreeSpaceWarningGB", u"tmp disk free-space warning"};
    BoolItem qCleanHistoryLogsOnExit{true, "qCleanHistoryLogsOnExit", u"退出时清除历史日志"};
    Int32Item tmpAutoCleanRetentionDays{3, "tmpAutoCleanRetentionDays", u"tmp auto-clean retention days"};
    BoolItem qConfirmHistoryLogCleanupOnExit{true, "qConfirmHistoryLogCleanupOnExit",
                                             u"confirm history-log cleanup on exit"};
    BoolItem qFirstSaveAutoDefaultPath{false, "qFirstSaveAutoDefaultPath", u"首次保存直接写入输出文件夹"};
    BoolItem qFk4AnbHoverExpandArtCol{false, "qFk4AnbHoverExpandArtCol", u"货数板悬停展开货名栏"};
    BoolItem qFk4AnbHoverShowArtDetail{true, "qFk4AnbHoverShowArtDetail", u"货数板悬停显示货号详情"};
    BoolItem qFk4AnbBrief{false, "qFk4AnbBrief", u"新建页货数板精简"};
    BoolItem qAutoColor{false, "qAutoColor", u"自动配色"};
    // Per-account UI switches, set from the account when the section is read;
    // never in the file.
    std::array<uint8_t, 11> uiSwitches{};
    // The board's switches, set from the account and never in the file:
    // the search-first board (unit-load family) and the visible source
    // selector of the board (account forp). Both 0 in a new record.
    uint8_t qAnbSearchFirst = 0;
    uint8_t qAnbSourceSelector = 0;

    static UiSettings accountDefaults();
    void readJson(const nlohmann::json& root);
    void writeJson(nlohmann::json& root) const;
    template <class Self>
    static auto tieItems(Self& s) {
        return std::tie(s.qHideArtOfNoOrder, s.qHideArtOfNoInventory, s.qFOms, s.qAnbPage, s.qFmx3d, s.qReplayLog,
                        s.qReplayLogShots, s.qUseInches, s.qReplayTmpFolderSizeWarning, s.replayTmpFolderWarningSizeGB,
                        s.qReplayTmpFreeSpaceWarning, s.replayTmpFreeSpaceWarningGB, s.qCleanHistoryLogsOnExit,
                        s.tmpAutoCleanRetentionDays, s.qConfirmHistoryLogCleanupOnExit, s.qFirstSaveAutoDefaultPath,
                        s.qFk4AnbHoverExpandArtCol, s.qFk4AnbHoverShowArtDetail, s.qFk4AnbBrief, s.qAutoColor);
    }
    auto items() { return tieItems(*this); }
    auto items() const { return tieItems(*this); }
    bool operator==(const UiSettings&) const = default;
};

struct ZxtEmfSettings {
    static constexpr const char* kJsonName = "ZxtEmf";
    BoolItem qFullPage{false, "qFullPage", u"生成整页装箱图"};
    BoolItem qOrderLoaded{false, "qOrderLoaded", u"保存已装箱订单表"};
    BoolItem qEmf3d{true, "qEmf3d", u"保存3D装箱图步骤"};
    BoolItem qShareQr{false, "qShareQr", u"装箱图二维码"};
    Int32Item qrSizeMm{35, "qrSizeMm", u"二维码尺寸(毫米)"};
    Count32Item fontSize2d{24, "fontSize in 2d illustration", u"2D图字体大小"};
    Count32Item zStopFontSize{30, "zStopFontSize", u"柜长刻度最大字体"};
    Int16Item zStopSideMargin{400, "zStopSideMargin", u"柜长刻度侧留白"};
    BoolItem consolidateUnitText{false, "consolidate unit text when same", u"合并托标记"};
    BoolItem qUnitOrientText{false, "qUnitOrientText", u"托朝向用文字（横/纵）"};
    BoolItem qBlackLines{false, "qBlackLines", u"全部黑线"};
    BoolItem qRotateTallBaText{false, "qRotateTallBaText", u"允许文字旋转90°"};
    BoolItem qAllCargoWhite{true, "qAllCargoWhite", u"货物全白（黑白打印）"};
    // The host of the share viewer that the load-plan QR symbol points to
    // ("https://" + host + "/z#..."); empty: no viewer, so no QR is printed.
    TextItem shareViewerHost{WStr(), "shareViewerHost", u"三维图分享地址"};

    static ZxtEmfSettings accountDefaults();
    void readJson(const nlohmann::json& root);
    void writeJson(nlohmann::json& root) const;
    template <class Self>
    static auto tieItems(Self& s) {
        return std::tie(s.qFullPage, s.qOrderLoaded, s.qEmf3d, s.qShareQr, s.qrSizeMm, s.fontSize2d, s.zStopFontSize,
                        s.zStopSideMargin, s.consolidateUnitText, s.qUnitOrientText, s.qBlackLines, s.qRotateTallBaText,
                        s.qAllCargoWhite, s.shareViewerHost);
    }
    auto items() { return tieItems(*this); }
    auto items() const { return tieItems(*this); }
    bool operator==(const ZxtEmfSettings&) const = default;
};

struct SummarySettings {
    static constexpr const char* kJsonName = "Summary";
    BoolItem qSpaceLossReport{false, "qSpaceLossReport", u"显示空间损失统计"};

    static SummarySettings accountDefaults();
    void readJson(const nlohmann::json& root);
    void writeJson(nlohmann::json& root) const;
    template <class Self>
    static auto tieItems(Self& s) {
        return std::tie(s.qSpaceLossReport);
    }
    auto items() { return tieItems(*this); }
    auto items() const { return tieItems(*this); }
    bool operator==(const SummarySettings&) const = default;
};

struct DppSettings {
    static constexpr const char* kJsonName = "Dpp";
    Count32Item njdMax{4, "njdMax", u"单L2k处理jd数"};
    Count32Item kSteps{2, "kSteps", u"地面前沿段数"};
    BoolItem qLkNSecondAttempt{false, "qLkNSecondAttempt", u"地面前沿二次尝试"};
    // Set only from QX5_LKN_ORACLE when the section is read, and by tests.
    bool lknOracle = false;
    BoolItem qLzMinPin{false, "qLzMinPin", u"保留最短前沿"};
    Int8Item beamWidth{10, "beamWidth", u"L2k beam宽"};
    Count32Item djSegCap{10, "djSegCap", u"DJ分段变列数上限"};
    BoolItem qDjk7TailParallel{true, "qDjk7TailParallel", u"并行计算（关闭为顺序计算）"};

    static constexpr int kBeamWidthMin = 1;
    static constexpr int kBeamWidthMax = 16;

    static DppSettings accountDefaults();
    // Reads the items over the current values, then the QX5_ environment
    // overrides and the clamps.
    void readJson(const nlohmann::json& root);
    void writeJson(nlohmann::json& root) const;
    template <class Self>
    static auto tieItems(Self& s) {
        return std::tie(s.njdMax, s.kSteps, s.qLkNSecondAttempt, s.qLzMinPin, s.beamWidth, s.djSegCap,
                        s.qDjk7TailParallel);
    }
    auto items() { return tieItems(*this); }
    auto items() const { return tieItems(*this); }
    bool operator==(const DppSettings&) const = default;
};

struct GapMarkSettings {
    static constexpr const char* kJsonName = "GapMark";
    bool enabled = false;
    Int16Item xGap{0, "xGap", u"横向标记缝隙宽"};
    Int16Item zGap{0, "zGap", u"纵向标记缝隙宽"};

    static GapMarkSettings accountDefaults();
    void readJson(const nlohmann::json& root);
    void writeJson(nlohmann::json& root) const;
    template <class Self>
    static auto tieItems(Self& s) {
        return std::tie(s.xGap, s.zGap);
    }
    auto items() { return tieItems(*this); }
    auto items() const { return tieItems(*this); }
    bool operator==(const GapMarkSettings&) const = default;
};

struct GapFillSettings {
    static constexpr const char* kJsonName = "GapFill";
    // Gap filling with air bags and honeycomb blocks is on for this run.
    bool enabled = false;
    Int16Item xGap{0, "xGap", u"横向加充气袋的空隙宽"};
    Int16Item zGap{0, "zGap", u"纵向加蜂窝块的空隙宽"};
    BoolItem qBackdoorRow{false, "qBackdoorRow", u"封门托靠门"};

    static GapFillSettings accountDefaults();
    void readJson(const nlohmann::json& root);
    void writeJson(nlohmann::json& root) const;
    template <class Self>
    static auto tieItems(Self& s) {
        return std::tie(s.xGap, s.zGap, s.qBackdoorRow);
    }
    auto items() { return tieItems(*this); }
    auto items() const { return tieItems(*this); }
    bool operator==(const GapFillSettings&) const = default;
};

struct ClearanceSettings {
    static constexpr const char* kJsonName = "Clearance";
    bool enabled = false;
    Int16Item xClearance{0, "xClearance", u"横向间隙"};
    Int16Item zClearance{0, "zClearance", u"纵向间隙"};

    static ClearanceSettings accountDefaults();
    void readJson(const nlohmann::json& root);
    void writeJson(nlohmann::json& root) const;
    template <class Self>
    static auto tieItems(Self& s) {
        return std::tie(s.xClearance, s.zClearance);
    }
    auto items() { return tieItems(*this); }
    auto items() const { return tieItems(*this); }
    bool operator==(const ClearanceSettings&) const = default;
};

struct Settings {
    // Header. The fields commented "plain" are never in the file.
    uint8_t spaceFillMode = 0;          // plain: mode byte of space-fill keys
    uint8_t spaceFillDepth = 1;         // plain: search depth 0..3 of those keys
    bool spaceFillDepthPinned = false;  // plain: the G7 front leaves the depth alone
    bool qEpStackVariant = false;       // plain constant
    bool q_l_XL = false;
    int16_t l_XL = 1900;
    bool qN3 = false;
    bool qSideAvoid = true;
    bool qTransitionSectionCheck = true;
    bool qTransitionSectionReverseFallback = false;
    bool qTransitionThreeLevel = true;
    uint8_t etobSearchParam = 5;  // plain constant
    bool q_ebgen_activated = false;
    bool q_wantbase_activated = false;
    bool q_ebgen_by_height = false;
    bool qEpGenExtraPass = false;      // plain constant
    Xzy epGenSpace{2650, 5000, 3200};  // plain constants
    int32_t epGenSpaceLimit = 9000;    // plain constant
    int32_t wantbaseMaxCands = 5;      // plain constant
    bool q_wantbase_use_eq = true;
    int16_t wantbase_gap_max = 300;
    bool q_ebgen_forklift_base_then_upper = false;
    int16_t hmin_upper_stack = 1500;
    bool q_hmin_btop = true;
    int16_t hmin_btop = 1220;

    RailwaySettings railway;
    AnbSettings anb;
    ShipmentReqSettings shipmentReq;
    TSettings t;
    DataMgmtSettings dataMgmt;
    UiSettings ui;
    ZxtEmfSettings zxtEmf;
    SummarySettings summary;
    DppSettings dpp;
    GapMarkSettings gapMark;
    GapFillSettings gapFill;
    ClearanceSettings clearance;

    // Resets the record, applies the account's defaults and reads
    // "setting.json" of the folder. A missing file is no error; a file that
    // is not JSON, or a member of the wrong kind, raises the JSON library's
    // error.
    void load(const WStr& folder);
    // Writes the complete snapshot of the saved keys to "setting.json" of the
    // folder, replacing it atomically. False (and a debug-log line) when the
    // file could not be written; the old file is then kept.
    bool save(const WStr& folder) const;
    // Writes only what differs from the account's defaults ("null" when
    // nothing does), replacing the file atomically like save.
    bool saveChanged(const WStr& folder) const;

    // Forces the account's header values (forp, quav).
    void applyAccountOverrides();

    // Whether a unit whose base is long may only be placed broadwise. It
    // reads the footprint master, so it is defined beside it
    // (solver/stacks/settings_long_base.cpp).
    bool qLongBaseBroadwise(const D& unit, int16_t containerWidth) const;

    bool operator==(const Settings&) const = default;
};

extern Settings theSettings;

// Whether cache compute is forced for every box type: the T section (the
// run's own unless another is given) is in cache mode. Direct and auto mode
// leave each box type to its own path.
bool isTCacheMode(const TSettings& t = theSettings.t);

// Flat header keys of the file: present keys are converted and stored,
// absent ones (or a root that is not an object) leave the value alone.
void readFlatBool(const nlohmann::json& root, const char* key, bool& out);
void readFlatInt16(const nlohmann::json& root, const char* key, int16_t& out);

// The path of "setting.json" in a folder given as text ("\" or "/"); an
// empty folder means the current one.
std::filesystem::path settingsFilePath(const WStr& folder);
