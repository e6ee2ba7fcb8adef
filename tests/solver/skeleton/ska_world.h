#pragma once
// Skeleton assembly tests: the placed-block world plus a bed pallet of five
// pieces that splits into parts of 2 and 3 pieces (1,200 x 1,000, 900 mm
// high), shared by the articles "bed oak", "bed ash" and "bed elm". Skeletons
// are made of single-column blocks whose units are given bottom-up by
// piece count (5 the whole unit, 2 and 3 the parts).
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "masters/art_quantities.h"
#include "solver/skeleton/ba_map.h"
#include "solver/skeleton/ba_world.h"
#include "solver/skeleton/ska.h"
#include "support/layout_checker.h"

class SkaWorld : public BaWorld {
protected:
    void SetUp() override {
        BaWorld::SetUp();
        bedJe = theEMaster.intern(5, 900, 40000, 1000000, 0, 0, OrientedFootprint(1200, 1000, OrientSet(3)), u"2+3",
                                  {});
        oak = articleOn(u"bed oak", bedJe);
        ash = articleOn(u"bed ash", bedJe);
        elm = articleOn(u"bed elm", bedJe);
        theUeMaster.cook();
    }

    static int32_t articleOn(const WStr& name, int32_t je) {
        const int32_t ja = theArtMaster.addCatalogArt(name, 1200, 1000, 900, 40000, 1000000);
        theArtMaster.rebindJe(ja, je);
        theArtMaster.refresh();
        return ja;
    }

    // The unit entry of the bed type holding that many pieces.
    uint32_t bedJue(int32_t pieces) const {
        return static_cast<uint32_t>(theEMaster.at(bedJe).jueByVariant.at(static_cast<size_t>(pieces)));
    }
    static uint32_t wholeJueOf(int32_t ja) {
        return static_cast<uint32_t>(theEMaster.at(theArtMaster.at(ja).je).jueDefault);
    }

    // The head of a one-column block of the unit entries (bottom-up) on the
    // floor rectangle (x0, z0)-(x0 + 1200, z0 + 1000).
    static BaHead columnHead(const std::vector<uint32_t>& jues, int16_t x0, int16_t z0) {
        std::vector<Jje> elements;
        for (uint32_t jue : jues) elements.push_back(makeJje(kJjeUe, jue));
        const uint32_t jb = jbOf(elements);
        BaHead head;
        head.initPlaced(jb, DvFootprint::fromTaggedRect(theBMemo.at(jb).jdBase,
                                                         BlockPos{x0, z0, int16_t(x0 + 1200), int16_t(z0 + 1000), 0}));
        return head;
    }
    // A bed column by piece counts.
    BaHead bedColumn(const std::vector<int32_t>& pieces, int16_t x0, int16_t z0) const {
        std::vector<uint32_t> jues;
        for (int32_t p : pieces) jues.push_back(bedJue(p));
        return columnHead(jues, x0, z0);
    }

    static std::map<uint32_t, BaHead> headsOf(const std::vector<BaHead>& heads) {
        std::map<uint32_t, BaHead> out;
        for (const BaHead& h : heads) out.emplace(h.iib, h);
        return out;
    }
    // Blocks of no article from the heads, as assembly makes them.
    static BaMap blocksOf(const std::vector<BaHead>& heads) { return baMapFromHeaders(headsOf(heads)); }

    // The articles of the units, block by block in id order.
    static std::vector<std::vector<int32_t>> articles(const BaMap& map) {
        std::vector<std::vector<int32_t>> out;
        for (const auto& [id, ba] : map) {
            out.emplace_back();
            for (const Ua& ua : ba.layout.uas) out.back().push_back(ua.ja);
        }
        return out;
    }

    // The independent view of an assembled map: every unit inside a 40'
    // container's floor, none overlapping, each inside its block.
    static testing::AssertionResult checked(const BaMap& map) {
        return layout::checkBaMap(Cuboid(0, 0, 0, 2352, 12032, 2698), map);
    }

    // Pieces placed per article, and no article placed beyond what it asked
    // for; a unit type without request keeps its units without article.
    static std::map<int32_t, int32_t> placed(const BaMap& map) {
        std::map<int32_t, int32_t> out;
        for (const auto& [id, ba] : map)
            for (const Ua& ua : ba.layout.uas)
                if (ua.ja != -1) out[ua.ja] += ua.ncp();
        return out;
    }
    static testing::AssertionResult withinRequests(const BaMap& map, const JnVec& requestedPieces) {
        std::map<int32_t, int32_t> asked;
        std::map<uint32_t, bool> requestedTypes;
        for (const JnPair& p : requestedPieces) {
            asked[static_cast<int32_t>(p.id)] += p.count;
            requestedTypes[static_cast<uint32_t>(theArtMaster.at(static_cast<int32_t>(p.id)).je)] = true;
        }
        for (const auto& [ja, n] : placed(map))
            if (n > asked[ja]) return testing::AssertionFailure() << "article " << ja << " placed " << n << " of " << asked[ja];
        for (const auto& [id, ba] : map)
            for (const Ua& ua : ba.layout.uas)
                if (!requestedTypes.count(ua.je()) && ua.ja != -1)
                    return testing::AssertionFailure() << "a unit of type " << ua.je() << " got article " << ua.ja;
        return testing::AssertionSuccess();
    }

    int32_t bedJe = -1;
    int32_t oak = -1;
    int32_t ash = -1;
    int32_t elm = -1;
};
