/*
 * Installs small solver states by writing straight into the global masters and memos. Each world
 * function first resets the profile, settings and the masters it depends on, then fills container
 * row 0 through onlyCtrRow. It then either builds container type 0 by hand or lets
 * theCtrSpecMaster.rebuild() derive it from that row. Shapes are interned in theEMaster,
 * theUeMaster.cook() runs before any unit id is read, and articles are appended after that. The
 * guard classes copy the globals in their member initializers, before their constructors change
 * anything, and assign the copies back in their destructors.
 */
#include "selftest/test_worlds.h"

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <vector>

#include "core/geometry.h"
#include "core/intern.h"
#include "core/jn_list.h"
#include "load/shipment_plan.h"
#include "masters/art_master.h"
#include "orders/page_id.h"
#include "masters/dd_master.h"
#include "masters/e_master.h"
#include "masters/ey.h"
#include "masters/tt_master.h"
#include "shipfiles/sku_master.h"
#include "solver/recipes/box_type.h"
#include "solver/blocks/b_memo.h"
#include "solver/blocks/bc_list.h"
#include "solver/k7dpp/dpp_memo.h"
#include "solver/k7dpp/flatten.h"
#include "solver/k7dpp/k7_lookups.h"
#include "solver/k7dpp/k7_table.h"
#include "solver/skeleton/global_resets.h"
#include "solver/stacks/d_master.h"
#include "solver/stacks/ep_memo.h"
#include "solver/stacks/eq_memo.h"
#include "selftest/unit_test_check.h"
#include "solver/stacks/ue_master.h"

namespace {

// A shape with UTTOP's height, weight and capacity (100, 5, 40) on a 100 x 100 footprint, but
// holding ncp pieces split by the rule, for example "5+2" for 70 pieces.
int32_t splitShape(int32_t ncp, const WStr& rule) {
    return theEMaster.intern(ncp, 100, 5, 40, 0, 0, OrientedFootprint(100, 100, OrientSet(3)), rule, {});
}

// Looks up the unit id of one split variant of a shape; in this file it is read only after
// theUeMaster.cook().
int32_t jueOfVariant(int32_t je, uint8_t variant) { return theEMaster.get(je).jueByVariant.at(variant); }

Jje unitOf(int32_t jue) { return makeJje(kJjeUe, static_cast<uint32_t>(jue)); }

// Row 0 of theCtrMaster: the only row.
CtrRow& onlyCtrRow() {
    // assign drops every earlier row and leaves row 0 at its defaults, so fields a caller does not
    // set are defaults rather than stale values; count is kept equal to the vector's size.
    theCtrMaster.rows.assign(1, CtrRow());
    theCtrMaster.count = 1;
    CtrRow& row = theCtrMaster.rows[0];
    row.jRow = 0;
    return row;
}

}  // namespace

void addTestShapeArticle(int32_t je, const WStr& name) {
    Art a;
    // ja is the index the append will occupy, so jaByJe's positional search returns it.
    a.ja = static_cast<int32_t>(theArtMaster.arts.size());
    a.nArtNo = a.ja + 1;
    a.setCatalogEntry(name, je);
    theArtMaster.append(a);
}

