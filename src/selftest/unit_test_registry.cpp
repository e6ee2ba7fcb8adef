/*
 * Lists every self-test the program can run, as one static table of blocks in run order. Each
 * block pairs a category name and a flag with its tests, given as display names and the functions
 * that run them. The flag is true on the blocks the comments call a group. The included headers
 * supply those functions. A category can recur in several blocks (Masterdata in four), so the run
 * order interleaves categories. The filter lowers a block's category and matches it against
 * kUnitTestCategoryKeys, so categories with no key, such as S8Edit or LoadPlanShare, are found
 * only by substring.
 */
#include "selftest/unit_test_registry.h"

#include "selftest/art_catalog_tests.h"
#include "selftest/art_runtime_key_tests.h"
#include "selftest/art_what_if_tests.h"
#include "selftest/auto_color_tests.h"
#include "selftest/add_article_tests.h"
#include "selftest/anb_board_tests.h"
#include "selftest/b_topology_add_tests.h"
#include "selftest/ba_tests.h"
#include "selftest/etob_tests.h"
#include "selftest/b_topology_tests.h"
#include "selftest/br_candidate_tests.h"
#include "selftest/floor_spec_tests.h"
#include "selftest/forp_legacy_shift_tests.h"
#include "selftest/compute_telemetry_tests.h"
#include "selftest/core_tests.h"
#include "selftest/cp_rcv_select_tests.h"
#include "selftest/ctr_load_edit_tests.h"
#include "selftest/ctr_master_tests.h"
#include "selftest/deck2d_tests.h"
#include "selftest/dpp_tests.h"
#include "selftest/etob_census_tests.h"
#include "selftest/excel_io_tests.h"
#include "selftest/g7_box_type_tests.h"
#include "selftest/g4_edit_hooked_tests.h"
#include "selftest/gap_fill_tests.h"
#include "selftest/j7_sku_tests.h"
#include "selftest/g7_regression_tests.h"
#include "selftest/geometry_tests.h"
#include "selftest/layer_click_tests.h"
#include "selftest/layer_edit_tests.h"
#include "selftest/lkn_algebra_tests.h"
#include "selftest/lkn_cook_tests.h"
#include "selftest/lkn_handoff_tests.h"
#include "selftest/lkn_mode_latch_tests.h"
#include "selftest/lkn_beam_tests.h"
#include "selftest/lkn_clearance_tests.h"
#include "selftest/lkn_extraction_tests.h"
#include "selftest/lkn_oracle_tests.h"
#include "selftest/lkn_route_tests.h"
#include "selftest/lkn_second_attempt_tests.h"
#include "selftest/lkn_seed_tests.h"
#include "selftest/lkn_section_end_tests.h"
#include "selftest/masterdata_boot_tests.h"
#include "selftest/masterdata_edition_tests.h"
#include "selftest/masterdata_legacy_tests.h"
#include "selftest/masterdata_save_tests.h"
#include "selftest/order_cut_tests.h"
#include "selftest/order_read_tests.h"
#include "selftest/order_worksheet_replacement_tests.h"
#include "selftest/j7_cook_tests.h"
#include "selftest/j7_file_tests.h"
#include "selftest/pallet_tests.h"
#include "selftest/planned_add_tests.h"
#include "selftest/quav_simple_stack_tests.h"
#include "selftest/rcv_master_tests.h"
#include "selftest/replay_ua_edit_self_tests.h"
#include "selftest/plan2d_tests.h"
#include "selftest/saved_art_open_tests.h"
#include "selftest/saved_art_version_tests.h"
#include "selftest/saved_order_open_choices_tests.h"
#include "selftest/saved_order_snapshot_tests.h"
#include "selftest/value_layer_tests.h"
#include "selftest/workbook_choice_tests.h"
#include "selftest/fill_material_tests.h"
#include "selftest/flatten_tests.h"
#include "selftest/g7_shipment_file_tests.h"
#include "selftest/h7_saved_ctr_tests.h"
#include "selftest/length_tests.h"
#include "selftest/low_level_tests.h"
#include "selftest/section_check_tests.h"
#include "selftest/section_guess_tests.h"
#include "selftest/section_model_edit_tests.h"
#include "selftest/share_tests.h"
#include "selftest/shipment_save_path_tests.h"
#include "selftest/shipment_save_tests.h"
#include "selftest/shipment_undo_tests.h"
#include "selftest/side_avoid_tests.h"
#include "selftest/sku_qty_import_tests.h"
#include "selftest/split_note_tests.h"
#include "selftest/tab_scope_tests.h"
#include "selftest/transition_fork_tests.h"
#include "selftest/transition_realise_tests.h"
#include "selftest/cook_lights_tests.h"
#include "selftest/share_load_tests.h"
#include "selftest/load_plan_sheet_tests.h"
#include "selftest/stack_regression_tests.h"
#include "selftest/viz3d_tests.h"
#include "selftest/ui_state_tests.h"
#include "selftest/unit_edit_tests.h"
#include "selftest/user_edit_tests.h"
#include "selftest/zxt_tests.h"
#include "selftest/section_identity_tests.h"
#include "selftest/input_trace_tests.h"
#include "selftest/g7_edited_carton_tests.h"
#include "selftest/lkn_order_fixture_tests.h"
#include "selftest/benk_door_frame_tests.h"
#include "selftest/ba_payload_tests.h"
#include "selftest/shipment_history_tests.h"
#include "selftest/synthetic_order_tests.h"
#include "selftest/masterdata_reapply_tests.h"
#include "selftest/replay_bundle_tests.h"
#include "selftest/replay_edit_self_tests.h"
#include "selftest/replay_recovery_tests.h"
#include "selftest/replay_run_self_tests.h"
#include "selftest/replay_fork_tests.h"
#include "selftest/vamo_shipment_v2_tests.h"
#include "selftest/order_load_warning_tests.h"
#include "selftest/section_model_extras_tests.h"
#include "selftest/section_model_reopen_tests.h"
#include "selftest/section_quantity_tests.h"
#include "selftest/transition_round_trip_tests.h"
#include "selftest/memory_pressure_tests.h"
#include "selftest/h7_what_if_cook_tests.h"
#include "selftest/history_log_cleanup_tests.h"

// Body for entries with nothing to check at run time, such as JJvhPacking and the four Rate
// entries. It returns at once without throwing, so the entry keeps its name and run position and a
// filter can still select it. Giving such an entry a real test only means swapping this name in
// its table row.
void unitTestNoRunTimeWork() {}

