/*
 * Checks that a share document built from a container load matches the load's cargo drawings. Each
 * test builds a fresh world and shipment and fills the load's block map, either through
 * makeShareDocTestLoad or with a block of its own. It then compares what makeSharePlanDoc produces
 * with counts taken from the 3D drawables, which cargoCounts gathers with the all flag on or off.
 * Two tests switch auto colouring on in theSettings. The mixed-fill test also shortens the article
 * master through ArticleCountGuard, which puts the list back when its scope ends.
 */
#include "selftest/share_load_tests.h"

#include <string>
#include <utility>
#include <vector>

#include "config/settings.h"
#include "core/orientation.h"
#include "core/wstr.h"
#include "drawing/share_doc.h"
#include "drawing/viz3d_drawables.h"
#include "load/ctr.h"
#include "load/ctr_load.h"
#include "masters/art_master.h"
#include "masters/ctr_spec.h"
#include "selftest/share_tests.h"
#include "selftest/test_worlds.h"
#include "selftest/unit_test_check.h"
#include "shipment/shipment.h"
#include "solver/blocks/block_type.h"
#include "solver/skeleton/ba_map.h"
#include "solver/stacks/e8_memo.h"
#include "solver/stacks/ep_memo.h"
#include "solver/stacks/stack_element.h"

namespace {

// These are the map keys of the two blocks that makeShareDocTestLoad builds, and each block's iib
// is set to the same value. testShareDocWidensSpace reuses the base key for its single block. The
// share document renumbers blocks densely from 0, so the keys need not be contiguous.
constexpr uint32_t kBaseBlockId = 17;
constexpr uint32_t kTopBlockId = 42;

// Two UTTOP units side by side along x, standing LWH only, as one block.
Ba topPairBlock(const BTopologyFixture& f) {
    // Nlwh(2, 1, 1) lays two top units along x, and the mask of orientation 0 alone keeps them
    // standing LWH.
    const uint32_t je8 = theE8Memo.intern(static_cast<uint32_t>(f.jueTop), Nlwh(2, 1, 1), OrientSet::mask(0));
    // The E8 id is wrapped as a jje entry, interned as one EP entry and turned into a test block
    // through a B.
    return makeTestBaFromB(B(theEpMemo.internOne(makeJje(kJjeE8, je8))));
}

// The container the tests' shipment stands on: spec 0, 26 t.
Ctr testCtr() { return Ctr(0, 26000000, 0); }

// The tally from cargoCounts. cargo is the number of kViz3dS8 drawables and filled is the subset
// that carries a colour, so filled can never exceed cargo.
struct Counts {
    size_t cargo = 0;
    size_t filled = 0;
};

// Builds the drawables with the spec's first two top corner boxes and counts only the cargo among
// them. testShareDocFromCtrLoad relies on all=true exposing every cargo piece and all=false
// exposing only what the view cache's step settings show.
Counts cargoCounts(CtrLoad& load, bool all) {
    const CtrSpec& spec = load.ctrSpec();
    const Viz3dDrawables d = makeViz3dDrawables(load.viewCache, load, all, spec.topCornerBox(0), spec.topCornerBox(1));
    Counts c;
    for (const Viz3dDrawable& x : d.list) {
        // Drawables of any other kind are not counted as cargo; testShareDocFromCtrLoad expects
        // makeSharePlanDoc to leave them out and report the omission in its reason text.
        if (x.kind != kViz3dS8) continue;
        ++c.cargo;
        // testShareDocMixedFill needs this count to be above zero and below the cargo count.
        if (x.cargo.hasColour) ++c.filled;
    }
    return c;
}

// The article list cut to its first `count` entries until the guard ends.
class ArticleCountGuard {
public:
    // The whole list is copied before the cut so the destructor can put every article back. For
    // the one caller, resize only shortens, because that caller first checks that at least two
    // articles exist and then asks for one.
    explicit ArticleCountGuard(size_t count) : saved_(theArtMaster.arts) { theArtMaster.arts.resize(count); }
    // Runs on every exit, including when a failed check throws, so later tests see the full
    // article master.
    ~ArticleCountGuard() { theArtMaster.arts = std::move(saved_); }
    ArticleCountGuard(const ArticleCountGuard&) = delete;
    ArticleCountGuard& operator=(const ArticleCountGuard&) = delete;

private:
    std::vector<Art> saved_;
};

}  // namespace

void makeShareDocTestLoad(CtrLoad& load, const BTopologyFixture& f) {
    Ba base = makeTestBaFromB(f.doubleBaseB());
    BTopologyFixture::bindUaJa(base, 0);
    // Whatever sections binding gave them, every unit of the base block ends up in section 0.
    for (Ua& ua : base.layout.uas) ua.iSection = 0;
    // The block records the same number as its map key; testShareDocFromCtrLoad checks that the
    // document still numbers the two blocks 0 and 1.
    base.iib = kBaseBlockId;
    load.baMap[kBaseBlockId] = base;

    Ba top = topPairBlock(f);
    // The shift by (500, 200) happens before the units are bound, and it places the top pair away
    // from the base block at the floor origin.
    top.moveBy(Xz(500, 200));
    BTopologyFixture::bindUaJa(top, 10);
    top.iib = kTopBlockId;
    load.baMap[kTopBlockId] = top;
}