BTopologyFixture makeBModelTestWorld() {
    BTopologyFixture f;
    theAccountProfile = AccountProfile();
    theAccountProfile.isUnitLoad = true;

    CtrRow& row = onlyCtrRow();
    row.jCtrSpec = 0;
    row.lx = 12000;
    row.lz = 24000;
    row.ly = 4000;
    row.lxb = 12000;
    row.lyb = 4000;
    row.vol = xzyVolume(row.lx, row.lz, row.ly);

    theCtrSpecMaster.clear();
    resetAllMasters();
    theSettings = Settings();

    // Container type 0 is built by hand to match row 0, with a single cap height equal to the
    // container height.
    theCtrSpecMaster.heights = {4000};
    theCtrSpecMaster.topHeight = 4000;
    theCtrSpecMaster.specs.assign(1, CtrSpec());
    theCtrSpecMaster.count = 1;
    CtrSpec& spec = theCtrSpecMaster.specs[0];
    spec.jRow = 0;
    spec.jCtrSpec = 0;
    spec.lx = 12000;
    spec.lz = 24000;
    spec.ly = 4000;
    spec.lyNose = 4000;
    spec.lxDoor = 12000;
    spec.lyDoor = 4000;
    // derive() runs after all sizes are set, since it computes the type's derived values, such as
    // the floorArea read elsewhere, from them.
    spec.derive();

    // internPiece takes length, width, height, weight and capacity, so UTBASE is 300 x 100 x 100,
    // weighs 10 g and carries 100 g.
    f.jeBase = theEMaster.internPiece(300, 100, 100, 10, 100);
    f.jeTop = theEMaster.internPiece(100, 100, 100, 5, 40);
    f.jeTopSplit = splitShape(20, u"1+1");
    f.jeTopSplitAsym = splitShape(70, u"5+2");
    f.jeTiny = theEMaster.internPiece(50, 100, 100, 4, 20);
    f.jeTinyAlt = theEMaster.internPiece(50, 100, 100, 6, 25);

    // Cooking comes after every intern and before any unit id is read below.
    theUeMaster.cook();
    f.jueBase = gDefaultJue(f.jeBase);
    f.jueTop = gDefaultJue(f.jeTop);
    f.jueTopSplit1 = jueOfVariant(f.jeTopSplit, 1);
    f.jueTopSplit2 = jueOfVariant(f.jeTopSplit, 1);
    f.jueTopSplitHigh = jueOfVariant(f.jeTopSplitAsym, 5);
    f.jueTopSplitLow = jueOfVariant(f.jeTopSplitAsym, 2);
    f.jueTiny = gDefaultJue(f.jeTiny);
    f.jueTinyAlt = gDefaultJue(f.jeTinyAlt);

    // Articles are appended in the order of the shape fields above, which gives them ja 0 to 5.
    addTestShapeArticle(f.jeBase, u"UTBASE");
    addTestShapeArticle(f.jeTop, u"UTTOP");
    addTestShapeArticle(f.jeTopSplit, u"UTTOPSPLIT");
    addTestShapeArticle(f.jeTopSplitAsym, u"UTTOPSPLITASYM");
    addTestShapeArticle(f.jeTiny, u"UTTINY");
    addTestShapeArticle(f.jeTinyAlt, u"UTTINYALT");
    theArtMaster.refresh();
    theTTMaster.syncArts();
    return f;
}

BaseStackSeq makeBaseStackBSeq(const BTopologyFixture& f) {
    // Builds the single and the double UTBASE block; gbcOf groups them, and the code below reads
    // the footprint and the two heights from the group's first and second entries.
    std::vector<uint32_t> jbs{theBMemo.intern(B(theEpMemo.internOne(unitOf(f.jueBase)))),
                              theBMemo.intern(B(theEpMemo.intern({unitOf(f.jueBase), unitOf(f.jueBase)})))};
    BaseStackSeq s;
    const Bc bc = gbcOf(jbs);
    s.jd = theBMemo.at((*bc)[0]).jdBase;
    s.br.bcs = {bc};
    s.br.dnc = JnList::one(s.jd, 2);
    s.h1 = theBMemo.at((*bc)[0]).baseHeight;
    s.h2 = theBMemo.at((*bc)[1]).baseHeight;
    return s;
}

int32_t BTopologyFixture::jaByJe(int32_t je) {
    const std::vector<Art>& arts = theArtMaster.arts;
    for (size_t ja = 0; ja < arts.size(); ++ja)
        if (arts[ja].je == je) return static_cast<int32_t>(ja);
    throw std::runtime_error("BTopologyFixture failed to resolve ja by je");
}