// Builds the table once, on the first call, as a function-local static, which C++ initialises
// exactly once even under concurrent first calls. The run-position ranges in the block comments
// are counts of entries from the top: Core holds 21 tests, so LowLevel starts at 22, and its 25
// tests end at 46. Adding, removing or moving any entry shifts the positions of every later block,
// so those comments must be recounted. With a filter set, names print as category, "/" and name,
// so SwitchOff prints as TransitionFork/SwitchOff.
const std::vector<UnitTestBlock>& unitTestRegistry() {
    // A null body: the test's subsystem is not built into the program yet.
    static const std::vector<UnitTestBlock> blocks = {
        // Core, run positions 1 to 21.
        {"Core", false, {
            {"Base32", testBase32},
            {"Serialize", testSerialize},
            {"AccountKeyParsing", testAccountKeyParsing},
            {"AccountOutputFlags", testAccountOutputFlags},
            {"SpcSpecAdapters", testSpcSpecAdapters},
            {"ReplayTmpWarningSettingsPersist", testReplayTmpWarningSettingsPersist},
            {"SettingsInitRestoresDeclaredDefaults", testSettingsInitRestoresDeclaredDefaults},
            {"HistoryLogCleanupPlanAndRetention", testHistoryLogCleanupPlanAndRetention},
            {"MemoryPressureLevelPolicy", testMemoryPressureLevelPolicy},
            {"MemoryPressureCleanupKeepsContainerStarts", testMemoryPressureCleanupKeepsContainerStarts},
            {"ComputeTelemetrySnapshotSummary", testComputeTelemetrySnapshotSummary},
            {"ShipmentFirstSavePolicyDefaults", testShipmentFirstSavePolicyDefaults},
            {"ZxtEmfDefaultsAndOverrides", testZxtEmfDefaultsAndOverrides},
            {"GapFillBackdoorRowDefaultsAndOverrides", testGapFillBackdoorRowDefaultsAndOverrides},
            {"ShipmentDefaultSavePathAvoidsExistingFiles", testShipmentDefaultSavePathAvoidsExistingFiles},
            {"ShipmentRememberedSavePathIsAbsolute", testShipmentRememberedSavePathIsAbsolute},
            {"ShipmentRecoveredCopyRequiresSaveAs", testShipmentRecoveredCopyRequiresSaveAs},
            {"DateTextWithWeekday", testDateTextWithWeekday},
            {"LongBaseUnitBroadwisePolicy", testLongBaseUnitBroadwisePolicy},
            {"JJvhPacking", unitTestNoRunTimeWork},
            {"ShipmentRuntimeTabId", testShipmentRuntimeTabId},
        }},
        // LowLevel, run positions 22 to 46.
        {"LowLevel", false, {
            {"QuantBasicInit", testQuantBasicInit},
            {"QuantToLAndToJ", testQuantToLAndToJ},
            {"QuantSnap", testQuantSnap},
            {"QuantIrregularStops", testQuantIrregularStops},
            {"XzyCountSaturates", unitTestNoRunTimeWork},
            {"VolWtEquality", testVolWtEquality},
            {"VolWtParetoMoreOrEqual", testVolWtParetoMoreOrEqual},
            {"VolWtParetoLessOrEqual", testVolWtParetoLessOrEqual},
            {"VolWtParetoMore", testVolWtParetoMore},
            {"VolWtArithmetic", testVolWtArithmetic},
            {"VolWtValid", testVolWtValid},
            {"RateConstructionAndFloat", unitTestNoRunTimeWork},
            {"RateComparison", unitTestNoRunTimeWork},
            {"RateMakeRate", unitTestNoRunTimeWork},
            {"RatePrecision", unitTestNoRunTimeWork},
            {"LRangeCoverPoint", testLRangeCoverPoint},
            {"LRangeCoverRange", testLRangeCoverRange},
            {"LRangeClash", testLRangeClash},
            {"LRangeGetMid", testLRangeGetMid},
            {"LRangeDistance", testLRangeDistance},
            {"LRangeOverlap", testLRangeOverlap},
            {"LRangeComparison", testLRangeComparison},
            {"MjnCoverReadsMissingAsZero", testMjnCoverReadsMissingAsZero},
            {"NcpStepToWholePallets", testNcpStepToWholePallets},
            {"FreeNotInMapErasesAbsentKeys", testFreeNotInMapErasesAbsentKeys},
        }},
        // Length, run positions 47 to 53.
        {"Length", false, {
            {"ExactLengthBoundaryConversions", testExactLengthBoundaryConversions},
            {"LengthBoundarySignedAndInvalidInput", testLengthBoundarySignedAndInvalidInput},
            {"StableInchLengthFormatting", testStableInchLengthFormatting},
            {"StableSignedCoordinateAndEndpointFormatting", testStableSignedCoordinateAndEndpointFormatting},
            {"LengthUnitMetadataAndSetting", testLengthUnitMetadataAndSetting},
            {"WorkbookLengthBoundary", testWorkbookLengthBoundary},
            {"ContainerLengthFieldClassifications", testContainerLengthFieldClassifications},
        }},
        // LoadPlanShare, run positions 54 to 70.
        {"LoadPlanShare", false, {
            {"HandVector", testShareHandVector},
            {"IndependentFixtures", testShareIndependentFixtures},
            {"RepeatMaskRawBits", testShareRepeatMaskRawBits},
            {"IBaRecovery", testShareIBaRecovery},
            {"ColourModes", testShareColourModes},
            {"DerivedWidths", testShareDerivedWidths},
            {"Rejections", testShareRejections},
            {"Determinism", testShareDeterminism},
            {"SingleEntryZeroWidth", testShareSingleEntryZeroWidth},
            {"SingleAndMechanicalYRepeat", testShareSingleAndMechanicalYRepeat},
            {"Utf8Labels", testShareUtf8Labels},
            {"DocFromCtrLoad", testShareDocFromCtrLoad},
            {"DocWidensSpace", testShareDocWidensSpace},
            {"DocMixedFill", testShareDocMixedFill},
            {"QrPngRaster", testShareQrPngRaster},
            {"QrPngCapacity", testShareQrPngCapacity},
            {"QrSaveSettingGate", testShareQrSaveSettingGate},
        }},
        // Replay, run positions 71 to 109 (a group).
        {"Replay", true, {
            {"ReplayBuildVersionMismatchIsDiagnostic", testReplayBuildVersionMismatchIsDiagnostic},
            {"ReplayLogReadableBeforeClose", testReplayLogReadableBeforeClose},
            {"ReplayLogWriteFailureMarksCaptureIncomplete", testReplayLogWriteFailureMarksCaptureIncomplete},
            {"BundleFolderOpenMarkerNaming", testBundleFolderOpenMarkerNaming},
            {"ZipLeftoverOpenBundles", testZipLeftoverOpenBundles},
            {"ZipLeftoverSkipsLiveLockedBundle", testZipLeftoverSkipsLiveLockedBundle},
            {"LogForkBundleSeedsPrefix", testLogForkBundleSeedsPrefix},
            {"LogForkBundleDropsDanglingSettings", testLogForkBundleDropsDanglingSettings},
            {"LogForkTransfersLiveLock", testLogForkTransfersLiveLock},
            {"LogArmForkConsumedOnFirstEdit", testLogArmForkConsumedOnFirstEdit},
            {"LoggerBundleCapturesEachDistinctSave", testLoggerBundleCapturesEachDistinctSave},
            {"ReplayBundleInputOverrideUsesCapturedInput", testReplayBundleInputOverrideUsesCapturedInput},
            {"ReplayOrderSheetNameMismatchFailsEarly", testReplayOrderSheetNameMismatchFailsEarly},
            {"ReplayRecoveryRunnerReplaysWithoutFingerprint", testReplayRecoveryRunnerReplaysWithoutFingerprint},
            {"ReplayRecoveryStopsBeforeCrashOp", testReplayRecoveryStopsBeforeCrashOp},
            {"ReplayRecoveryCandidatesFindOpenAndCrashedBundles", testReplayRecoveryCandidatesFindOpenAndCrashedBundles},
            {"ReplayRecoveryCandidatesSortAndLimit", testReplayRecoveryCandidatesSortAndLimit},
            {"ReplayRecoveryCompatibilityReportCurrentBundle", testReplayRecoveryCompatibilityReportCurrentBundle},
            {"ReplayBundleWritersInertAfterClose", testReplayBundleWritersInertAfterClose},
            {"ReplayRecoveryCompatibilityReportLooseLogDeveloperOnly", testReplayRecoveryCompatibilityReportLooseLogDeveloperOnly},
            {"ReplayRecoveryCompatibilityReportRejectsBadManifest", testReplayRecoveryCompatibilityReportRejectsBadManifest},
            {"ReplayBundleRejectsDualIntegerLengthLattice", testReplayBundleRejectsDualIntegerLengthLattice},
            {"LooseReplayLogRejectsDualIntegerLengthLattice", testLooseReplayLogRejectsDualIntegerLengthLattice},
            {"ReplayRecoveryCompatibilityReportMissingCapabilitiesUnsupported", testReplayRecoveryCompatibilityReportMissingCapabilitiesUnsupported},
            {"ReplayRecoveryCompatibilityReportOldBundleVersionUnsupported", testReplayRecoveryCompatibilityReportOldBundleVersionUnsupported},
            {"ReplayRecoveryCompatibilityReportCaptureIncompleteUnsupported", testReplayRecoveryCompatibilityReportCaptureIncompleteUnsupported},
            {"ReplayRecoveryCompatibilityReportShotIssueRecoverable", testReplayRecoveryCompatibilityReportShotIssueRecoverable},
            {"ReplayRecoveryCompatibilityReportRejectsMissingInput", testReplayRecoveryCompatibilityReportRejectsMissingInput},
            {"ReplayRecoveryCompatibilityReportRejectsNewerBundleVersion", testReplayRecoveryCompatibilityReportRejectsNewerBundleVersion},
            {"ReplayRecoveryCompatibilityReportRejectsAccountMismatch", testReplayRecoveryCompatibilityReportRejectsAccountMismatch},
            {"InputTraceLineFormat", testInputTraceLineFormat},
            {"InputTraceRecLines", testInputTraceRecLines},
            {"InputTraceComputeMarks", testInputTraceComputeMarks},
            {"InputTraceFollowsReplayLogSetting", testInputTraceFollowsReplayLogSetting},
            {"InputTraceClosedBeforePackaging", testInputTraceClosedBeforePackaging},
            {"InputTracePulseThinning", testInputTracePulseThinning},
            {"InputTraceMouseMoveWindow", testInputTraceMouseMoveWindow},
            {"InputTraceForkMark", testInputTraceForkMark},
            {"InputTraceStatesAcrossOpens", testInputTraceStatesAcrossOpens},
        }},
        // Viz3d, run positions 110 to 115.
        {"Viz3d", false, {
            {"DrawCommandFactories", testDrawCommandFactories},
            {"DrawCommandSpcStructure", testDrawCommandSpcStructure},
            {"CtrLoadViz3dDenseGroupIndices", testCtrLoadViz3dDenseGroupIndices},
            {"Viz3dLabelsCarryTheStopOnMultiStopLoads", testViz3dLabelsCarryTheStopOnMultiStopLoads},
            {"CtrLoad3dSpaceLossSimpleStack", testCtrLoad3dSpaceLossSimpleStack},
            {"CtrLoad3dSpaceLossBridgedGap", testCtrLoad3dSpaceLossBridgedGap},
        }},
        // S8Edit, run positions 116 to 145.
        {"S8Edit", false, {
            {"S8EditSplitMiddleCell", s8EditSplitMiddleCell},
            {"S8EditUnitMatchesSolverL36", s8EditUnitMatchesSolverL36},
            {"S8EditSplitAllOrientations", s8EditSplitAllOrientations},
            {"S8EditDropFloorBlockAndTwoBlocks", s8EditDropFloorBlockAndTwoBlocks},
            {"S8EditMoveRefusals", s8EditMoveRefusals},
            {"S8EditMoveOverflowRefused", s8EditMoveOverflowRefused},
            {"S8EditRotate90AndAllowed", s8EditRotate90AndAllowed},
            {"S8EditTipKeepsCounts", s8EditTipKeepsCounts},
            {"S8EditDeleteAndSupportWarning", s8EditDeleteAndSupportWarning},
            {"S8EditFingerprintStable", s8EditFingerprintStable},
            {"S8EditJsonRoundTripAndErrors", s8EditJsonRoundTripAndErrors},
            {"S8EditGrowAddRemoveAndRefusals", s8EditGrowAddRemoveAndRefusals},
            {"S8EditAddTriesOrientations", s8EditAddTriesOrientations},
            {"S8EditPvsFloorCornersAndDoorEnd", s8EditPvsFloorCornersAndDoorEnd},
            {"S8EditPvsBesideBlockAndOnTop", s8EditPvsBesideBlockAndOnTop},
            {"S8EditPvsStackedSideIsNotAPv", s8EditPvsStackedSideIsNotAPv},
            {"S8EditPvsEdgePointAndSliver", s8EditPvsEdgePointAndSliver},
            {"S8EditPvRowCountsOpeningsAndUpright", s8EditPvRowCountsOpeningsAndUpright},
            {"S8EditPvRowCountsBlockedAndBeforeMerge", s8EditPvRowCountsBlockedAndBeforeMerge},
            {"S8EditPvRowCountsSupportedAndWarning", s8EditPvRowCountsSupportedAndWarning},
            {"S8EditAddAlignedByOpening", s8EditAddAlignedByOpening},
            {"S8EditMergeAfterAddGrowMove", s8EditMergeAfterAddGrowMove},
            {"S8EditMergeAfterRotateTip", s8EditMergeAfterRotateTip},
            {"S8EditCapabilitiesOrientations", s8EditCapabilitiesOrientations},
            {"S8EditRotatePartialRangeKeepsCounts", s8EditRotatePartialRangeKeepsCounts},
            {"S8EditCapabilitiesFaceRows", s8EditCapabilitiesFaceRows},
            {"S8EditCapabilitiesRangeAndMerge", s8EditCapabilitiesRangeAndMerge},
            {"S8EditCapabilitiesRefusedTargets", s8EditCapabilitiesRefusedTargets},
            {"S8EditCapabilitiesStepLimitAndRepair", s8EditCapabilitiesStepLimitAndRepair},
            {"S8EditCapabilitiesJsonAndServe", s8EditCapabilitiesJsonAndServe},
        }},
        // S8EditFill, run positions 146 to 156.
        {"S8EditFill", false, {
            {"S8EditFillFixedPrefixAndComplete", s8EditFillFixedPrefixAndComplete},
            {"S8EditFillTopAcrossSupportSeams", s8EditFillTopAcrossSupportSeams},
            {"S8EditFillDoesNotBridgeSupportHole", s8EditFillDoesNotBridgeSupportHole},
            {"S8EditFillWarningRepairAndUnsafeChain", s8EditFillWarningRepairAndUnsafeChain},
            {"S8EditFillAdditionLimitAndUpright", s8EditFillAdditionLimitAndUpright},
            {"S8EditFillMixedOrientationLimits", s8EditFillMixedOrientationLimits},
            {"S8EditFillInvalidOriginalRefused", s8EditFillInvalidOriginalRefused},
            {"S8EditFillSelectedTypeAndSolverState", s8EditFillSelectedTypeAndSolverState},
            {"S8EditFillFragmentedFloor", s8EditFillFragmentedFloor},
            {"S8EditFillJsonContract", s8EditFillJsonContract},
            {"S8EditFillServeParity", s8EditFillServeParity},
        }},
        // AutoColor, run positions 157 to 163.
        {"AutoColor", false, {
            {"AutoColorClassifier", testAutoColorClassifier},
            {"AutoColorVectors", testAutoColorVectors},
            {"AutoColorDerivations", testAutoColorDerivations},
            {"AutoColorMixerProperties", testAutoColorMixerProperties},
            {"AutoColorRenderSeam", testAutoColorRenderSeam},
            {"AutoColorStampGuards", testAutoColorStampGuards},
            {"AutoColorSettingsRoundTrip", testAutoColorSettingsRoundTrip},
        }},
        // Core, run positions 164 to 164.
        {"Core", false, {
            {"SIMD", testSimd},
        }},
        // Geometry, run positions 165 to 174.
        {"Geometry", false, {
            {"DppSingleRowExactPlacement", testDppSingleRowExactPlacement},
            {"CtrSpecSideObstacleGeometry", testCtrSpecSideObstacleGeometry},
            {"CtrSpecNoseDoorCountsFromDvs", testCtrSpecNoseDoorCountsFromDvs},
            {"CtrSpecNoseCountFlushRowMatchesPlacement", testCtrSpecNoseCountFlushRowMatchesPlacement},
            {"CtrSpecDoorFrameBehindLengthMargin", testCtrSpecDoorFrameBehindLengthMargin},
            {"CtrSpecHeightClassBoundaries", testCtrSpecHeightClassBoundaries},
            {"N3RemainderPreservesCapacity", testN3RemainderPreservesCapacity},
            {"L2kZeroLengthCanonicalization", testL2kZeroLengthCanonicalization},
            {"L2kBorderOperations", testL2kBorderOperations},
            {"Spc2sOffersBothOrders", testSpc2sOffersBothOrders},
        }},
        // SideAvoid, run positions 175 to 185.
        {"SideAvoid", false, {
            {"SideAvoidGeomDvsShifted", testSideAvoidGeomDvsShifted},
            {"SideAvoidSectionEnd", testSideAvoidSectionEnd},
            {"SideAvoidBShapeTopCornerGeometry", testSideAvoidBShapeTopCornerGeometry},
            {"SideAvoidBaHeightWarningUsesPlacedShape", testSideAvoidBaHeightWarningUsesPlacedShape},
            {"SideAvoidTopEqPlacedTowardCorner", testSideAvoidTopEqPlacedTowardCorner},
            {"SideAvoidTopUeE8PlacedTowardCorner", testSideAvoidTopUeE8PlacedTowardCorner},
            {"SideAvoidBShapeShiftFeasible", testSideAvoidBShapeShiftFeasible},
            {"SideAvoidFailedBPosMapsQokFailToFloorDv", testSideAvoidFailedBPosMapsQokFailToFloorDv},
            {"SideAvoidBShapePlanFromFailedB", testSideAvoidBShapePlanFromFailedB},
            {"SideAvoidBShapeFixFromFailedBr", testSideAvoidBShapeFixFromFailedBr},
            {"SkdShiftFeasibleFinalGeometry", testSkdShiftFeasibleFinalGeometry},
        }},
        // Dpp, run positions 186 to 215.
        {"Dpp", false, {
            {"Jjk7UpdatedBitAllocation", testJjk7UpdatedBitAllocation},
            {"CtrSpecMasterRejectsK7CapacityOverflow", testCtrSpecMasterRejectsK7CapacityOverflow},
            {"DncFloorPlanUsesLastK7CtrSpecSlot", testDncFloorPlanUsesLastK7CtrSpecSlot},
            {"DppRejectsTightTwoRowCase", testDppRejectsTightTwoRowCase},
            {"DppParallelSettingRoundTrip", testDppParallelSettingRoundTrip},
            {"DppFloorPlanClock", testDppFloorPlanClock},
            {"DppKStepsSettingRoundTrip", testDppKStepsSettingRoundTrip},
            {"DppMemoPeakAcrossReset", testDppMemoPeakAcrossReset},
            {"BeamLzMinPinKeepsShortestFrontier", testBeamLzMinPinKeepsShortestFrontier},
            {"DppLzMinPinSettingRoundTrip", testDppLzMinPinSettingRoundTrip},
            {"IsPermutatorStatelessPicks", testIsPermutatorStatelessPicks},
            {"IsPermutatorJumpSamples", testIsPermutatorJumpSamples},
            {"DppMemoReusesCookedResult", testDppMemoReusesCookedResult},
            {"U64PacksEightBitVectorValues", testU64PacksEightBitVectorValues},
            {"DppMultiTypeStableEquivalentLayout", testDppMultiTypeStableEquivalentLayout},
            {"DppPackedCountBacktrace", testDppPackedCountBacktrace},
            {"DppSubsetCacheMatchesDirectCook", testDppSubsetCacheMatchesDirectCook},
            {"DppEnumeratesSevenTypeSubsetMasks", testDppEnumeratesSevenTypeSubsetMasks},
            {"DppSegmentedFrontierMatchesDirectGeometry", testDppSegmentedFrontierMatchesDirectGeometry},
            {"Djk7TailFailurePropagatesAndPoolRecovers", testDjk7TailFailurePropagatesAndPoolRecovers},
            {"Djk7AreaCapRejectsCookedFrontier", testDjk7AreaCapRejectsCookedFrontier},
            {"Djk7RecooksAfterDppReset", testDjk7RecooksAfterDppReset},
            {"DppRejectsDoorWidthConstraint", testDppRejectsDoorWidthConstraint},
            {"DppNoseHeightCapacityRejectsTallPayload", testDppNoseHeightCapacityRejectsTallPayload},
            {"Spc2dOccAnchorField", testSpc2dOccAnchorField},
            {"Brute2dPerfectGrid", testBrute2dPerfectGrid},
            {"Brute2dPinwheelExact", testBrute2dPinwheelExact},
            {"Brute2dTeqlScaleDeck", testBrute2dTeqlScaleDeck},
            {"Brute2dCornerFirstOrder", testBrute2dCornerFirstOrder},
            {"Brute2dEnvelopeTieBreak", testBrute2dEnvelopeTieBreak},
        }},
        // LkN, run positions 216 to 255 (a group).
        {"LkN", true, {
            {"LkNEmbeddingRoundTrip", testLkNEmbeddingRoundTrip},
            {"LkNComparatorsDispatchAtK2", testLkNComparatorsDispatchAtK2},
            {"LkNNormalizeExhaustive", testLkNNormalizeExhaustive},
            {"LkNFoldFiveBands", testLkNFoldFiveBands},
            {"LkNFoldIsNotMonotone", testLkNFoldIsNotMonotone},
            {"LkNMirrorAndTies", testLkNMirrorAndTies},
            {"LkNAnchorsOrder", testLkNAnchorsOrder},
            {"LkNStepClearance", testLkNStepClearance},
            {"LkNStepTwoRowSequences", testLkNStepTwoRowSequences},
            {"LkNStepMonotone", testLkNStepMonotone},
            {"LkNStepFrame", testLkNStepFrame},
            {"LkNStepRejects", testLkNStepRejects},
            {"LkNN0RoutePinned", testLkNN0RoutePinned},
            {"LkNN0RouteMatrix", testLkNN0RouteMatrix},
            {"LkNAnchorsInsets", testLkNAnchorsInsets},
            {"LkNStepDoorRules", testLkNStepDoorRules},
            {"LkNStepAnnotations", testLkNStepAnnotations},
            {"LkNQualifyReachable", testLkNQualifyReachable},
            {"LkNQualifyDivergences", testLkNQualifyDivergences},
            {"LkNBeamCheckin", testLkNBeamCheckin},
            {"LkNModeLatch", testLkNModeLatch},
            {"LkNRestoredHandle", testLkNRestoredHandle},
            {"LkNParentAnchor", testLkNParentAnchor},
            {"LkNCookCounters", testLkNCookCounters},
            {"LkNNoseDoorPacking", testLkNNoseDoorPacking},
            {"LkNExtraction", testLkNExtraction},
            {"LkNOracle", testLkNOracle},
            {"LkNOracleOffAtK2", testLkNOracleOffAtK2},
            {"LkNSectionEnd", testLkNSectionEnd},
            {"LkNSeeds", testLkNSeeds},
            {"LkNN3Handoff", testLkNN3Handoff},
            {"LkNSeedStarts", testLkNSeedStarts},
            {"LkNClearanceCandidate", testLkNClearanceCandidate},
            {"LkNShiftedStart", testLkNShiftedStart},
            {"LkNCutRemainingNul", testLkNCutRemainingNul},
            {"LkNSecondAttemptSetting", testLkNSecondAttemptSetting},
            {"LkNSecondAttemptRule", unitTestNoRunTimeWork},
            {"LkNSecondAttemptKept", testLkNSecondAttemptKept},
            {"LkNSecondAttemptRejected", testLkNSecondAttemptRejected},
            {"LkNSecondAttemptBoard", testLkNSecondAttemptBoard},
        }},
        // J7, run positions 256 to 277.
        {"J7", false, {
            {"SkuMasterContracts", testSkuMasterContracts},
            {"J7PltLoadPlanSaveOpenRoundTrip", testJ7PltLoadPlanSaveOpenRoundTrip},
            {"J7PltLoadPlanRejectsRetiredLengthLattice", testJ7PltLoadPlanRejectsRetiredLengthLattice},
            {"J7MasterdataIgnoresShipmentBoxCount", testJ7MasterdataIgnoresShipmentBoxCount},
            {"J7SkuQtyImportAppendsMissingSku", testJ7SkuQtyImportAppendsMissingSku},
            {"J7CmMasterdataDimsCeilToMm", testJ7CmMasterdataDimsCeilToMm},
            {"EModelReadersRejectInvalidRowsAndZeroOmsOverrides", testEModelReadersRejectInvalidRowsAndZeroOmsOverrides},
            {"PltLayerSeqSameSkuPartialTop", testPltLayerSeqSameSkuPartialTop},
            {"PltLayerSeqSameSkuStopsAtHeightLimit", testPltLayerSeqSameSkuStopsAtHeightLimit},
            {"PltLoadPlanLayerSeqSameSkuSplitsPalletLoads", testPltLoadPlanLayerSeqSameSkuSplitsPalletLoads},
            {"PltLoadPlanLayerSeqsSplitsByWeightCap", testPltLoadPlanLayerSeqsSplitsByWeightCap},
            {"PltLoadPlanLayerSeqsConsolidatesSameT", testPltLoadPlanLayerSeqsConsolidatesSameT},
            {"PltLoadPlanLayerSeqsConsolidatesSameGeometryDifferentWeight", testPltLoadPlanLayerSeqsConsolidatesSameGeometryDifferentWeight},
            {"PltLoadPlanLayerSeqsMixesSameHeightFootprintsWithDpp", testPltLoadPlanLayerSeqsMixesSameHeightFootprintsWithDpp},
            {"PltLoadPlanLayerSeqsTeqlFourSkuHangRegression", testPltLoadPlanLayerSeqsTeqlFourSkuHangRegression},
            {"PltLoadPlanLayerSeqsTeqlReducedOilKeepsMixedLayer", testPltLoadPlanLayerSeqsTeqlReducedOilKeepsMixedLayer},
            {"PltLoadPlanLayerSeqsCombinesDifferentHeightFlatLayers", testPltLoadPlanLayerSeqsCombinesDifferentHeightFlatLayers},
            {"PltLoadPlanLayerSeqsBuildsMixedHeightTopLayer", testPltLoadPlanLayerSeqsBuildsMixedHeightTopLayer},
            {"PltLoadPlanLayerSeqsStacksThreeBoxFlatLayers", testPltLoadPlanLayerSeqsStacksThreeBoxFlatLayers},
            {"PltLoadPlanLayerSeqsRejectsSparseMultiBoxFlatLayer", testPltLoadPlanLayerSeqsRejectsSparseMultiBoxFlatLayer},
            {"PltLoadPlanLayerSeqsFillsTopLayerLoadsWithFlatBases", testPltLoadPlanLayerSeqsFillsTopLayerLoadsWithFlatBases},
            {"TeqlJ7LayerPlanUsesAnbQuantity", testTeqlJ7LayerPlanUsesAnbQuantity},
        }},
        // BModel, run positions 278 to 297.
        {"BModel", false, {
            {"NestedEqEpValueLayer", testNestedEqEpValueLayer},
            {"StackedUeYwtAbsoluteY0", testStackedUeYwtAbsoluteY0},
            {"WantBaseColumnsStayWithinBottomPalletLoad", testWantBaseColumnsStayWithinBottomPalletLoad},
            {"WantBaseE8BlocksStayWithinBottomPalletLoad", testWantBaseE8BlocksStayWithinBottomPalletLoad},
            {"ForkliftBaseThenUpperRequiresEqualNz", testForkliftBaseThenUpperRequiresEqualNz},
            {"BTopologyCookTopStack", testBTopologyCookTopStack},
            {"BTopologyDepthViolationFailsClosed", testBTopologyDepthViolationFailsClosed},
            {"BTopologySeedTopEqFromDoubleBase", testBTopologySeedTopEqFromDoubleBase},
            {"BTopologyWholeTopBranchFromSingleBase", testBTopologyWholeTopBranchFromSingleBase},
            {"BTopologyAddQueryMutationAgreement", testBTopologyAddQueryMutationAgreement},
            {"BTopologyPublicAddReachesStoredShapes", testBTopologyPublicAddReachesStoredShapes},
            {"EtoB1dTopSplitEqSeed", testEtoB1dTopSplitEqSeed},
            {"BhrCandidateWholeTopFillGolden", testBhrCandidateWholeTopFillGolden},
            {"BhrSlotScanMemoPreservesSelection", testBhrSlotScanMemoPreservesSelection},
            {"BhrCandidateSplitPairTopEqGolden", testBhrCandidateSplitPairTopEqGolden},
            {"BrQokFailReportsFirstHeightFailure", testBrQokFailReportsFirstHeightFailure},
            {"EtoBBQbrRefusesBrNotCoveringRequestedSlots", testEtoBBQbrRefusesBrNotCoveringRequestedSlots},
            {"EtoBBQbrDiagPoolProbe", testEtoBBQbrDiagPoolProbe},
            {"EtoBBQbrDiagBhrFill", testEtoBBQbrDiagBhrFill},
            {"EtoBBQbrDiagE8PostUse", testEtoBBQbrDiagE8PostUse},
        }},
        // EtoBCensus, run positions 298 to 299.
        {"EtoBCensus", false, {
            {"Disabled", testEtoBCensusDisabled},
            {"RequestsAndJson", testEtoBCensusRequestsAndJson},
        }},
        // TransitionFork, run positions 300 to 345 (a group).
        {"TransitionFork", true, {
            {"CandidatePredicateAtomicAndD6", testTransitionForkCandidatePredicateAtomicAndD6},
            {"BaseHeightOrderAndTieBreak", testTransitionForkBaseHeightOrderAndTieBreak},
            {"TopperVolumeOrderAndTieBreak", testTransitionForkTopperVolumeOrderAndTieBreak},
            {"SingleSectionYieldsNothing", testTransitionForkSingleSectionYieldsNothing},
            {"CapTelemetryAndDeterministicPrefix", testTransitionForkCapTelemetryAndDeterministicPrefix},
            {"ConsolidatesArticlesBySpecAndSection", testTransitionForkConsolidatesArticlesBySpecAndSection},
            {"EmptySideKeepsLaterBorder", testTransitionForkEmptySideKeepsLaterBorder},
            {"EvalTopperFootprintNotCoveredBeforeBuild", testTransitionForkEvalTopperFootprintNotCoveredBeforeBuild},
            {"EvalTopperTooHeavyBeforeBuild", testTransitionForkEvalTopperTooHeavyBeforeBuild},
            {"EvalTallerThanAnyCap", testTransitionForkEvalTallerThanAnyCap},
            {"EvalNoFloorSolution", testTransitionForkEvalNoFloorSolution},
            {"EvalPlaceholderWidened", testTransitionForkEvalPlaceholderWidened},
            {"EvalSlotOrientationNarrowed", testTransitionForkEvalSlotOrientationNarrowed},
            {"EvalOverHeightAtPosition", testTransitionForkEvalOverHeightAtPosition},
            {"EvalEmptyRemainder", testTransitionForkEvalEmptyRemainder},
            {"EvalComparisonTrio", testTransitionForkEvalComparisonTrio},
            {"EvalSerendipityPrefix", testTransitionForkEvalSerendipityPrefix},
            {"ObservationFields", testTransitionForkObservationFields},
            {"R2T1WinRealized", testTransitionForkR2T1WinRealized},
            {"R2T2SwitchOffKeepsBaseline", testTransitionForkR2T2SwitchOffKeepsBaseline},
            {"R2T3SeededFailureIsAtomic", testTransitionForkSeededFailureIsAtomic},
            {"R2T4DeterministicRealization", testTransitionForkR2T4DeterministicRealization},
            {"R2T5SharedSpecPicksFirstActualArticle", testTransitionForkR2T5SharedSpecPicksFirstActualArticle},
            {"R2T6SameArticleAtBothStops", testTransitionForkR2T6SameArticleAtBothStops},
            {"R2T7FirstEligibleSelectionPin", testTransitionForkR2T7FirstEligibleSelectionPin},
            {"R2T8BC1bStamps", testTransitionForkR2T8BC1bStamps},
            {"R4aT1SingleReceiverRoundTripEdits", testR4aT1SingleReceiverRoundTripEdits},
            {"R4aT2MultiReceiverRoundTripEdits", testR4aT2MultiReceiverRoundTripEdits},
            {"R4aT3SameArticleRoundTripEdits", testR4aT3SameArticleRoundTripEdits},
            {"SwitchOff", testTransitionForkSwitchOff},
            {"AccountIneligible", testTransitionForkAccountIneligible},
            {"NoBorder", testTransitionForkNoBorder},
            {"EnumeratedForVAMOAndH7", testTransitionForkEnumeratedForVamoAndH7},
            {"SelectableLoopWinner", testTransitionForkSelectableLoopWinner},
            {"SelectableLoopNoWinner", testTransitionForkSelectableLoopNoWinner},
            {"ReverseFallbackDefaults", testTransitionForkReverseFallbackDefaults},
            {"ReverseFallbackRealized", testTransitionForkReverseFallbackRealized},
            {"ReverseFallbackOffKeepsNormal", testTransitionForkReverseFallbackOffKeepsNormal},
            {"ForwardWinnerSuppressesReverse", testTransitionForkForwardWinnerSuppressesReverse},
            {"ForwardWinnerSuppressesReverseOnlyAtItsBorder", testTransitionForkForwardWinnerSuppressesReverseOnlyAtItsBorder},
            {"DeepWholeDifferentSpecsRealized", testTransitionForkDeepWholeDifferentSpecsRealized},
            {"DeepPreferredOverShorterTwoLevel", testTransitionForkDeepPreferredOverShorterTwoLevel},
            {"ThreeLevelOffKeepsTwoLevelOnly", testTransitionForkThreeLevelOffKeepsTwoLevelOnly},
            {"DeepHalfDifferentSpecsRealized", testTransitionForkDeepHalfDifferentSpecsRealized},
            {"DeepHalfSameArticleKeepsUpperWhole", testTransitionForkDeepHalfSameArticleKeepsUpperWhole},
            {"CurrentMixedBaLightsAndAdd", testTransitionForkCurrentMixedBaLightsAndAdd},
        }},
        // SideAvoid, run positions 346 to 356.
        {"SideAvoid", false, {
            {"SideAvoidFixDirectQbrProbe", testSideAvoidFixDirectQbrProbe},
            {"SideAvoidProducerBeforePlus1", testSideAvoidProducerBeforePlus1},
            {"SideAvoidProducerCombinedShapeShiftBeforePlus1", testSideAvoidProducerCombinedShapeShiftBeforePlus1},
            {"SideAvoidProducerTopUeShapeBeforePlus1", testSideAvoidProducerTopUeShapeBeforePlus1},
            {"SideAvoidProducerZShiftChainBeforePlus1", testSideAvoidProducerZShiftChainBeforePlus1},
            {"SideAvoidAdjustedBoundaryFeedsNextSection", testSideAvoidAdjustedBoundaryFeedsNextSection},
            {"SideAvoidProducerTwoNoseZShiftBeforePlus1", testSideAvoidProducerTwoNoseZShiftBeforePlus1},
            {"SideAvoidStoredFixAppliedInEjk7Realization", testSideAvoidStoredFixAppliedInEjk7Realization},
            {"SideAvoidCombinedShapeAndShiftRealization", testSideAvoidCombinedShapeAndShiftRealization},
            {"SideAvoidStatsCounters", testSideAvoidStatsCounters},
            {"SideAvoidRealLoadMoreMasterdataCases", testSideAvoidRealLoadMoreMasterdataCases},
        }},
        // BModel, run positions 357 to 391 (a group).
        {"BModel", true, {
            {"BhrFlattenBottomUpSeedsBasesBeforeStacking", testBhrFlattenBottomUpSeedsBasesBeforeStacking},
            {"BhrFlattenBottomUpRejectsOverHeightNoseBase", testBhrFlattenBottomUpRejectsOverHeightNoseBase},
            {"BhrFlattenBottomUpSplitUsesBaseBeforeTallStack", testBhrFlattenBottomUpSplitUsesBaseBeforeTallStack},
            {"BTopologyTopStackDoesNotExposeUnsupportedSplitPair", testBTopologyTopStackDoesNotExposeUnsupportedSplitPair},
            {"BTopologySplitTopSeedRejectsOverHeightTopSlot", testBTopologySplitTopSeedRejectsOverHeightTopSlot},
            {"BTopologyAsymSplitSeedRejectsLowDirectAdd", testBTopologyAsymSplitSeedRejectsLowDirectAdd},
            {"QuavSimpleStackAddOldVersionRegression", testQuavSimpleStackAddOldVersionRegression},
            {"ForpLegacyShiftOrderRegression", testForpLegacyShiftOrderRegression},
            {"BenkT108DoorFrameOrderRegression", testBenkT108DoorFrameOrderRegression},
            {"EtoBBrKeepsJdBucketsAligned", testEtoBBrKeepsJdBucketsAligned},
            {"EtoB1dTopEqTripleReplayDims", testEtoB1dTopEqTripleReplayDims},
            {"EtoBBPreferSameJeStacksAtEqualFootprint", testEtoBBPreferSameJeStacksAtEqualFootprint},
            {"BTopologyCookTopEqPair", testBTopologyCookTopEqPair},
            {"BTopologyGrowTopEqPairToTriple", testBTopologyGrowTopEqPairToTriple},
            {"BTopologyCookEqOnlyPair", testBTopologyCookEqOnlyPair},
            {"BTopologyCookTripleEq", testBTopologyCookTripleEq},
            {"BTopologyCookEqMemberStackContinuation", testBTopologyCookEqMemberStackContinuation},
            {"BTopologySupportSurfaceParity", testBTopologySupportSurfaceParity},
            {"BTopologyFlatSlotPathsEqOnlyTriple", testBTopologyFlatSlotPathsEqOnlyTriple},
            {"BTopologyFlatLayersMatchPathSpans", testBTopologyFlatLayersMatchPathSpans},
            {"BTopologyILayersFlatBelow", testBTopologyILayersFlatBelow},
            {"BTopologyMutEqPairEraseToStack", testBTopologyMutEqPairEraseToStack},
            {"BTopologyMutEqTripleEraseMember", testBTopologyMutEqTripleEraseMember},
            {"BTopologyCapTripleEqThirdMember", testBTopologyCapTripleEqThirdMember},
            {"BTopologyCapTripleEqThirdMemberBase", testBTopologyCapTripleEqThirdMemberBase},
            {"BTopologyMutEqMemberStackReplaceLayer", testBTopologyMutEqMemberStackReplaceLayer},
            {"BTopologyRejectInvalidEqMemberReplace", testBTopologyRejectInvalidEqMemberReplace},
            {"EqMemberBasePathHelper", testEqMemberBasePathHelper},
            {"EqMemberBaseSupportHelper", testEqMemberBaseSupportHelper},
            {"BTopologyMutEqMemberStackEraseLayer", testBTopologyMutEqMemberStackEraseLayer},
            {"BTopologyAddTargetContract", testBTopologyAddTargetContract},
            {"BaInsertAboveBaseBelowTopEq", testBaInsertAboveBaseBelowTopEq},
            {"BaInsertIntoTopEqMemberRebuildsFlatRefs", testBaInsertIntoTopEqMemberRebuildsFlatRefs},
            {"BTopologyCookedAddOrderMatchesIv", testBTopologyCookedAddOrderMatchesIv},
            {"BaMapClashDetectsOverlappingBlocks", testBaMapClashDetectsOverlappingBlocks},
        }},
        // J7, run positions 392 to 394.
        {"J7", false, {
            {"PackageLoadContracts", testPackageLoadContracts},
            {"PltLoadPlanMixedSpecCells", testPltLoadPlanMixedSpecCells},
            {"J7CookUsesLayerPlanWithoutCtrBaMap", testJ7CookUsesLayerPlanWithoutCtrBaMap},
        }},
        // Edit, run positions 395 to 428 (a group).
        {"Edit", true, {
            {"FlattenRequiresWholePalletsPerOwner", testFlattenRequiresWholePalletsPerOwner},
            {"FlattenReservesLaterSections", testFlattenReservesLaterSections},
            {"FlattenPreservesOrdersExtrasAndLights", testFlattenPreservesOrdersExtrasAndLights},
            {"FlattenPreservesUnassignedFreeLoad", testFlattenPreservesUnassignedFreeLoad},
            {"CtrLoadQaddonRespectsSection", testCtrLoadQaddonRespectsSection},
            {"CtrLoadQaddonRejectsPartialSectionSplitPair", testCtrLoadQaddonRejectsPartialSectionSplitPair},
            {"CtrLoadSingleSlotSplitPairUsesNewSideTarget", testCtrLoadSingleSlotSplitPairUsesNewSideTarget},
            {"AnbSameSectionTopAddSmoke", testAnbSameSectionTopAddSmoke},
            {"FreeLoadQuantitiesStayUnderTheirOwnSection", testFreeLoadQuantitiesStayUnderTheirOwnSection},
            {"CtrLoadUseAnbAc3HiddenSelectorKeepsOrderRows", testCtrLoadUseAnbAc3HiddenSelectorKeepsOrderRows},
            {"AnbSolutionMemoryRestoresPreviousTopAdd", testAnbSolutionMemoryRestoresPreviousTopAdd},
            {"AnbLightOptionsPreserveCurrentLayout", testAnbLightOptionsPreserveCurrentLayout},
            {"CtrLoadSnapshotRestoreRebuildsFloorStateBeforeAdd", testCtrLoadSnapshotRestoreRebuildsFloorStateBeforeAdd},
            {"MultiSectionFloorAddUsesBackDoorPoint", testMultiSectionFloorAddUsesBackDoorPoint},
            {"ShipmentCurrentHistoryRestoresLiveState", testShipmentCurrentHistoryRestoresLiveState},
            {"BTopologyS8sTopEqPair", testBTopologyS8sTopEqPair},
            {"BTopologyS8sTopEqTriple", testBTopologyS8sTopEqTriple},
            {"SectionModelP1bKeepWithExtras", testSectionModelP1bKeepWithExtras},
            {"SectionModelP1bOneAddWithExtras", testSectionModelP1bOneAddWithExtras},
            {"SectionModelP1bResolveDropsExtrasOnce", testSectionModelP1bResolveDropsExtrasOnce},
            {"SectionModelP1bWarningSurvivesSolutionMemoryRetry", testSectionModelP1bWarningSurvivesSolutionMemoryRetry},
            {"SectionModelP1bMasterdataReapplyPreservesExactContext", testSectionModelP1bMasterdataReapplyPreservesExactContext},
            {"SectionModelP1bCorruptedStopReopenKeepsContext", testSectionModelP1bCorruptedStopReopenKeepsContext},
            {"SectionModelP1bRound3OrderPackSwitchWarningLifecycle", testSectionModelP1bRound3OrderPackSwitchWarningLifecycle},
            {"SectionModelP1bRound3CapacityRecookWarningLifecycle", testSectionModelP1bRound3CapacityRecookWarningLifecycle},
            {"AnbSearchFirstMasterdataReapplyDropsSearchAdded", testAnbSearchFirstMasterdataReapplyDropsSearchAdded},
            {"MasterdataReapplyKeepsThePagesContainer", testMasterdataReapplyKeepsThePagesContainer},
            {"MasterdataReapplyKeepsTheOrderAvailability", testMasterdataReapplyKeepsTheOrderAvailability},
            {"ContainerChangeDropsTheOldLayout", testContainerChangeDropsTheOldLayout},
            {"AnbSearchFirstOrderLoadDropsShowAll", testAnbSearchFirstOrderLoadDropsShowAll},
            {"AnbViewSwitchBriefFiltersOnlyOnSwitch", testAnbViewSwitchBriefFiltersOnlyOnSwitch},
            {"AnbViewSwitchBriefKeepsRequestedRow", testAnbViewSwitchBriefKeepsRequestedRow},
            {"AnbViewSwitchFamiliesAndView", testAnbViewSwitchFamiliesAndView},
            {"AnbViewSwitchUndoRedoKeepRow", testAnbViewSwitchUndoRedoKeepRow},
        }},
        // Viz2d, run positions 429 to 442.
        {"Viz2d", false, {
            {"BaZxtUsesLayerRowsAndE8Summaries", testBaZxtUsesLayerRowsAndE8Summaries},
            {"BaZxtGroupsOnlyLinearContainedRaisedB", testBaZxtGroupsOnlyLinearContainedRaisedB},
            {"Emf2dBlackLineSettingControlsStrokes", testEmf2dBlackLineSettingControlsStrokes},
            {"Emf2dUnitOrientationVisualLanguage", testEmf2dUnitOrientationVisualLanguage},
            {"Emf2dConsolidatesRepeatedLabels", testEmf2dConsolidatesRepeatedLabels},
            {"Emf2dQuavPlacesUpperStacksInThreeRows", testEmf2dQuavPlacesUpperStacksInThreeRows},
            {"Emf2dQuavBridgeLabelsStayInsideTheirFootprints", testEmf2dQuavBridgeLabelsStayInsideTheirFootprints},
            {"Emf2dQuavKeepsUaIdReadableWhenLabelShrinks", testEmf2dQuavKeepsUaIdReadableWhenLabelShrinks},
            {"Emf2dUsesAccountTextFontWeight", testEmf2dUsesAccountTextFontWeight},
            {"Emf2dRotatesTallBaTextWhenEnabled", testEmf2dRotatesTallBaTextWhenEnabled},
            {"Emf2dZStopLabelsStayInsideFrame", testEmf2dZStopLabelsStayInsideFrame},
            {"Emf2dZStopLabelsDoNotOverlap", testEmf2dZStopLabelsDoNotOverlap},
            {"Emf2dQuavFillSheetKeepsTextReadable", testEmf2dQuavFillSheetKeepsTextReadable},
            {"Emf2dWorkbookSaveCooksZStops", testEmf2dWorkbookSaveCooksZStops},
        }},
        // Edit, run positions 443 to 520 (a group).
        {"Edit", true, {
            {"GapFillBackdoorRowSettingControlsMoveAndDoorFill", testGapFillBackdoorRowSettingControlsMoveAndDoorFill},
            {"BaFlatSplitEqOnlyTripleMembers", testBaFlatSplitEqOnlyTripleMembers},
            {"BaFlatSplitMiddleLayerRebuildsValidFlats", testBaFlatSplitMiddleLayerRebuildsValidFlats},
            {"BaFlatSplitEqMemberStackLayer", testBaFlatSplitEqMemberStackLayer},
            {"BaFlatSubByTopEqMemberStackPreservesPayload", testBaFlatSubByTopEqMemberStackPreservesPayload},
            {"BaEditDeleteBaseSplitsEqOnlyMembers", testBaEditDeleteBaseSplitsEqOnlyMembers},
            {"BaEditAddIntoTopEqMemberPath", testBaEditAddIntoTopEqMemberPath},
            {"BaEditDeleteEqMemberStackLayer", testBaEditDeleteEqMemberStackLayer},
            {"CtrLoadEditDeleteSelectedBlock", testCtrLoadEditDeleteSelectedBlock},
            {"CtrLoadEditCopySelectedBlockToSide", testCtrLoadEditCopySelectedBlockToSide},
            {"CtrLoadEditMoveDistanceSelectedBlock", testCtrLoadEditMoveDistanceSelectedBlock},
            {"CtrLoadEditCreateBlockAtSavedPosition", testCtrLoadEditCreateBlockAtSavedPosition},
            {"DoJaFueIgnoresArticlePickWithoutActiveTarget", testDoJaFueIgnoresArticlePickWithoutActiveTarget},
            {"UiStateResetClearsDerivedFueBuckets", testUiStateResetClearsDerivedFueBuckets},
            {"CtrLoadEditRotateSelectedBlock", testCtrLoadEditRotateSelectedBlock},
            {"CtrLoadEditPlaceSelectedBlockAtPlacementPoint", testCtrLoadEditPlaceSelectedBlockAtPlacementPoint},
            {"CtrLoadEditPlaceMultipleBlocksAtPlacementPoint", testCtrLoadEditPlaceMultipleBlocksAtPlacementPoint},
            {"CtrLoadEditPlaceSelectedLayerAtPlacementPoint", testCtrLoadEditPlaceSelectedLayerAtPlacementPoint},
            {"UIStateNormalizesEqMemberSlotPaths", testUIStateNormalizesEqMemberSlotPaths},
            {"CtrLoadLayerClickFiltersEqMemberSlotPaths", testCtrLoadLayerClickFiltersEqMemberSlotPaths},
            {"UaEditChangeSectionEqMemberPath", testUaEditChangeSectionEqMemberPath},
            {"UaEditChangeArticleEqMemberPath", testUaEditChangeArticleEqMemberPath},
            {"UaEditChangeNcpEqMemberPath", testUaEditChangeNcpEqMemberPath},
            {"UaEditBindOrderEqMemberPath", testUaEditBindOrderEqMemberPath},
            {"OrderlessUaSectionRqeDerivesSectionBucket", testOrderlessUaSectionRqeDerivesSectionBucket},
            {"UaEditNewSectionOrderlessTranslatesToReceiver", testUaEditNewSectionOrderlessTranslatesToReceiver},
            {"UaEditNewSectionDoesNotGuessBackToNearbyOrder", testUaEditNewSectionDoesNotGuessBackToNearbyOrder},
            {"UaEditNewSectionGatesOnDerivedNotStaleStored", testUaEditNewSectionGatesOnDerivedNotStaleStored},
            {"SectionListsDeriveSectionByReceiverForOrderCut", testSectionListsDeriveSectionByReceiverForOrderCut},
            {"UaEditChangeSectionWithOrderContextEqMemberPath", testUaEditChangeSectionWithOrderContextEqMemberPath},
            {"OrderCutPostEditPreservesUnmatchedUaSection", testOrderCutPostEditPreservesUnmatchedUaSection},
            {"SectionIdentityN1UsesStoredStopMatcher", testSectionIdentityN1UsesStoredStopMatcher},
            {"SectionIdentityN1bApplyKeepsPickedStop", testSectionIdentityN1bApplyKeepsPickedStop},
            {"SectionIdentityAlienStaysAlienAcrossWipe", testSectionIdentityAlienStaysAlienAcrossWipe},
            {"SectionIdentityAlienStaysAlienAcrossRealApply", testSectionIdentityAlienStaysAlienAcrossRealApply},
            {"SectionIdentityMatcherDatePrecedesRpOrder", testSectionIdentityMatcherDatePrecedesRpOrder},
            {"SectionIdentityMatcherSameDayUsesRpOrder", testSectionIdentityMatcherSameDayUsesRpOrder},
            {"SectionIdentityMatcherPrefersSplitRemainder", testSectionIdentityMatcherPrefersSplitRemainder},
            {"SectionIdentityMatcherTierPrecedesDate", testSectionIdentityMatcherTierPrecedesDate},
            {"SectionIdentityValidStoredStopIsNeverRewritten", testSectionIdentityValidStoredStopIsNeverRewritten},
            {"SectionIdentityCrossStopSplitPairingForbidden", testSectionIdentityCrossStopSplitPairingForbidden},
            {"SectionIdentitySnapshotLaundersStoredStop", testSectionIdentitySnapshotLaundersStoredStop},
            {"SectionIdentitySolutionMemoryUsesResolvedKey", testSectionIdentitySolutionMemoryUsesResolvedKey},
            {"SectionIdentityReplayJsonUsesResolvedStopAfterWipe", testSectionIdentityReplayJsonUsesResolvedStopAfterWipe},
            {"SectionIdentityRegressionStampedAlienSkipsGuess", testSectionIdentityRegressionStampedAlienSkipsGuess},
            {"SectionIdentityRegressionUndecidedUsesBlockPreference", testSectionIdentityRegressionUndecidedUsesBlockPreference},
            {"SectionIdentityRegressionSingleReceiverAutoBinds", testSectionIdentityRegressionSingleReceiverAutoBinds},
            {"SectionIdentityRegressionFreeLoadGuessUntouched", testSectionIdentityRegressionFreeLoadGuessUntouched},
            {"CookCtrLitOrderCutKeepsLayoutOnOutOfRangeSection", testCookCtrLitOrderCutKeepsLayoutOnOutOfRangeSection},
            {"VamoShipmentV2KeepsChosenMilkRunOrderAndLiveSections", testVamoShipmentV2KeepsChosenMilkRunOrderAndLiveSections},
            {"H7FreeLoadMixedSectionBaSurvivesSaveReopen", testH7FreeLoadMixedSectionBaSurvivesSaveReopen},
            {"VamoShipmentV2CpExtraStaysSectionZeroNoReceiver", testVamoShipmentV2CpExtraStaysSectionZeroNoReceiver},
            {"VamoShipmentV2KeepsEmptySourceRpAndOrderMetrics", testVamoShipmentV2KeepsEmptySourceRpAndOrderMetrics},
            {"VamoShipmentV2KeepsMultipleUnmatchedSectionsAcrossReopen", testVamoShipmentV2KeepsMultipleUnmatchedSectionsAcrossReopen},
            {"VamoShipmentV2ReSaveIdempotentKeepsSectionAndRPs", testVamoShipmentV2ReSaveIdempotentKeepsSectionAndRPs},
            {"VamoShipmentV2AllUnmatchedKeepsPlannedEmptySection", testVamoShipmentV2AllUnmatchedKeepsPlannedEmptySection},
            {"VamoShipmentV2QuavPm2UnmatchedRoundTrip", testVamoShipmentV2QuavPm2UnmatchedRoundTrip},
            {"VamoShipmentFormatVersionBackwardAndForwardGates", testVamoShipmentFormatVersionBackwardAndForwardGates},
            {"LegacySyntheticOrderRestoreStillDetachesPlaceholder", testLegacySyntheticOrderRestoreStillDetachesPlaceholder},
            {"SectionModelP1bRound3MultiReceiverReopenEditKeepsStop", testSectionModelP1bRound3MultiReceiverReopenEditKeepsStop},
            {"SectionModelP1bRound3V1ReopenApplyEditKeepsStop", testSectionModelP1bRound3V1ReopenApplyEditKeepsStop},
            {"SectionModelP1bRound3PairingSurvivesReopen", testSectionModelP1bRound3PairingSurvivesReopen},
            {"Phase2SyntheticOrderSheetExcludesSelfFulfilledSynthetic", testPhase2SyntheticOrderSheetExcludesSelfFulfilledSynthetic},
            {"UaEditBlocksMultiUaE8Path", testUaEditBlocksMultiUaE8Path},
            {"UaEditNoOpSectionEqMemberPath", testUaEditNoOpSectionEqMemberPath},
            {"UserEditLayerSigEqMemberPath", testUserEditLayerSigEqMemberPath},
            {"UserEditJsonNestedSlotPathAnchors", testUserEditJsonNestedSlotPathAnchors},
            {"SectionModelP1bFueAddBindsBlockStop", testSectionModelP1bFueAddBindsBlockStop},
            {"SectionModelP1bArticleChangeKeepsStop", testSectionModelP1bArticleChangeKeepsStop},
            {"SectionModelP1bQuantityRebindKeepsStop", testSectionModelP1bQuantityRebindKeepsStop},
            {"SectionModelP1bQuantityChangeRespectsReceiverPick", testSectionModelP1bQuantityChangeRespectsReceiverPick},
            {"SectionModelP1bCopyResolvesBeforeWipe", testSectionModelP1bCopyResolvesBeforeWipe},
            {"SectionModelP1bOrderCutWipeBoundsSplitPairing", testSectionModelP1bOrderCutWipeBoundsSplitPairing},
            {"SectionModelP1bSingleStopEditRowIdentityPin", testSectionModelP1bSingleStopEditRowIdentityPin},
            {"SectionModelP1bBC1bTB1PositionalPickNamesNoReceiver", testSectionModelP1bBC1bTB1PositionalPickNamesNoReceiver},
            {"SectionModelP1bBC1bTB2OneUnitAddNamesNoReceiver", testSectionModelP1bBC1bTB2OneUnitAddNamesNoReceiver},
            {"SectionModelP1bBC1bTB3SingleReceiverStampKept", testSectionModelP1bBC1bTB3SingleReceiverStampKept},
            {"SectionModelP1bBC1bTB4PickComposesWithStoredStopLadder", testSectionModelP1bBC1bTB4PickComposesWithStoredStopLadder},
        }},
        // ReplayEdit, run positions 521 to 544.
        {"ReplayEdit", false, {
            {"ReplayBaEditResolvesEqMemberAnchors", testReplayBaEditResolvesEqMemberAnchors},
            {"ReplayBaEditAddIntoTopEqMemberPath", testReplayBaEditAddIntoTopEqMemberPath},
            {"ReplayBaEditBaseDeleteSplitsEqOnlyMembers", testReplayBaEditBaseDeleteSplitsEqOnlyMembers},
            {"ReplayUaEditChangeSectionEqMemberPath", testReplayUaEditChangeSectionEqMemberPath},
            {"ReplayUaEditChangeArticleEqMemberPath", testReplayUaEditChangeArticleEqMemberPath},
            {"ReplayUaEditChangeNcpEqMemberPath", testReplayUaEditChangeNcpEqMemberPath},
            {"ReplayUaEditBindOrderEqMemberPath", testReplayUaEditBindOrderEqMemberPath},
            {"ReplayUaEditChangeSectionWithOrderContextEqMemberPath", testReplayUaEditChangeSectionWithOrderContextEqMemberPath},
            {"ReplayUaEditChecksBlockedE8Status", testReplayUaEditChecksBlockedE8Status},
            {"ReplayUaEditChecksNoOpStatus", testReplayUaEditChecksNoOpStatus},
            {"ReplayUaEditReportsStatusMismatch", testReplayUaEditReportsStatusMismatch},
            {"ReplayCtrLoadEditResolvesBlockSigAnchors", testReplayCtrLoadEditResolvesBlockSigAnchors},
            {"ReplayCtrLoadEditAcceptsLegacyCaEditRecord", testReplayCtrLoadEditAcceptsLegacyCaEditRecord},
            {"ReplaySelectContainerTypeAcceptsLegacyJCtrSpcArg", testReplaySelectContainerTypeAcceptsLegacyJCtrSpcArg},
            {"ReplayCtrLoadEditMoveToPositionCmd", testReplayCtrLoadEditMoveToPositionCmd},
            {"ReplayCtrLoadEditCopyToSideCmd", testReplayCtrLoadEditCopyToSideCmd},
            {"ReplayCtrLoadEditMoveDistanceCmd", testReplayCtrLoadEditMoveDistanceCmd},
            {"ReplayCtrLoadEditCreateBlockAtSavedPosition", testReplayCtrLoadEditCreateBlockAtSavedPosition},
            {"ReplayCtrLoadEditRotateCmd", testReplayCtrLoadEditRotateCmd},
            {"ReplayCtrLoadEditPlacementPointSigCmd", testReplayCtrLoadEditPlacementPointSigCmd},
            {"ReplayCtrLoadEditPlaceMultipleBlocksCmd", testReplayCtrLoadEditPlaceMultipleBlocksCmd},
            {"ReplayCtrLoadEditPlaceSelectedLayerCmd", testReplayCtrLoadEditPlaceSelectedLayerCmd},
            {"ReplayCtrLoadEditUsesCurrentSelectionForDuplicateAnchor", testReplayCtrLoadEditUsesCurrentSelectionForDuplicateAnchor},
            {"ReplayCtrLoadEditRejectsAmbiguousBlockSigAnchor", testReplayCtrLoadEditRejectsAmbiguousBlockSigAnchor},
        }},
        // Edit, run positions 545 to 558.
        {"Edit", false, {
            {"SectionDropWarningIsAdvisoryAndOffByDefault", testSectionDropWarningIsAdvisoryAndOffByDefault},
            {"SectionDropFollowsRealSupportChains", testSectionDropFollowsRealSupportChains},
            {"BaWarningsFollowAccountLanguage", testBaWarningsFollowAccountLanguage},
            {"SectionMixInOneFlatLayerIsFlagged", testSectionMixInOneFlatLayerIsFlagged},
            {"GuessUaRolKeepsUaOwnSectionRqe", testGuessUaRolKeepsUaOwnSectionRqe},
            {"MixedSectionBaHasNoSingleSection", testMixedSectionBaHasNoSingleSection},
            {"GuessISectionIgnoresMixedSectionBa", testGuessISectionIgnoresMixedSectionBa},
            {"BaMapPayloadV1RoundTripEqOnlyTriple", testBaMapPayloadV1RoundTripEqOnlyTriple},
            {"BaMapPayloadV1RoundTripTopEqMemberStack", testBaMapPayloadV1RoundTripTopEqMemberStack},
            {"BaMapPayloadV1RoundTripSingleE8", testBaMapPayloadV1RoundTripSingleE8},
            {"BaMapPayloadV1RoundTripPreservesSavedFootprint", testBaMapPayloadV1RoundTripPreservesSavedFootprint},
            {"BaFlatEqMemberStackPathMatch", testBaFlatEqMemberStackPathMatch},
            {"BaEqMemberStackPathLookup", testBaEqMemberStackPathLookup},
            {"BaEraseEqMemberStackLayerRebuildsFlatRefs", testBaEraseEqMemberStackLayerRebuildsFlatRefs},
        }},
        // Masterdata, run positions 559 to 587.
        {"Masterdata", false, {
            {"ExcelFileLegacyChoice", testExcelFileLegacyChoice},
            {"H7MasterdataSourceOverride", testH7MasterdataSourceOverride},
            {"H7DefaultMasterdataWorkbookShape", testH7DefaultMasterdataWorkbookShape},
            {"H7EmbeddedMasterdataWorkbookShape", testH7EmbeddedMasterdataWorkbookShape},
            {"H7EnglishMasterdataReadsLikeChinese", testH7EnglishMasterdataReadsLikeChinese},
            {"EmbeddedWorkbookRecreatesDeletedCacheFile", testEmbeddedWorkbookRecreatesDeletedCacheFile},
            {"MrwdWorkbookManifestClassifier", testMrwdWorkbookManifestClassifier},
            {"VamoManifestRoutesMasterdataSheets", testVamoManifestRoutesMasterdataSheets},
            {"VamoReloadSelectedManifestMasterdataCopy", testVamoReloadSelectedManifestMasterdataCopy},
            {"SeedMasterdataManifests", testSeedMasterdataManifests},
            {"VamoCustomerLegacyMasterdataBoot", testVamoCustomerLegacyMasterdataBoot},
            {"QuavLegacyShipmentFixtureOpen", testQuavLegacyShipmentFixtureOpen},
            {"QuavFillMaterialSummary", testQuavFillMaterialSummary},
            {"VamoCustomerLegacyShipmentFixturesOpen", testVamoCustomerLegacyShipmentFixturesOpen},
            {"H7MasterdataWorkbookValueValidation", testH7MasterdataWorkbookValueValidation},
            {"H7InvalidMasterdataLoadPreservesActiveSource", testH7InvalidMasterdataLoadPreservesActiveSource},
            {"CtrGeometryIssue", testCtrGeometryIssue},
            {"CtrMasterSyncPreservesArtMaster", testCtrMasterSyncPreservesArtMaster},
            {"ArtScopedLookupWrappers", testArtScopedLookupWrappers},
            {"ArtWhatIfScopeMetadata", testArtWhatIfScopeMetadata},
            {"ArtFilterTabScope", testArtFilterTabScope},
            {"CtrLoadUseAnbAc3TabScope", testCtrLoadUseAnbAc3TabScope},
            {"CtrLoadUseAnbAc3ClearsStalePlacementModes", testCtrLoadUseAnbAc3ClearsStalePlacementModes},
            {"ArtWhatIfAppendReuse", testArtWhatIfAppendReuse},
            {"ArtWhatIfRebindJe", testArtWhatIfRebindJe},
            {"ArtWhatIfE6Mutation", testArtWhatIfE6Mutation},
            {"VamoPilotWhatIfE6Mutation", testVamoPilotWhatIfE6Mutation},
            {"ArtCatalogE6Mutation", testArtCatalogE6Mutation},
            {"ArtCatalogE6AddDelete", testArtCatalogE6AddDelete},
        }},
        // G7, run positions 588 to 592.
        {"G7", false, {
            {"ArtCatalogG7Mutation", testArtCatalogG7Mutation},
            {"ArtWhatIfG7Mutation", testArtWhatIfG7Mutation},
            {"ArtPromoteWhatIfG7ToCatalog", testArtPromoteWhatIfG7ToCatalog},
            {"G7WeightFlagScansAllRows", testG7WeightFlagScansAllRows},
            {"G7CatalogSavePreservesWeightColumnShape", testG7CatalogSavePreservesWeightColumnShape},
        }},
        // Masterdata, run positions 593 to 603.
        {"Masterdata", false, {
            {"ArtPromoteWhatIfE6ToCatalog", testArtPromoteWhatIfE6ToCatalog},
            {"UaReadUsesTabScope", testUaReadUsesTabScope},
            {"CtrLoadReadUsesTabScope", testCtrLoadReadUsesTabScope},
            {"ArtSavedOnlyE6TabScope", testArtSavedOnlyE6TabScope},
            {"ArtWhatIfCounters", testArtWhatIfCounters},
            {"ArtWhatIfRevert", testArtWhatIfRevert},
            {"H7WhatIfCookUsesLocalGeometry", testH7WhatIfCookUsesLocalGeometry},
            {"H7CtrLitRejaKeepsTabLocalQty", testH7CtrLitRejaKeepsTabLocalQty},
            {"H7ShipmentSaveWritesCargoList", testH7ShipmentSaveWritesCargoList},
            {"ArtWhatIfCompactionCheck", testArtWhatIfCompactionCheck},
            {"ArtRuntimeKeys", testArtRuntimeKeys},
        }},
        // OrderCut, run positions 604 to 616.
        {"OrderCut", false, {
            {"OrderSheetGroupsRpManulByDay", testOrderSheetGroupsRpManulByDay},
            {"OrderPackMatchesLoadedRpByDate", testOrderPackMatchesLoadedRpByDate},
            {"CtrLoadOrderPackKeepsEmptyReceiverSection", testCtrLoadOrderPackKeepsEmptyReceiverSection},
            {"CranLoadsAllSmallSyntheticOrder", testCranLoadsAllSmallSyntheticOrder},
            {"OrderCutCookBuildsSmallSyntheticPack", testOrderCutCookBuildsSmallSyntheticPack},
            {"OrderCutSearchMoreApiKeepsQuickFrontier", testOrderCutSearchMoreApiKeepsQuickFrontier},
            {"OrderSheetDerivedSaveColStart", testOrderSheetDerivedSaveColStart},
            {"SectionRpOptionLabels", testSectionRpOptionLabels},
            {"GortSameReceiverErcvPairUsesFtlWithoutPartition", testGortSameReceiverErcvPairUsesFtlWithoutPartition},
            {"ShipmentOrderFinishingLoopOrderLimit", testShipmentOrderFinishingLoopOrderLimit},
            {"ShipmentOrderFinishingLoopWeightLimit", testShipmentOrderFinishingLoopWeightLimit},
            {"AutoPlannedShipmentShipsOnBestOtdDay", testAutoPlannedShipmentShipsOnBestOtdDay},
            {"QuavPlannerResetDropsFloorPlansWithStackMemo", testQuavPlannerResetDropsFloorPlansWithStackMemo},
        }},
        // CpRcvSelect, run positions 617 to 625.
        {"CpRcvSelect", false, {
            {"RcvSelectFoldsErcvIntoOneReceiverUnit", testRcvSelectFoldsErcvIntoOneReceiverUnit},
            {"RcvSelectMissingOmsDisablesAutoSkip", testRcvSelectMissingOmsDisablesAutoSkip},
            {"RcvSelectPrefixBounds", testRcvSelectPrefixBounds},
            {"RcvSelectDeterministicTiesAndNext", testRcvSelectDeterministicTiesAndNext},
            {"RcvSelectManualOverrideAndLoaded", testRcvSelectManualOverrideAndLoaded},
            {"CpRcvForcedRouteKeepsCpContract", testCpRcvForcedRouteKeepsCpContract},
            {"CpRcvLoopSkipsReceiverAndRecomputes", testCpRcvLoopSkipsReceiverAndRecomputes},
            {"CpRcvLoopFullSetMatchesLegacy", testCpRcvLoopFullSetMatchesLegacy},
            {"CpRcvSettingOffAndNonCpUseLegacyPath", testCpRcvSettingOffAndNonCpUseLegacyPath},
        }},
        // ExcelIO, run positions 626 to 642.
        {"ExcelIO", false, {
            {"XlsxProbeReadNative", testXlsxProbeReadNative},
            {"XlsxPatchTemplateSave", testXlsxPatchTemplateSave},
            {"XlsxPatchReusesNewStyles", testXlsxPatchReusesNewStyles},
            {"ZipExtractToFolderRejectsUnsafePaths", testZipExtractToFolderRejectsUnsafePaths},
            {"ExlXlsxPatchWriteNative", testExlXlsxPatchWriteNative},
            {"XlsxPatchPictureExactMm", testXlsxPatchPictureExactMm},
            {"XlsxPatchPictureHeightScale", testXlsxPatchPictureHeightScale},
            {"ExlXlsxSaveAsKeepsTemplateProbe", testExlXlsxSaveAsKeepsTemplateProbe},
            {"ExlXlsxSaveOverwritesSamePath", testExlXlsxSaveOverwritesSamePath},
            {"VamoMasterdataPatchPreservesWorkbookContent", testVamoMasterdataPatchPreservesWorkbookContent},
            {"VamoSaveMasterdataAsCopyPreservesWorkbookContent", testVamoSaveMasterdataAsCopyPreservesWorkbookContent},
            {"VamoSaveMasterdataAsRejectsExternallyChangedSource", testVamoSaveMasterdataAsRejectsExternallyChangedSource},
            {"VamoCustomerSingleWorkbookMasterdataSaveAs", testVamoCustomerSingleWorkbookMasterdataSaveAs},
            {"VamoCustomerMultiWorkbookMasterdataSaveAsBlocked", testVamoCustomerMultiWorkbookMasterdataSaveAsBlocked},
            {"ExlXlsxNativeBackend", testExlXlsxNativeBackend},
            {"L2kLegacyColumnRoundTrip", testL2kLegacyColumnRoundTrip},
            {"SkuQtySheetRINDOReader", testSkuQtySheetRINDOReader},
        }},
        // Shipment, run positions 643 to 644.
        {"Shipment", false, {
            {"ShipmentArtFieldDiffE", testShipmentArtFieldDiffE},
            {"H7SavedArtsE6RoundTrip", testH7SavedArtsE6RoundTrip},
        }},
        // Masterdata, run positions 645 to 651.
        {"Masterdata", false, {
            {"H7MasterdataSaveE6SkipsWhatIfRows", testH7MasterdataSaveE6SkipsWhatIfRows},
            {"H7SaveActiveMasterdataUsesSelectedWorkbook", testH7SaveActiveMasterdataUsesSelectedWorkbook},
            {"H7LegacyMmGoldenParity", testH7LegacyMmGoldenParity},
            {"H7SaveActiveMasterdataRejectsInvalidRuntimeData", testH7SaveActiveMasterdataRejectsInvalidRuntimeData},
            {"MasterdataFileWritesDisabledSetting", testMasterdataFileWritesDisabledSetting},
            {"H7SaveMasterdataAsFreshWorkbook", testH7SaveMasterdataAsFreshWorkbook},
            {"H7SaveMasterdataAsRejectsInvalidRuntimeData", testH7SaveMasterdataAsRejectsInvalidRuntimeData},
        }},
        // G7, run positions 652 to 684.
        {"G7", false, {
            {"G7ReloadSelectedMasterdataCopy", testG7ReloadSelectedMasterdataCopy},
            {"G7MasterdataRejectsNonPositiveDimension", testG7MasterdataRejectsNonPositiveDimension},
            {"G7WeightDoesNotClampLayersWithoutWvConstraint", testG7WeightDoesNotClampLayersWithoutWvConstraint},
            {"G7GeometryLookupKeepsDefaultWeight", testG7GeometryLookupKeepsDefaultWeight},
            {"G7SmallCartonT8OCountNotTruncated", testG7SmallCartonT8OCountNotTruncated},
            {"G7KxStopsAfterProtrudingSideCompletesLoad", testG7KxStopsAfterProtrudingSideCompletesLoad},
            {"G7ThinCartonSearchHonorsTimeLimit", testG7ThinCartonSearchHonorsTimeLimit},
            {"G7CookCtrLitToleratesZeroLightEntries", testG7CookCtrLitToleratesZeroLightEntries},
            {"G7EditedSingleCartonQuantitySequence", testG7EditedSingleCartonQuantitySequence},
            {"G7EditedSecondCartonUsesRemainingSpaceFirst", testG7EditedSecondCartonUsesRemainingSpaceFirst},
            {"G7ShipmentUndoRestoresPreviousQuantity", testG7ShipmentUndoRestoresPreviousQuantity},
            {"G7DorvekOverTallBaseDoesNotPierceRoof", testG7DorvekOverTallBaseDoesNotPierceRoof},
            {"G7SpcTnsByLzsNoFitReturnsEmpty", testG7SpcTnsByLzsNoFitReturnsEmpty},
            {"G7Rv3kNonUprightUsesFlatFallback", testG7Rv3kNonUprightUsesFlatFallback},
            {"G7RecipeCacheReadRejectsCorruptFiles", testG7RecipeCacheReadRejectsCorruptFiles},
            {"G7GLMinDirect0wReturnsLoadableLength", testG7GLMinDirect0wReturnsLoadableLength},
            {"G7L2BeamMemoDroppedOnDepthChange", testG7L2BeamMemoDroppedOnDepthChange},
            {"G7GnDepth1CrossDyRealized", testG7GnDepth1CrossDyRealized},
            {"G7Depth2CutModelFallbackRealizesN3", testG7Depth2CutModelFallbackRealizesN3},
            {"G4Depth2StackedBlocksFullySupported", testG4Depth2StackedBlocksFullySupported},
            {"G4FixedCountTrimKeepsSupport", testG4FixedCountTrimKeepsSupport},
            {"G4FixedRightDepth3MinSpaceSkipsEmptyRealization", testG4FixedRightDepth3MinSpaceSkipsEmptyRealization},
            {"G4QuantityObjectiveKeepsFixedMaximumExtent", unitTestNoRunTimeWork},
            {"G7TgnDepth2AllowsRepeatedAxisSplit", testG7TgnDepth2AllowsRepeatedAxisSplit},
            {"G7UprightDepth23RealizesRecursiveXZCuts", testG7UprightDepth23RealizesRecursiveXZCuts},
            {"G7UprightCacheModeUsesDr2dPack", testG7UprightCacheModeUsesDr2dPack},
            {"G7MetricYCenterNoOverflow", testG7MetricYCenterNoOverflow},
            {"G7TgnCountNoOverflow", testG7TgnCountNoOverflow},
            {"E8BlockAnchorsToLayTowardCorner", testE8BlockAnchorsToLayTowardCorner},
            {"G7QBaseDorVekOrAccumulatesOnSharedT", testG7QBaseDorVekOrAccumulatesOnSharedT},
            {"G7ComputeModeAutoPolicy", testG7ComputeModeAutoPolicy},
            {"G7SaveActiveMasterdataPreservesSelectedWorkbookShape", testG7SaveActiveMasterdataPreservesSelectedWorkbookShape},
            {"G7SaveMasterdataAsFreshWorkbook", testG7SaveMasterdataAsFreshWorkbook},
        }},
        // Shipment, run positions 685 to 701.
        {"Shipment", false, {
            {"H7ShipmentContainerSpecRoundTrip", testH7ShipmentContainerSpecRoundTrip},
            {"H7ShipmentManifestDoesNotBlockSavedSpecs", testH7ShipmentManifestDoesNotBlockSavedSpecs},
            {"H7MasterdataSaveSkipsDeletedContainers", testH7MasterdataSaveSkipsDeletedContainers},
            {"H7ShipmentOpenAppliesSavedContainerSpec", testH7ShipmentOpenAppliesSavedContainerSpec},
            {"H7ShipmentArtVersionReport", testH7ShipmentArtVersionReport},
            {"H7UseSavedArtsForDiff", testH7UseSavedArtsForDiff},
            {"H7ShipmentOpenUsesSavedArtTabScope", testH7ShipmentOpenUsesSavedArtTabScope},
            {"H7ShipmentOpenUsesSavedOnlyArt", testH7ShipmentOpenUsesSavedOnlyArt},
            {"G7ShipmentArtVersionReport", testG7ShipmentArtVersionReport},
            {"G7UseSavedArtsForDiff", testG7UseSavedArtsForDiff},
            {"ShipmentArtVersionCompatibility", testShipmentArtVersionCompatibility},
            {"GortHalfSplitNotes", testGortHalfSplitNotes},
            {"VamoShipmentSaveWritesMrwdManifest", testVamoShipmentSaveWritesMrwdManifest},
            {"VamoShipmentOpenUsesSavedArtTabScope", testVamoShipmentOpenUsesSavedArtTabScope},
            {"VamoShipmentOpenRenamedNosePlan", testVamoShipmentOpenRenamedNosePlan},
            {"VamoOrderReadUsesSavedArtTabScope", testVamoOrderReadUsesSavedArtTabScope},
            {"MilkRunWorksheetRequiredOnlyForQuav", testMilkRunWorksheetRequiredOnlyForQuav},
        }},
        // SavedOrderSnapshot, run positions 702 to 719.
        {"SavedOrderSnapshot", false, {
            {"OrderLoadedSettings", testOrderLoadedSettings},
            {"OrderLoadedReport", testOrderLoadedReport},
            {"OrderLoadedUnmatchedOnly", testOrderLoadedUnmatchedOnly},
            {"SavedOrderSnapshotFullInput", testSavedOrderSnapshotFullInput},
            {"SavedOrderSnapshotForpFullInput", testSavedOrderSnapshotForpFullInput},
            {"SavedOrderSnapshotRemainingInput", testSavedOrderSnapshotRemainingInput},
            {"SavedOrderSnapshotGortSplitSpecs", testSavedOrderSnapshotGortSplitSpecs},
            {"SavedOrderSnapshotLegacyV2", testSavedOrderSnapshotLegacyV2},
            {"SavedOrderSnapshotQuavReplacement", testSavedOrderSnapshotQuavReplacement},
            {"SavedOrderSnapshotFreshMatching", testSavedOrderSnapshotFreshMatching},
            {"SavedOrderSnapshotOpenChoices", testSavedOrderSnapshotOpenChoices},
            {"SavedOrderSnapshotForpOpenChoices", testSavedOrderSnapshotForpOpenChoices},
            {"SavedOrderSnapshotOrderFiguresExact", testSavedOrderSnapshotOrderFiguresExact},
            {"ReopenBoardOrderSections", testReopenBoardOrderSections},
            {"ReopenBoardOrderSectionsForp", testReopenBoardOrderSectionsForp},
            {"ReopenBoardFullContainerLights", testReopenBoardFullContainerLights},
            {"OrderLoadReportsSkippedRows", testOrderLoadReportsSkippedRows},
            {"OrderWorksheetReplacementRetiresHistory", testOrderWorksheetReplacementRetiresHistory},
        }},
        // Shipment, run positions 720 to 726.
        {"Shipment", false, {
            {"G7ShipmentSaveRoundTrip", testG7ShipmentSaveRoundTrip},
            {"G7ShipmentOpenUsesSavedArtTabScope", testG7ShipmentOpenUsesSavedArtTabScope},
            {"G7ShipmentOpenRefusesOtherFiles", testG7ShipmentOpenRefusesOtherFiles},
            {"QuavMilkRunReceiversInMasterdata", testQuavMilkRunReceiversInMasterdata},
            {"QuavMilkRunSequences", testQuavMilkRunSequences},
            {"QuavMilkRunMasterdataValidation", testQuavMilkRunMasterdataValidation},
            {"QuavChineseReceiverShipsTwoWorkdaysAhead", testQuavChineseReceiverShipsTwoWorkdaysAhead},
        }},
        // Masterdata, run positions 727 to 728.
        {"Masterdata", false, {
            {"H7ReloadSelectedMasterdataCopy", testH7ReloadSelectedMasterdataCopy},
            {"RcvMasterReloadKeepsCountryPerReceiver", testRcvMasterReloadKeepsCountryPerReceiver},
        }},
    };
    // Every call hands back the same vector. It has static storage, so the reference stays valid
    // until program exit, and callers read it in place. It is const, so callers cannot change it.
    return blocks;
}
