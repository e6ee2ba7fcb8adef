#pragma once
// The analysis of each block of the mixed-block audit: a block is taken
// apart into the flat layers of its block type (in flat-layer order, each
// with the flat layers directly beneath it), each layer into its units and
// each unit into its section (CtrLoad::sectionOfUa; -1, all bits set as
// unsigned, is "no section"). A block whose units lie in two or more
// sections is mixed and kept as a MixedBlock with:
//
//   the direction rule   no layer holds a section below the largest section
//                        found beneath it (qDirectionIncreasingUpward)
//   the shape test       exactly two layers: a base on the floor of the
//                        block and a topper whose one supporting layer is
//                        the base, each of one unit with one section
//                        (qOneBaseOneTopper), the one shape the transition
//                        trigger builds
//
// A block whose flat-layer paths and support lists differ in length is a
// traversal failure, reported and left out. Kept blocks sort by z0, x0, y0,
// z1, x1 (signed), orient, then signature; iBlock is the place in that
// order. Main thread only.
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "audits/mixed_ba_audit.h"

struct Ba;

inline constexpr uint32_t kNoSection = 0xFFFFFFFFu;

struct MixedBlockLayer {
    uint32_t iLayer = kNoSection;
    std::vector<uint32_t> iLayersBelow;
    std::vector<uint32_t> iSections;  // distinct, ascending
    uint32_t iSectionMin = kNoSection;
    uint32_t iSectionMax = kNoSection;
    uint32_t iSectionMaxBelow = kNoSection;
    int32_t nUa = 0;
    int32_t nUaNoSection = 0;
    int32_t nUWhole = 0;
    int32_t nSplit = 0;
    uint32_t je = kNoSection;  // when the layer's path selects one unit position
    bool qWhole = false;
    // (section, ja) -> counts; "no section" sorts last.
    std::map<std::pair<uint32_t, uint32_t>, ArticleUnitCounts> articles;
};

struct MixedBlock {
    int16_t x0 = 0, x1 = 0, z0 = 0, z1 = 0;
    int16_t y0 = 0;
    uint8_t orient = 0;
    std::string signature;  // "x0,x1,z0,z1,y0,orient"
    std::vector<MixedBlockLayer> layers;
    std::vector<uint32_t> iSections;  // distinct, ascending
    bool qDirectionIncreasingUpward = true;
    bool qMixedStopsWithinLayer = false;
    bool qOneBaseOneTopper = false;
    uint32_t iLayerBase = kNoSection, iLayerTopper = kNoSection;
    uint32_t iSectionBase = kNoSection, iSectionTopper = kNoSection;
    uint32_t jeBase = kNoSection, jeTopper = kNoSection;
    bool qBaseWhole = false, qTopperWhole = false;
    bool qBaseAtomic = false, qTopperAtomic = false;
};

struct MixedBlockAnalysis {
    int32_t nBa = 0;
    nlohmann::json traversalFailures = nlohmann::json::array();
    std::vector<MixedBlock> blocks;  // sorted
};

// Every block of the load, in ascending id.
MixedBlockAnalysis analyseMixedBlocks(const CtrLoad& load);
// One block; false when it is not mixed or is a traversal failure (then
// failure is set).
bool analyseMixedBlock(const CtrLoad& load, const Ba& ba, MixedBlock& out, bool& failure);

// The reasons why a block is not one base, one topper, in order:
// "StopCountNotTwo", "FlatLayerCountNotTwo", "MixedStopsWithinOneLayer",
// "NotExactlyOnePalletPerLayer", else "NotOneDirectSupportChain"; empty for
// a one-base-one-topper block.
std::vector<std::string> mixedBlockOutsideReasons(const MixedBlock& block);

// The block's own members of its report object: iBlock, signature,
// position, iSections, qDirectionIncreasingUpward, qDirectionRuleRespected,
// qMixedStopsWithinLayer, layers, shape.
nlohmann::json mixedBlockJson(const MixedBlock& block, uint32_t iBlock);
