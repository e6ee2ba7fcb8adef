/*
 * Takes every block of a load apart into flat layers, units and sections, and keeps only the
 * blocks whose units lie in two or more sections. analyseMixedBlocks walks the load's block map
 * and calls analyseMixedBlock on each block. That function fills the per-layer counts in one pass
 * over the units, derives the section maxima beneath each layer in a second pass over the
 * supports, and ends with shapeTest. mixedBlockOutsideReasons and mixedBlockJson only read a
 * finished MixedBlock, so they run after the analysis.
 */
#include "audits/mixed_ba_analysis.h"

#include <algorithm>
#include <set>
#include <tuple>

#include "load/ctr_load.h"
#include "masters/e_master.h"
#include "solver/blocks/b_layout.h"
#include "solver/blocks/block_type.h"
#include "solver/skeleton/ba.h"
#include "solver/stacks/d_master.h"

using nlohmann::json;

namespace {

// The larger of two sections where kNoSection is none.
uint32_t laterSection(uint32_t a, uint32_t b) {
    // Either argument may be none: laterSection(kNoSection, 3) is 3, and two nones give
    // kNoSection. This keeps the all-bits-set marker from ever winning the plain max.
    if (a == kNoSection) return b;
    if (b == kNoSection) return a;
    return std::max(a, b);
}

bool atomicE(uint32_t je) { return gED(theEMaster.get(static_cast<int32_t>(je))).composite == 0; }

json nullableSection(uint32_t value) { return value == kNoSection ? json(nullptr) : json(value); }

json traversalFailureJson(const Ba& ba) {
    const BlockPos& p = ba.cPos();
    return json{{"x0", p.x0}, {"x1", p.x1}, {"z0", p.z0}, {"z1", p.z1}, {"y0", p.y},
                {"orient", static_cast<int32_t>(ba.footprint.orient)}};
}

// The base (no layer beneath) and the topper (exactly one beneath); of two
// of a kind the later one.
void shapeTest(MixedBlock& block) {
    // Every check that fails returns early, which leaves qOneBaseOneTopper false and the base and
    // topper fields at their defaults.
    if (block.layers.size() != 2) return;
    int32_t base = -1, topper = -1;
    for (size_t i = 0; i < 2; ++i) {
        const MixedBlockLayer& l = block.layers[i];
        if (l.iLayersBelow.empty()) base = static_cast<int32_t>(i);
        if (l.iLayersBelow.size() == 1) topper = static_cast<int32_t>(i);
    }
    if (base < 0 || topper < 0) return;
    const MixedBlockLayer& b = block.layers[static_cast<size_t>(base)];
    const MixedBlockLayer& t = block.layers[static_cast<size_t>(topper)];
    if (t.iLayersBelow[0] != static_cast<uint32_t>(base)) return;
    for (const MixedBlockLayer* l : {&b, &t})
        if (l->nUa != 1 || l->nUaNoSection != 0 || l->iSections.size() != 1 || l->je == kNoSection) return;
    block.qOneBaseOneTopper = true;
    block.iLayerBase = static_cast<uint32_t>(base);
    block.iLayerTopper = static_cast<uint32_t>(topper);
    block.iSectionBase = b.iSections[0];
    block.iSectionTopper = t.iSections[0];
    block.jeBase = b.je;
    block.jeTopper = t.je;
    block.qBaseWhole = b.qWhole;
    block.qTopperWhole = t.qWhole;
    block.qBaseAtomic = atomicE(b.je);
    block.qTopperAtomic = atomicE(t.je);
}

json layerJson(const MixedBlockLayer& l) {
    json articles = json::array();
    // The keys are (section, ja) pairs, so articles come out by ascending section with no-section
    // last, and each one is tagged with its section.
    for (const auto& [key, counts] : l.articles) {
        json a = articleCountsJson(key.second, counts);
        a["iSection"] = nullableSection(key.first);
        articles.push_back(std::move(a));
    }
    json o = json::object();
    o["iLayer"] = l.iLayer;
    o["iLayersBelow"] = l.iLayersBelow;
    o["iSections"] = l.iSections;
    o["iSectionMin"] = nullableSection(l.iSectionMin);
    o["iSectionMax"] = nullableSection(l.iSectionMax);
    o["iSectionMaxBelow"] = nullableSection(l.iSectionMaxBelow);
    o["qMixedStopsWithinLayer"] = l.iSections.size() > 1;
    o["nUa"] = l.nUa;
    o["nUaNoSection"] = l.nUaNoSection;
    o["nUWhole"] = l.nUWhole;
    o["nSplit"] = l.nSplit;
    o["je"] = nullableSection(l.je);
    o["articles"] = std::move(articles);
    return o;
}

}  // namespace

