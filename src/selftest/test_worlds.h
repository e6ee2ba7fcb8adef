#pragma once
// Test worlds: small, fully known solver states built in code for the
// self-tests (and the unit tests and benchmarks that share them). A world
// clears the state it names and installs its container, container type and
// shapes; it restores nothing afterwards. The two guards save what they
// change on construction and put it back on destruction.
//
// Sizes in millimetres, volumes in cubic millimetres, weights in grams.
// Container rows use the masterdata axes: lx width, ly height, lz length.
// Main thread only, never while a solver run is active.
#include <cstdint>
#include <optional>

#include "config/account_profile.h"
#include "config/settings.h"
#include "core/wstr.h"
#include "load/ctr.h"
#include "load/ctr_load.h"
#include "masters/ctr_master.h"
#include "masters/ctr_spec_master.h"
#include "solver/blocks/block_type.h"
#include "solver/blocks/br.h"
#include "solver/skeleton/ba.h"

// The block-model world: the ids of its six shapes (UTBASE, UTTOP,
// UTTOPSPLIT "1+1" of 20 pieces, UTTOPSPLITASYM "5+2" of 70 pieces, UTTINY,
// UTTINYALT), which are also articles ja 0 to 5 in that order.
struct BTopologyFixture {
    int32_t jeBase = -1, jeTop = -1, jeTopSplit = -1, jeTopSplitAsym = -1, jeTiny = -1, jeTinyAlt = -1;
    int32_t jueBase = -1, jueTop = -1;
    int32_t jueTopSplit1 = -1, jueTopSplit2 = -1;       // the half unit of "1+1", twice
    int32_t jueTopSplitHigh = -1, jueTopSplitLow = -1;  // variants 5 and 2 of "5+2"
    int32_t jueTiny = -1, jueTinyAlt = -1;

    // The first article (from ja 0 up) bound to the unit entry je; throws
    // "BTopologyFixture failed to resolve ja by je" when none is.
    static int32_t jaByJe(int32_t je);
    // Each unit of the block in list order gets the article of its unit
    // entry (as jaByJe, with its failure) and the section first + i.
    static void bindUaJa(Ba& ba, int32_t first);
    // The stack UTBASE, UTTOP, UTTINY bottom-up.
    B threeLevelStackB() const;
    // UTBASE on UTBASE.
    B doubleBaseB() const;
    // UTBASE carrying a top layer of three UTTOP members at x 0, 100 and 200.
    B topEqTripleB() const;
    // UTBASE carrying an Eq of two UTTOP members side by side; throws
    // "Phase1 test setup failed to build top-Eq pair" when it cannot be built.
    B topEqPairB() const;
    // topEqPairB with one UTTINY unit on member 0; throws "Phase2 test setup
    // failed to build top-Eq member stack" when the result is not valid.
    B topEqMemberStackB() const;
    // topEqPairB with the unit jueOnTop on member 0; throws `failure` when the
    // result is not valid.
    B topEqMemberStackB(int32_t jueOnTop, const char* failure) const;

    bool operator==(const BTopologyFixture&) const = default;
};

// A default profile with the unit-load flag, default settings, every master
// and memo reset; one 12000 wide, 24000 long, 4000 high container (row 0,
// container type 0, type heights {4000}) and the six shapes with their articles.
BTopologyFixture makeBModelTestWorld();
// The block of b at the floor origin, in the first orientation (0 to 5) its
// base D allows (0 when none), one unit per unit position in flat order,
// with a fresh block id.
Ba makeTestBaFromB(const B& b);

// The block-model world on a 1000 wide, 1200 long floor.
BTopologyFixture makeSmallFloorTestWorld();
// R0 of the block-model world: one bc of the double and the single UTBASE
// stack (a bc lists the taller first) on their common footprint jd, dnc two
// positions of jd; h1 the double stack's height, h2 the single one's.
struct BaseStackSeq {
    Br br;
    uint32_t jd = 0;
    int16_t h1 = 0, h2 = 0;
};
BaseStackSeq makeBaseStackBSeq(const BTopologyFixture& f);
// One article for a shape: ja the next index, nArtNo ja + 1, bound to je
// (no refresh).
void addTestShapeArticle(int32_t je, const WStr& name);

// The floor-planner world: the container type index (0) and the jd of the footprints
// 40 x 30, 60 x 60, 60 x 40 and 80 x 30 (LWH only).
struct DppTestWorld {
    int32_t jCtrSpec = 0;
    int32_t jd40x30 = -1, jd60x60 = -1, jd60x40 = -1, jd80x30 = -1;
};
// A default profile and settings (no clearance, beam width 10, the given
// njdMax, segment cap 10), the footprint masters reset, and one container
// 100 high with the given floor, door and corner fittings, the K7 seed and
// Djk7 tables and the DPP memo emptied. Articles, the stack and block memos and
// the flatten table are left as they are.
DppTestWorld makeDppTestWorld(int16_t width, int16_t length, int16_t doorWidth, int16_t doorDepth,
                              int16_t noseWidth, int16_t noseHeight, int16_t noseLength, int32_t njdMax);

// One container type (index 0, no corner fittings or door frame depth) of the
// given usable width, length and height, height under the nose fittings and
// door height; the type master's heights and cap indexes follow from it.
void setTestCtrSpec(int16_t width, int16_t length, int16_t height, int16_t noseHeight, int16_t doorHeight);

// Container type 0 gets the main height `main` (usable height) and the
// height `secondary` under the nose fittings and in the door; the cap-height
// list becomes those heights, ascending, and the type's cap indexes follow.
void setTestCtrSpecHeights(int16_t main, int16_t secondary);