void BTopologyFixture::bindUaJa(Ba& ba, int32_t first) {
    int32_t section = first;
    for (Ua& ua : ba.layout.uas) {
        // The unit's key leads back to its shape, and the shape leads to its article.
        ua.ja = jaByJe(static_cast<int32_t>(ueKeyJe(theUeMaster.get(ua.jue).key)));
        // Sections count up in unit order: with first 4 and three units, the units get 4, 5 and 6.
        ua.iSection = section++;
    }
}

B BTopologyFixture::threeLevelStackB() const {
    return B(theEpMemo.intern({unitOf(jueBase), unitOf(jueTop), unitOf(jueTiny)}));
}

B BTopologyFixture::doubleBaseB() const { return B(theEpMemo.intern({unitOf(jueBase), unitOf(jueBase)})); }

B BTopologyFixture::topEqTripleB() const {
    const Jje top = unitOf(jueTop);
    // Members sit 100 apart along x, which is UTTOP's side length, so the three at 0, 100 and 200
    // lie next to each other.
    const auto member = [&](int dx) { return EqMember{EqMember::makePos(dx, 0, 0), top}; };
    const uint32_t jeq = theEqMemo.intern({member(0), member(100), member(200)});
    return B(theEpMemo.intern({unitOf(jueBase), makeJje(kJjeEq, jeq)}));
}

B BTopologyFixture::topEqPairB() const {
    const uint32_t base = theEpMemo.internOne(unitOf(jueBase));
    const uint32_t top = theEpMemo.internOne(unitOf(jueTop));
    const std::optional<B> b = B::withTopEqPair(base, top, top, Corner{0, 2});
    // unitTestCheck stops the setup when withTopEqPair gives no block, before the empty optional
    // is read.
    unitTestCheck(b.has_value(), "Phase1 test setup failed to build top-Eq pair");
    return *b;
}

B BTopologyFixture::topEqMemberStackB() const {
    return topEqMemberStackB(jueTiny, "Phase2 test setup failed to build top-Eq member stack");
}

B BTopologyFixture::topEqMemberStackB(int32_t jueOnTop, const char* failure) const {
    B b = topEqPairB();
    B::addUnit(b, 0, static_cast<uint32_t>(jueOnTop), 0);
    // The validity check follows addUnit, so an unplaceable unit on member 0 fails here with the
    // caller's message.
    unitTestCheck(qLayoutValid(b), failure);
    return b;
}

Ba makeTestBaFromB(const B& b) {
    // The block is interned first, and its base footprint jdBase is read from the copy the memo
    // stores.
    const uint32_t jb = theBMemo.intern(b);
    const B& cooked = theBMemo.at(jb);
    const D& d = theDMaster.get(cooked.jdBase);
    uint8_t orient = 0;
    for (uint8_t o = 0; o < 6; ++o)
        if (d.orients.has(o)) {
            orient = o;
            break;
        }
    return Ba(BLayout(jb), DvFootprint(cooked.jdBase, orient, Xzy(0, 0, 0)));
}

BTopologyFixture makeSmallFloorTestWorld() {
    // Builds the full world first, then shrinks row 0 and type 0 in place. The height stays 4000,
    // so vol becomes 1000 x 1200 x 4000 = 4.8e9.
    const BTopologyFixture f = makeBModelTestWorld();
    CtrRow& row = theCtrMaster.rows[0];
    row.lxb = 1000;
    row.lz = 1200;
    row.lx = 1000;
    row.vol = xzyVolume(1000, 1200, row.ly);
    CtrSpec& spec = theCtrSpecMaster.specs[0];
    spec.lxDoor = 1000;
    spec.lx = 1000;
    spec.lz = 1200;
    spec.derive();
    return f;
}