// Writes out only when the block is mixed, and then returns true. With fewer than two distinct
// sections it returns false and leaves failure unset. With mismatched paths and supports it
// returns false and sets failure.
bool analyseMixedBlock(const CtrLoad& load, const Ba& ba, MixedBlock& out, bool& failure) {
    failure = false;
    const B& b = ba.b();
    const std::vector<SlotPath> paths = B::layerFlatJpaths(b);
    const std::vector<std::vector<uint32_t>> beneath = B::layerFlatSupports(b);
    // Paths and support lists are indexed together by flat layer. Unequal lengths mean the layers
    // cannot be paired, so the block is reported as a traversal failure.
    if (paths.size() != beneath.size()) {
        failure = true;
        return false;
    }
    MixedBlock block;
    std::set<uint32_t> blockSections;
    for (size_t i = 0; i < paths.size(); ++i) {
        MixedBlockLayer layer;
        layer.iLayer = static_cast<uint32_t>(i);
        layer.iLayersBelow = beneath[i];
        std::set<uint32_t> sections;
        const std::vector<int32_t> positions = gJpathLayerFlats(ba.layout, paths[i]);
        for (int32_t pos : positions) {
            if (pos < 0 || static_cast<size_t>(pos) >= ba.layout.uas.size()) continue;
            const Ua& ua = ba.layout.uas[static_cast<size_t>(pos)];
            ++layer.nUa;
            ++(ua.qWhole() ? layer.nUWhole : layer.nSplit);
            // The signed section is cast to unsigned, so a -1 from sectionOfUa compares equal to
            // kNoSection.
            const uint32_t s = static_cast<uint32_t>(load.sectionOfUa(ua));
            if (s == kNoSection) {
                ++layer.nUaNoSection;
            } else {
                sections.insert(s);
                blockSections.insert(s);
            }
            layer.articles[{s, static_cast<uint32_t>(ua.ja)}].add(ua);
            // je and qWhole describe the layer only when its path selects one position. With more
            // positions, je stays kNoSection and the shape test rejects the layer.
            if (positions.size() == 1) {
                layer.je = ua.je();
                layer.qWhole = ua.qWhole();
            }
        }
        layer.iSections.assign(sections.begin(), sections.end());
        if (!layer.iSections.empty()) {
            layer.iSectionMin = layer.iSections.front();
            layer.iSectionMax = layer.iSections.back();
        }
        block.layers.push_back(std::move(layer));
    }
    if (blockSections.size() < 2) return false;

    const BlockPos& p = ba.cPos();
    block.x0 = p.x0;
    block.x1 = p.x1;
    block.z0 = p.z0;
    block.z1 = p.z1;
    block.y0 = p.y;
    block.orient = ba.footprint.orient;
    // For example, x0 0, x1 1200, z0 0, z1 800, y0 0 and orient 1 give "0,1200,0,800,0,1". orient
    // is printed as a number.
    block.signature = std::to_string(block.x0) + "," + std::to_string(block.x1) + "," + std::to_string(block.z0) +
                      "," + std::to_string(block.z1) + "," + std::to_string(block.y0) + "," +
                      std::to_string(block.orient);
    block.iSections.assign(blockSections.begin(), blockSections.end());

    for (size_t i = 0; i < block.layers.size(); ++i) {
        MixedBlockLayer& layer = block.layers[i];
        uint32_t m = kNoSection;
        // Only supports with a lower index count. They were finished earlier in this loop, so
        // their iSectionMaxBelow already covers everything under them, and the maximum carries up
        // the whole support chain.
        for (uint32_t j : layer.iLayersBelow) {
            if (j >= i) continue;
            m = laterSection(m, block.layers[j].iSectionMaxBelow);
            m = laterSection(m, block.layers[j].iSectionMax);
        }
        layer.iSectionMaxBelow = m;
        if (layer.iSections.size() > 1) block.qMixedStopsWithinLayer = true;
        // Example: a base in section 2 supports a layer whose lowest section is 1. m is 2 and 1 <
        // 2, so the direction rule fails. A layer with no section, or with nothing counted beneath
        // it, never fails the rule.
        if (layer.iSectionMin != kNoSection && m != kNoSection && layer.iSectionMin < m)
            block.qDirectionIncreasingUpward = false;
    }
    shapeTest(block);
    out = std::move(block);
    return true;
}