// theCtrMaster becomes one row "40H" of the given inner size with a weight
// limit of 26 t, and the container types are rebuilt from it.
void setTestContainer40H(int16_t width, int16_t length, int16_t height);

// The H7 world of the tab-scope tests: the H7 edition, container-edition,
// article-weight and article-capacity flags set, the Ep and B memos reset,
// and theCtrMaster one row 24000 long, 12000 wide and 4000 high with the
// container types rebuilt from it.
void setH7TestWorld();

// Keeps theCtrMaster, theCtrSpecMaster and theCtrTemplate for its life and
// puts them back when it ends, then empties the DPP memo and the K7 fronts
// (which hold what the replaced containers made).
class CtrTemplateGuard {
public:
    CtrTemplateGuard();
    ~CtrTemplateGuard();
    CtrTemplateGuard(const CtrTemplateGuard&) = delete;
    CtrTemplateGuard& operator=(const CtrTemplateGuard&) = delete;

private:
    CtrMaster master_;
    CtrSpecMaster specs_;
    Ctr template_;
};

// For the tests that boot an account: keeps the account profile and the
// settings, and when it ends leaves every master empty (resetAllMasters, no
// container rows, no container types) and puts the two back, also when the
// test throws.
class BootedWorldGuard {
public:
    BootedWorldGuard();
    ~BootedWorldGuard();
    BootedWorldGuard(const BootedWorldGuard&) = delete;
    BootedWorldGuard& operator=(const BootedWorldGuard&) = delete;

private:
    AccountProfile profile_;
    Settings settings_;
};

// The account profile and the settings back to their defaults (compute mode
// direct, so the recipe cache is off) and the article-side masters empty:
// the SKU master, box types and their pair table, footprints and their
// pairs, the Ey and shape masters, the unit master (down to its reserved
// entry) and the article master, in that order. The container masters, the
// receivers and the stack, block, K7 and DPP memos keep what they hold; no
// container is installed. Ids those memos still hold refer to the emptied
// masters until their own reset.
void resetTestMasters();

// theCtrMaster becomes one row "UT_PLT" (row and spec 0) of the given inner
// size (width lx across x, length lz along z: a pallet's x and z) with a 26 t
// weight limit and the default door, theCtrSpecMaster one plain spec of that
// size (maxima from it, heights {0, height}, the container type's height codes left at
// 0); the K7 seed table and the DPP memo are emptied and the article master's
// default catalog becomes the empty list. Gives the pallet planner's deck a
// container of the pallet's size.
void setTestPalletContainer(int16_t width, int16_t length, int16_t height);

// Appends a SKU of the given carton (millimetres, grams; a weight of 0 means
// none given; upright when the flag is not 0) with its full and short name
// to theSkuMaster; its box type is interned in theTMaster, so SKUs of equal
// sizes, weight and flag share one. Returns the new SKU's index.
int32_t addTestSkuRow(int16_t length, int16_t width, int16_t height, int32_t weight, uint8_t uprightFlag,
                      const WStr& fullName, const WStr& shortName);

// The default profile in the G7 family, default settings and one "40H"
// container 2350 x 12000 x 2600, for the guard's life.
class Ctr40HWorldGuard {
public:
    Ctr40HWorldGuard();
    ~Ctr40HWorldGuard();
    Ctr40HWorldGuard(const Ctr40HWorldGuard&) = delete;
    Ctr40HWorldGuard& operator=(const Ctr40HWorldGuard&) = delete;

private:
    AccountProfile profile_;
    Settings settings_;
    CtrMaster ctrs_;
    CtrSpecMaster specs_;
};

// The gort account's profile (nothing else set up) for the guard's life; the
// own (OMS) net volumes of two existing articles are put back afterwards.
class GortArtGuard {
public:
    GortArtGuard(int32_t first, int32_t second);
    ~GortArtGuard();
    GortArtGuard(const GortArtGuard&) = delete;
    GortArtGuard& operator=(const GortArtGuard&) = delete;

private:
    AccountProfile profile_;
    std::optional<int64_t> volFirst_;
    std::optional<int64_t> volSecond_;
    int32_t first_;
    int32_t second_;
};

// The rows the H7 masterdata tests write: two cargos and two containers of
// equal sizes.
struct H7MasterdataRows {
    WStr cargoA = u"CargoA";
    WStr cargoB = u"CargoB";
    int16_t cargoLength = 1000, cargoWidth = 800, cargoHeight = 600;
    int32_t cargoWeight = 10000;
    int32_t cargoCapacity = 100000;
    WStr ctrA = u"40HC";
    WStr ctrB = u"45HC";
    int16_t ctrLength = 12000, ctrWidth = 2340, ctrHeight = 2690;
    int32_t ctrMaxCargoWeight = 26000000;
};

// Container row 0 and container type 0 become width x length x height (the
// usable size; nose, door and cap heights all the height). Call it right
// after a world reset, before the K7 tables hold entries of type 0.
void setTestCtrDims(int16_t width, int16_t length, int16_t height);

// A furniture pallet article: one unit entry of ncp pieces, a x b footprint
// standing upright only, h high, weight and top-load capacity in grams;
// article number 700000 + its index, catalog name as given. The unit-entry
// master is cooked; the caller refreshes the article master when done.
uint32_t addTestPallet(const WStr& name, int16_t a, int16_t b, int16_t h, int32_t weight, int32_t capacity,
                       int32_t ncp);

// Empties the plan pages (every kind's pages and their shipments), makes the
// unit-quantity page of day 0, number 0 the current page with a default
// shipment on it (its page id set) and copies the load into that shipment.
// Returns the shipment's load. Pair it with ShipmentPagesGuard.
CtrLoad& installTestPlanPage(const CtrLoad& load);
