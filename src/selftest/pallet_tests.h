#pragma once
// Bodies of the pallet-plan self-tests of the J7 edition, and of the space
// spec adapters among the core tests. Each builds its own masters (the J7
// tests start from resetTestMasters or the block-model world) and throws
// std::runtime_error with one English sentence at the first failed check;
// nothing is restored at the end.

// Core: PltSpec and CaseSpec convert to SpcSpec and L3v without losing their
// footprint, heights, weight cap or overhang flags; the validity rules.
void testSpcSpecAdapters();

// J7: layer sequences and plans of pallet loads.
void testPltLayerSeqSameSkuPartialTop();
void testPltLayerSeqSameSkuStopsAtHeightLimit();
void testPltLoadPlanLayerSeqSameSkuSplitsPalletLoads();
void testPltLoadPlanLayerSeqsSplitsByWeightCap();
void testPltLoadPlanLayerSeqsConsolidatesSameT();
void testPltLoadPlanLayerSeqsConsolidatesSameGeometryDifferentWeight();
void testPltLoadPlanLayerSeqsMixesSameHeightFootprintsWithDpp();
void testPltLoadPlanLayerSeqsTeqlFourSkuHangRegression();
void testPltLoadPlanLayerSeqsTeqlReducedOilKeepsMixedLayer();
void testPltLoadPlanLayerSeqsCombinesDifferentHeightFlatLayers();
void testPltLoadPlanLayerSeqsBuildsMixedHeightTopLayer();
void testPltLoadPlanLayerSeqsStacksThreeBoxFlatLayers();
void testPltLoadPlanLayerSeqsRejectsSparseMultiBoxFlatLayer();
void testPltLoadPlanLayerSeqsFillsTopLayerLoadsWithFlatBases();

// J7: the acceptance rules of pallet and case loads, and the display cells of
// a plan whose loads have different pallet specs.
void testPackageLoadContracts();
void testPltLoadPlanMixedSpecCells();