DppTestWorld makeDppTestWorld(int16_t width, int16_t length, int16_t doorWidth, int16_t doorDepth,
                              int16_t noseWidth, int16_t noseHeight, int16_t noseLength, int32_t njdMax) {
    DppTestWorld w;
    theAccountProfile = AccountProfile();
    theSettings = Settings();
    // The settings are reset before the individual DPP values are set, since a later reset would
    // overwrite them.
    theSettings.clearance.xClearance.value = 0;
    theSettings.dpp.beamWidth.value = 10;
    theSettings.dpp.njdMax.value = njdMax;
    theSettings.dpp.djSegCap.value = 10;
    theDMaster.reset();
    theDDMaster.clear();

    CtrRow& row = onlyCtrRow();
    row.lx = width;
    row.lz = length;
    row.ly = 100;
    row.lxb = doorWidth;
    row.lyb = 100;
    row.dzDoor = doorDepth;
    row.dxNose = noseWidth;
    row.dyNose = noseHeight;
    row.dzNose = noseLength;
    row.vol = xzyVolume(width, 100, length);
    theCtrSpecMaster.rebuild();
    theK7SeedTable.clear();
    clearK7DTable();
    theDppMemo.reset();

    const auto footprint = [](int16_t l, int16_t wd) {
        // findOrAdd returns the existing id for a footprint that is already present, so asking
        // twice gives the same jd.
        return static_cast<int32_t>(theDMaster.findOrAdd(OrientedFootprint(l, wd, OrientSet(1))));
    };
    w.jd40x30 = footprint(40, 30);
    w.jd60x60 = footprint(60, 60);
    w.jd60x40 = footprint(60, 40);
    w.jd80x30 = footprint(80, 30);
    return w;
}

void setTestCtrSpec(int16_t width, int16_t length, int16_t height, int16_t noseHeight, int16_t doorHeight) {
    CtrSpec spec;
    spec.jCtrSpec = 0;
    spec.lx = width;
    spec.lz = length;
    spec.ly = height;
    spec.lyNose = noseHeight;
    spec.lxDoor = width;
    spec.lyDoor = doorHeight;
    spec.derive();
    // The specs list is replaced outright, and finish() runs after that so the master's values
    // come only from the new list.
    theCtrSpecMaster.specs = {spec};
    theCtrSpecMaster.finish();
}

void setTestCtrSpecHeights(int16_t main, int16_t secondary) {
    CtrSpec& spec = theCtrSpecMaster.specs.at(0);
    spec.ly = main;
    spec.lyNose = secondary;
    spec.lyDoor = secondary;
    // Example: main 2600 and secondary 2400 give heights {2400, 2600}, topHeight 2600, hcMiddle 1
    // and hcNose = hcDoor = 0. Equal heights collapse to one entry, and then all three indexes are
    // 0.
    std::vector<Len> heights{secondary, main};
    std::sort(heights.begin(), heights.end());
    heights.erase(std::unique(heights.begin(), heights.end()), heights.end());
    theCtrSpecMaster.heights = heights;
    theCtrSpecMaster.topHeight = heights.back();
    const auto indexOf = [&](Len h) {
        return static_cast<uint8_t>(std::lower_bound(heights.begin(), heights.end(), h) - heights.begin());
    };
    spec.hcMiddle = indexOf(main);
    spec.hcNose = indexOf(secondary);
    spec.hcDoor = indexOf(secondary);
}

void setTestContainer40H(int16_t width, int16_t length, int16_t height) {
    CtrRow& row = onlyCtrRow();
    row.id = u"40H";
    row.shortName = u"40H";
    row.fullName = u"40H";
    row.lx = width;
    row.lz = length;
    row.ly = height;
    row.vol = xzyVolume(width, length, height);
    row.wv = 26000000;
    theCtrSpecMaster.rebuild();
}

