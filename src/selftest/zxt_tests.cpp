/*
 * Self-tests of the 2-D plan labels. ZxtWorld sets the account profile and the zxtEmf label
 * switches, then builds blocks of the block-model world's articles at chosen positions in a BaMap.
 * zxtGroupLabels turns a group of block ids into label rows, and baZxtGroups decides which blocks
 * share a group. The expected texts are exact Chinese-UI strings, and each map is also checked to
 * have no overlapping blocks.
 */
#include "selftest/zxt_tests.h"

#include <vector>

#include "drawing/zxt_groups.h"
#include "selftest/b_topology_checks.h"
#include "selftest/test_worlds.h"
#include "selftest/unit_test_check.h"
#include "solver/blocks/b_memo.h"
#include "solver/skeleton/ba_map.h"
#include "solver/stacks/e8_memo.h"

namespace {

// Articles 0 (UTBASE, 300 x 100) and 1 (UTTOP, 100 x 100) of the block-model
// world and their shapes, labelled by name in Chinese; orientation words and
// consolidation as asked.
struct ZxtWorld {
    BTopologyFixture f;
    // Article ids in the block-model world; kTinyAlt is the article labelled UTTINYALT in the
    // expected texts.
    static constexpr int32_t kBase = 0;
    static constexpr int32_t kTop = 1;
    static constexpr int32_t kTinyAlt = 5;

    ZxtWorld(bool orientWords, bool consolidate) : f(makeBModelTestWorld()) {
        // isUnitLoad false and chineseUi true are what the expected strings, with their 横 word,
        // are written for.
        theAccountProfile.isUnitLoad = false;
        theAccountProfile.chineseUi = true;
        theSettings.zxtEmf.qUnitOrientText.value = orientWords;
        theSettings.zxtEmf.consolidateUnitText.value = consolidate;
    }

    // A block of the elements at the position, every unit of the article.
    static Ba block(const std::vector<Jje>& elements, int32_t ja, const BlockPos& pos) {
        // Interns the element list, then the block made of it; the footprint is the block's base
        // placed at pos.
        const uint32_t jb = theBMemo.intern(B(theEpMemo.intern(elements)));
        Ba ba(BLayout(jb), DvFootprint::fromTaggedRect(theBMemo.at(jb).jdBase, pos));
        // Every unit gets the same article; a test that wants mixed articles changes some units
        // afterwards.
        for (Ua& ua : ba.layout.uas) ua.ja = ja;
        return ba;
    }
    Ba base(const BlockPos& pos) const { return block({unitOf(f.jueBase)}, kBase, pos); }
    Ba top(const BlockPos& pos) const { return block({unitOf(f.jueTop)}, kTop, pos); }
    Jje topGrid(Nlwh n) const { return makeJje(kJjeE8, theE8Memo.intern(static_cast<uint32_t>(f.jueTop), n, 3)); }

    static std::vector<WStr> texts(const ZxtGroup& group, const BaMap& map) {
        std::vector<WStr> out;
        // Only the consolidation switch comes from the settings, read at call time; the other
        // options are fixed at false and nullptr.
        for (const ZxtLabel& l : zxtGroupLabels(group, map, false, false,
                                                theSettings.zxtEmf.consolidateUnitText.value, nullptr))
            out.push_back(l.text);
        return out;
    }
};

}  // namespace