void testShareDocFromCtrLoad() {
    const BTopologyFixture f = makeBModelTestWorld();
    // With auto colour on, the fully stamped load is expected to give a document with qColour set.
    theSettings.ui.qAutoColor.value = true;
    Shipment shipment(testCtr());
    shipment.qHasCtrLoad = true;
    CtrLoad& load = shipment.load;
    makeShareDocTestLoad(load, f);
    // Step mode 2 with a step count of 1 makes the stepped view expose only part of the cargo, so
    // the all=false count comes out smaller than the full count.
    load.viewCache.stepMode = 2;
    load.viewCache.stepCount = 1;

    const size_t n = cargoCounts(load, true).cargo;
    const size_t m = cargoCounts(load, false).cargo;
    // n > 1 with m == 1 proves the step settings really cut the view. The box count is then
    // compared with n, which shows that the document follows the full cargo and not the stepped
    // view.
    unitTestCheck(n > 1 && m == 1, "qall proof fixture should expose partial mid-step extraction");

    SharePlanDoc doc;
    WStr reason;
    unitTestCheck(makeSharePlanDoc(load, doc, reason), "two-Ba CtrLoad should produce a SharePlanDoc");
    unitTestCheck(doc.boxes.size() == n, "SharePlanDoc should contain one box per qall Viz3dS8 drawable");
    unitTestCheck(doc.qColour, "fully stamped CtrLoad should preserve colour");
    // Non-cargo drawables are dropped, and the reason text must mention them with the word
    // skipped.
    unitTestCheck(reason.find(u"skipped") != WStr::npos, "non-cargo omission count should be visible in the reason");

    // Boxes must come in block order: the first is block 0, and each later box is in the same
    // block or the next one. Block keys 17 and 42 therefore become 0 and 1.
    if (!doc.boxes.empty()) unitTestCheck(doc.boxes[0].iBa == 0, "SharePlanDoc Ba numbering should start at zero");
    for (size_t i = 1; i < doc.boxes.size(); ++i) {
        const int32_t step = doc.boxes[i].iBa - doc.boxes[i - 1].iBa;
        unitTestCheck(step == 0 || step == 1, "SharePlanDoc Ba numbering should be dense and monotonic");
    }
    unitTestCheck(!doc.boxes.empty() && doc.boxes.back().iBa == 1,
                  "two-Ba fixture should produce exactly two dense Ba groups");
    // Boxes 0 and 1 are expected to share one entry because they have the same label and colour.
    // With cargo repeated like this, the entry table must be shorter than the box list.
    unitTestCheck(doc.boxes.size() >= 2 && doc.boxes[0].iEntry == doc.boxes[1].iEntry,
                  "same-label same-colour boxes should share their first-use entry");
    unitTestCheck(doc.entries.size() < doc.boxes.size(), "SharePlanDoc entry table should deduplicate repeated cargo");
}

void testShareDocWidensSpace() {
    const BTopologyFixture f = makeBModelTestWorld();
    Shipment shipment(testCtr());
    shipment.qHasCtrLoad = true;
    CtrLoad& load = shipment.load;
    // This is the container spec's x extent. Moving a block by exactly this much puts all of its
    // cargo at or beyond the envelope's x edge.
    const int16_t w = load.ctrSpec().lx;

    Ba outside = topPairBlock(f);
    outside.moveBy(Xz(w, 0));
    BTopologyFixture::bindUaJa(outside, 0);
    outside.iib = kBaseBlockId;
    load.baMap[kBaseBlockId] = outside;

    SharePlanDoc doc;
    WStr reason;
    unitTestCheck(makeSharePlanDoc(load, doc, reason),
                  "cargo past the CtrSpec envelope should still produce a SharePlanDoc");
    // The document's x extent must grow past w instead of clipping or refusing the cargo outside
    // it.
    unitTestCheck(doc.spaceX > w, "the declared space should widen to cover cargo beyond the CtrSpec envelope");
    unitTestCheck(!doc.boxes.empty(), "widened SharePlanDoc should keep its cargo");
    // Only the upper corners are compared with the extents; since box coordinates are non-negative
    // lengths, this bounds the whole box.
    for (const ShareBox& b : doc.boxes)
        unitTestCheck(b.box.x1 <= doc.spaceX && b.box.z1 <= doc.spaceZ && b.box.y1 <= doc.spaceY,
                      "every box must lie inside the widened space by construction");
    // The round trip shows that the widened extents still give field widths large enough for every
    // coordinate.
    expectShareDocRoundTrip(doc, "widened SharePlanDoc should round-trip");
}

void testShareDocMixedFill() {
    const BTopologyFixture f = makeBModelTestWorld();
    // Colour is left on, so any unfilled cargo must come from the shortened article list and not
    // from the setting.
    theSettings.ui.qAutoColor.value = true;
    Shipment shipment(testCtr());
    shipment.qHasCtrLoad = true;
    CtrLoad& load = shipment.load;
    makeShareDocTestLoad(load, f);

    // This is checked before the guard cuts the list, so the cut removes at least one article.
    unitTestCheck(theArtMaster.arts.size() >= 2, "mixed-fill fixture requires two article indices");
    // The guard lives to the end of the function, so makeSharePlanDoc sees the same shortened list
    // that the counts were taken from.
    ArticleCountGuard oneArticle(1);
    const Counts c = cargoCounts(load, true);
    unitTestCheck(c.filled > 0 && c.cargo > c.filled, "mixed-fill fixture should emit filled and unfilled cargo");

    SharePlanDoc doc;
    WStr reason;
    unitTestCheck(makeSharePlanDoc(load, doc, reason), "mixed-fill CtrLoad should still produce a SharePlanDoc");
    // A single unfilled box is enough to turn colour off for the whole document.
    unitTestCheck(!doc.qColour, "mixed-qFill source should disable colour for the whole document");
}