void setH7TestWorld() {
    theAccountProfile.isH7 = true;
    theAccountProfile.isContainerEdition = true;
    theAccountProfile.needWeightColumn = true;
    theAccountProfile.needCapacityColumn = true;
    theEpMemo.reset();
    theBMemo.reset();
    CtrRow& row = onlyCtrRow();
    row.id = u"H7";
    row.shortName = u"H7";
    row.fullName = u"H7";
    row.lx = 12000;
    row.lz = 24000;
    row.ly = 4000;
    row.vol = xzyVolume(row.lx, row.lz, row.ly);
    theCtrSpecMaster.rebuild();
}

CtrTemplateGuard::CtrTemplateGuard() : master_(theCtrMaster), specs_(theCtrSpecMaster), template_(theCtrTemplate) {}

CtrTemplateGuard::~CtrTemplateGuard() {
    theCtrMaster = master_;
    theCtrSpecMaster = specs_;
    theCtrTemplate = template_;
    theDppMemo.reset();
    k7FlattenReset();
}

BootedWorldGuard::BootedWorldGuard() : profile_(theAccountProfile), settings_(theSettings) {}

BootedWorldGuard::~BootedWorldGuard() {
    resetAllMasters();
    theCtrMaster = CtrMaster();
    theCtrSpecMaster.clear();
    theSettings = settings_;
    theAccountProfile = profile_;
}

void resetTestMasters() {
    theAccountProfile = AccountProfile();
    theSettings = Settings();
    // The compute mode is set after the Settings reset, which would otherwise put the default
    // compute mode back.
    theSettings.t.setComputeMode(kComputeDirect);
    theSkuMaster.clear();
    theTMaster.clear();
    theTTMaster.reset();
    theDMaster.reset();
    theDDMaster.clear();
    theEyMaster.clear();
    theEMaster.clear();
    theUeMaster.reset();
    theArtMaster.clear();
}

void setTestPalletContainer(int16_t width, int16_t length, int16_t height) {
    CtrRow& row = onlyCtrRow();
    row.jCtrSpec = 0;
    row.id = u"UT_PLT";
    row.lx = width;
    row.lz = length;
    row.ly = height;
    row.vol = xzyVolume(width, length, height);
    row.wv = 26000000;

    // The spec master is cleared and refilled by hand instead of rebuilt, so its count, maxima and
    // heights are all set explicitly below.
    theCtrSpecMaster.clear();
    CtrSpec spec;
    spec.jRow = 0;
    spec.jCtrSpec = 0;
    spec.lx = width;
    spec.lz = length;
    spec.ly = height;
    spec.lyNose = height;
    spec.lyDoor = height;
    spec.lxDoor = width;
    spec.derive();
    theCtrSpecMaster.specs.push_back(spec);
    theCtrSpecMaster.count = 1;
    theCtrSpecMaster.maxLx = width;
    theCtrSpecMaster.maxLz = length;
    theCtrSpecMaster.maxLy = height;
    theCtrSpecMaster.maxFloorArea = spec.floorArea;
    theCtrSpecMaster.heights = {0, height};
    theCtrSpecMaster.topHeight = height;

    theK7SeedTable.clear();
    theDppMemo.reset();
    theArtMaster.mJac = gic({});
}

int32_t addTestSkuRow(int16_t length, int16_t width, int16_t height, int32_t weight, uint8_t uprightFlag,
                      const WStr& fullName, const WStr& shortName) {
    Sku sku;
    sku.jT = static_cast<int32_t>(internTKey(tKeyOf(length, width, height, weight, uprightFlag != 0)));
    sku.id9cn = fullName;
    sku.id5cn = shortName;
    theSkuMaster.push(sku);
    return theSkuMaster.size - 1;
}

Ctr40HWorldGuard::Ctr40HWorldGuard()
    : profile_(theAccountProfile), settings_(theSettings), ctrs_(theCtrMaster), specs_(theCtrSpecMaster) {
    theAccountProfile = AccountProfile();
    theAccountProfile.isG7 = true;
    theSettings = Settings();
    setTestContainer40H(2350, 12000, 2600);
}