void testBaZxtUsesLayerRowsAndE8Summaries() {
    ZxtWorld w(true, true);
    BaMap map;
    // In these tests blocks whose last BlockPos value is 100 are the raised ones; 0 stands on the
    // floor.
    const uint32_t lone = baMapInsert(map, w.base(BlockPos{0, 0, 300, 100, 0}));
    unitTestCheck(ZxtWorld::texts({lone}, map) == std::vector<WStr>{u"UTBASE 横;"},
                  "a single Cross unit should be labelled with its name and the Cross word");

    const uint32_t low = baMapInsert(map, w.base(BlockPos{0, 200, 300, 300, 0}));
    const uint32_t high = baMapInsert(map, w.base(BlockPos{0, 200, 300, 300, 100}));
    // Same footprint at 0 and 100 with the same unit, so consolidation folds them into one row
    // with "x2".
    unitTestCheck(ZxtWorld::texts({low, high}, map) == std::vector<WStr>{u"UTBASE 横 x2;"},
                  "two equal stacked rows should be consolidated");
    const uint32_t raised = baMapInsert(map, w.top(BlockPos{0, 400, 100, 500, 100}));
    unitTestCheck(ZxtWorld::texts({raised}, map) == std::vector<WStr>{u"^UTTOP 横^;"},
                  "a raised block labelled alone should carry the raised cue");

    // An E8 layer of three UTTOP and three UTTINYALT units, 3 columns by 2 rows.
    Ba grid = ZxtWorld::block({w.topGrid(Nlwh(3, 2, 1))}, ZxtWorld::kTop, BlockPos{0, 600, 300, 800, 0});
    // Odd indexes 1, 3 and 5 move to kTinyAlt, so the six units split three and three as the
    // summary expects.
    for (size_t i = 1; i < grid.layout.uas.size(); i += 2) grid.layout.uas[i].ja = ZxtWorld::kTinyAlt;
    const uint32_t mixed = baMapInsert(map, grid);
    // Called directly, not through texts, to see the line breakdown as well as the text.
    const std::vector<ZxtLabel> summary = zxtGroupLabels({mixed}, map, false, false, true, nullptr);
    unitTestCheck(summary.size() == 1 && summary[0].text == u"(UTTOPx3,UTTINYALTx3) 横 3列x2排;",
                  "an E8 layer of two articles should be summarised with counts, orientation and grid");
    unitTestCheck(summary[0].lines == std::vector<WStr>{u"(UTTOPx3,", u"UTTINYALTx3)", u"横 3列x2排;"},
                  "an E8 summary should break into one line per label and a header line");

    // Two tiers of two UTTOP units with one UTTOP on top: one summary row,
    // then the single top unit with the raised cue.
    const uint32_t topped = baMapInsert(
        map, ZxtWorld::block({w.topGrid(Nlwh(2, 1, 2)), unitOf(w.f.jueTop)}, ZxtWorld::kTop,
                             BlockPos{0, 900, 200, 1000, 0}));
    // Nlwh(2, 1, 2) gives two columns in two tiers, hence "2列x2"; the single unit after the E8
    // element is the raised row.
    unitTestCheck(ZxtWorld::texts({topped}, map) == std::vector<WStr>{u"UTTOP 横 2列x2;", u"^UTTOP 横^;"},
                  "a block should give one row per layer, the single unit on an E8 raised");
    unitTestCheck(!qBaMapOverlap(map), "the labelled blocks should not overlap");

    // Changed after the blocks are built; texts reads the settings again, so only the wording
    // changes.
    theSettings.zxtEmf.qUnitOrientText.value = false;
    unitTestCheck(ZxtWorld::texts({mixed}, map) == std::vector<WStr>{u"(UTTOPx3,UTTINYALTx3) 3列x2排;"},
                  "without orientation words the summary should show the grid only");
}

void testBaZxtGroupsOnlyLinearContainedRaisedB() {
    ZxtWorld w(true, true);
    BaMap map;
    // A UTTOP inside its only UTBASE: one group, bottom up, no raised cue.
    const uint32_t inside = baMapInsert(map, w.top(BlockPos{100, 0, 200, 100, 100}));
    const uint32_t under = baMapInsert(map, w.base(BlockPos{0, 0, 300, 100, 0}));
    // Two UTTOPs on one UTBASE.
    const uint32_t twoUnder = baMapInsert(map, w.base(BlockPos{0, 200, 300, 300, 0}));
    const uint32_t twoA = baMapInsert(map, w.top(BlockPos{0, 200, 100, 300, 100}));
    const uint32_t twoB = baMapInsert(map, w.top(BlockPos{200, 200, 300, 300, 100}));
    // A UTBASE bridging two UTBASEs.
    const uint32_t left = baMapInsert(map, w.base(BlockPos{0, 400, 300, 500, 0}));
    const uint32_t right = baMapInsert(map, w.base(BlockPos{300, 400, 600, 500, 0}));
    const uint32_t bridge = baMapInsert(map, w.base(BlockPos{150, 400, 450, 500, 100}));
    // A UTTOP hanging over the end of its UTBASE.
    const uint32_t held = baMapInsert(map, w.base(BlockPos{0, 600, 300, 700, 0}));
    const uint32_t over = baMapInsert(map, w.top(BlockPos{250, 600, 350, 700, 100}));
    unitTestCheck(!qBaMapOverlap(map), "the grouped blocks should not overlap");

    const std::vector<ZxtGroup> groups = baZxtGroups(map);
    // Floor blocks come first, then raised ones. inside joins under, listed bottom up. twoA and
    // twoB share one base, so neither joins it. bridge rests on two blocks, and over reaches 350,
    // past its base's 300, so each stays alone.
    const std::vector<ZxtGroup> want = {{under, inside}, {twoUnder}, {left}, {right}, {held},
                                        {twoA},          {twoB},     {bridge}, {over}};
    unitTestCheck(groups == want,
                  "only a raised block inside its sole lower block should join it; groups by height, then id");
    unitTestCheck(ZxtWorld::texts({under, inside}, map) == std::vector<WStr>{u"UTBASE 横;", u"UTTOP 横;"},
                  "a contained stack should be labelled bottom to top without the raised cue");
    unitTestCheck(ZxtWorld::texts({over}, map) == std::vector<WStr>{u"^UTTOP 横^;"},
                  "an overhanging raised block should stay alone and keep the raised cue");
    unitTestCheck(ZxtWorld::texts({bridge}, map) == std::vector<WStr>{u"^UTBASE 横^;"},
                  "a bridging raised block should stay alone and keep the raised cue");
}