MixedBlockAnalysis analyseMixedBlocks(const CtrLoad& load) {
    MixedBlockAnalysis out;
    for (const auto& [iib, ba] : load.baMap) {
        ++out.nBa;
        MixedBlock block;
        bool failure = false;
        if (analyseMixedBlock(load, ba, block, failure)) out.blocks.push_back(std::move(block));
        if (failure) out.traversalFailures.push_back(traversalFailureJson(ba));
    }
    // std::tie compares lexicographically, with the coordinates as signed int16_t. stable_sort
    // keeps map order among blocks that tie on all seven fields.
    std::stable_sort(out.blocks.begin(), out.blocks.end(), [](const MixedBlock& a, const MixedBlock& b) {
        return std::tie(a.z0, a.x0, a.y0, a.z1, a.x1, a.orient, a.signature) <
               std::tie(b.z0, b.x0, b.y0, b.z1, b.x1, b.orient, b.signature);
    });
    return out;
}

std::vector<std::string> mixedBlockOutsideReasons(const MixedBlock& block) {
    std::vector<std::string> reasons;
    if (block.qOneBaseOneTopper) return reasons;
    if (block.iSections.size() != 2) reasons.push_back("StopCountNotTwo");
    if (block.layers.size() != 2) reasons.push_back("FlatLayerCountNotTwo");
    if (block.qMixedStopsWithinLayer) reasons.push_back("MixedStopsWithinOneLayer");
    const auto onePallet = std::count_if(block.layers.begin(), block.layers.end(), [](const MixedBlockLayer& l) {
        return l.nUa == 1 && l.nUaNoSection == 0;
    });
    if (onePallet != 2) reasons.push_back("NotExactlyOnePalletPerLayer");
    // Every listed condition held, so the shape test failed on support or je. Either the two
    // layers do not form a floor layer with the other resting directly on it, or a layer's path
    // selected more than one position and left je at none.
    if (reasons.empty()) reasons.push_back("NotOneDirectSupportChain");
    return reasons;
}

json mixedBlockJson(const MixedBlock& block, uint32_t iBlock) {
    json layers = json::array();
    for (const MixedBlockLayer& l : block.layers) layers.push_back(layerJson(l));
    json shape = json::object();
    shape["qOneBaseOneTopper"] = block.qOneBaseOneTopper;
    if (block.qOneBaseOneTopper) {
        shape["iLayerBase"] = block.iLayerBase;
        shape["iLayerTopper"] = block.iLayerTopper;
        shape["iSectionBase"] = block.iSectionBase;
        shape["iSectionTopper"] = block.iSectionTopper;
        shape["jeBase"] = block.jeBase;
        shape["jeTopper"] = block.jeTopper;
        shape["qBaseWhole"] = block.qBaseWhole;
        shape["qTopperWhole"] = block.qTopperWhole;
        shape["qBaseAtomic"] = block.qBaseAtomic;
        shape["qTopperAtomic"] = block.qTopperAtomic;
    }
    shape["outsideReasons"] = mixedBlockOutsideReasons(block);
    json o = json::object();
    o["iBlock"] = iBlock;
    o["signature"] = block.signature;
    o["position"] = json{{"x0", block.x0}, {"x1", block.x1}, {"z0", block.z0}, {"z1", block.z1}, {"y0", block.y0},
                         {"orient", static_cast<int32_t>(block.orient)}};
    o["iSections"] = block.iSections;
    o["qDirectionIncreasingUpward"] = block.qDirectionIncreasingUpward;
    // The rule counts as respected only when sections never drop going up and no single layer
    // mixes sections.
    o["qDirectionRuleRespected"] = block.qDirectionIncreasingUpward && !block.qMixedStopsWithinLayer;
    o["qMixedStopsWithinLayer"] = block.qMixedStopsWithinLayer;
    o["layers"] = std::move(layers);
    o["shape"] = std::move(shape);
    return o;
}