Ctr40HWorldGuard::~Ctr40HWorldGuard() {
    theAccountProfile = profile_;
    theSettings = settings_;
    theCtrMaster = ctrs_;
    theCtrSpecMaster = specs_;
}

namespace {

std::optional<int64_t> ownVolume(int32_t ja) {
    const Art& a = theArtMaster.at(ja);
    // A zero qVolOwn flag means no own volume. It maps to nullopt so that the destructor puts the
    // flag back as well as the value.
    if (a.qVolOwn == 0) return std::nullopt;
    return a.volOwn;
}

void setOwnVolume(int32_t ja, const std::optional<int64_t>& v) {
    Art& a = theArtMaster.at(ja);
    a.qVolOwn = v ? 1 : 0;
    a.volOwn = v.value_or(0);
}

}  // namespace

// Both volumes are captured in the initializers, before the profile changes. The two articles must
// exist, since ownVolume reads them through theArtMaster.at.
GortArtGuard::GortArtGuard(int32_t first, int32_t second)
    : profile_(theAccountProfile),
      volFirst_(ownVolume(first)),
      volSecond_(ownVolume(second)),
      first_(first),
      second_(second) {
    theAccountProfile = AccountProfile();
    theAccountProfile.setUp(11, false);
}

GortArtGuard::~GortArtGuard() {
    setOwnVolume(first_, volFirst_);
    setOwnVolume(second_, volSecond_);
    theAccountProfile = profile_;
}

void setTestCtrDims(int16_t width, int16_t length, int16_t height) {
    // This edits the existing type 0 rather than replacing it, so a spec 0 must already exist;
    // neither rebuild() nor finish() is called.
    CtrRow& row = onlyCtrRow();
    row.jCtrSpec = 0;
    row.lx = width;
    row.lz = length;
    row.ly = height;
    row.lxb = width;
    row.lyb = height;
    row.vol = xzyVolume(width, length, height);
    theCtrSpecMaster.heights = {height};
    theCtrSpecMaster.topHeight = height;
    CtrSpec& spec = theCtrSpecMaster.specs.at(0);
    spec.lx = width;
    spec.lz = length;
    spec.ly = height;
    spec.lyNose = height;
    spec.lxDoor = width;
    spec.lyDoor = height;
    spec.derive();
}

uint32_t addTestPallet(const WStr& name, int16_t a, int16_t b, int16_t h, int32_t weight, int32_t capacity,
                       int32_t ncp) {
    // The footprint is a x b, allowed in the upright position only, and the shape is interned with
    // the split rule "1".
    const OrientedFootprint fp(a, b, OrientSet::fromUpright(true, false));
    const int32_t je = theEMaster.intern(ncp, h, weight, capacity, 0, 0, fp, u"1", {});
    // The unit master is cooked right after the intern, so it covers the new shape when this
    // function returns.
    theUeMaster.cook();
    Art art;
    // ja is the master's size before the append, so the third pallet added to an empty master gets
    // ja 2 and nArtNo 700002.
    const auto ja = static_cast<int32_t>(theArtMaster.arts.size());
    art.nArtNo = 700000 + ja;
    art.setCatalogEntry(name, je);
    theArtMaster.append(art);
    return static_cast<uint32_t>(ja);
}

CtrLoad& installTestPlanPage(const CtrLoad& load) {
    // Every kind's pages are cleared before the current page id is set and before
    // currentShipment() is asked for the shipment to fill.
    for (PlanKindPages& kind : theShipmentPlan.kinds) kind.clear();
    theCurrentPageId = makePageId(0, 0, 4);
    Shipment& shipment = currentShipment();
    shipment = Shipment();
    shipment.pageId = theCurrentPageId;
    shipment.load = load;
    // Returns the load held in the shipment, not the argument, so edits made through it reach the
    // plan page.
    return shipment.load;
}
