#pragma once
// Placement-level tests: the placed-block world (sofa 1,200 x 1,000, chair
// 1,000 x 800, table 1,200 x 800 in two halves, stool 600 x 1,000; every
// unit 900 mm high, 40 kg, bearing 1,000 kg on its top) with a wardrobe
// 1,300 x 1,000 added, and one container type as the only one: a plain box
// 2,400 wide, 6,000 long and 2,600 high (no corner fittings, no door frame),
// or the 40' high cube with both. Every level a test builds goes through the
// layout checker's placement-level view.
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "load/ctr.h"
#include "load/pv_set.h"
#include "masters/art_quantities.h"
#include "masters/ctr_master.h"
#include "masters/ctr_spec_master.h"
#include "solver/skeleton/ba_world.h"
#include "support/high_cube_row.h"
#include "support/layout_checker.h"
#include "support/world_state_scope.h"

class PvWorld : public BaWorld {
public:
    using BaWorld::chair;
    using BaWorld::sofa;
    using BaWorld::stool;
    using BaWorld::table;

protected:
    void SetUp() override {
        BaWorld::SetUp();
        wardrobe = article(u"wardrobe", 1300, 1000, u"1", 1);
        theUeMaster.cook();
        plainBox();
    }

public:
    static void useRow(const CtrRow& row) { useOnlyCtrRow(row); }
    static Ctr plainBox() {
        CtrRow row;
        row.id = u"BOX";
        row.lz = 6000;
        row.lx = 2400;
        row.ly = 2600;
        row.lxb = 2400;
        row.lyb = 2600;
        useRow(row);
        return Ctr(0, Ctr::kDefaultWeight, 0);
    }
    static Ctr highCube() {
        useRow(highCubeRow());
        return Ctr(0, Ctr::kDefaultWeight, 0);
    }

    static ArtJeList scopeOf(const std::vector<int32_t>& jas) {
        std::vector<uint32_t> arts;
        for (int32_t ja : jas) arts.push_back(static_cast<uint32_t>(ja));
        return artJeListOf(arts);
    }
    // A block of whole units of the articles stacked bottom-up.
    Ba stackAt(const std::vector<int32_t>& jas, const BlockPos& pos) {
        std::vector<Ua> uas;
        std::vector<Jje> elements;
        for (int32_t ja : jas) {
            uas.push_back(unit(ja));
            elements.push_back(ueOf(uas.back()));
        }
        return blockAt(layoutOf(elements, uas), pos);
    }
    uint32_t put(BaMap& map, const std::vector<int32_t>& jas, const BlockPos& pos) {
        return baMapInsert(map, stackAt(jas, pos));
    }

    // Rebuilds the levels and checks every one of them.
    std::map<int16_t, PvSet> rebuild(const Ctr& ctr, BaMap& blocks, const ArtJeList& scope) {
        std::map<int16_t, PvSet> levels;
        rebuildPvsOf(levels, ctr, blocks, scope);
        for (const auto& [h, level] : levels) EXPECT_TRUE(layout::checkPvLevel(level)) << "level " << h;
        return levels;
    }

    // The point of a level with the signature, or null.
    static const PvRecord* find(const PvSet& level, int x, int z, Corner c) {
        const PlacementPoint want(Anchor(x, z, c), level.y);
        for (const auto& [id, rec] : level.pvs)
            if (rec.pv.sameSig(want)) return &rec;
        return nullptr;
    }

    WorldStateScope world_;
    int32_t wardrobe = -1;
};
