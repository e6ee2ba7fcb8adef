/*
 * Regression self-test for the quav account. It boots the solver from fixture data, then rebuilds
 * fixed stacks through theEMaster and theEpMemo and checks that one more unit can be added on top
 * without changing the held counts. It then runs the segmented floor search with a lowered segment
 * cap and solves two order workbooks against volume and piece floors. The stack checks, the floor
 * search and the order runs read the global masters and settings, so setDataRootOverride and
 * initSolver must come before them. Everything runs inside withAccountStateRestored.
 */
#include "selftest/quav_simple_stack_tests.h"

#include <chrono>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>

#include "config/account_profile.h"
#include "config/settings.h"
#include "core/jn_list.h"
#include "core/text.h"
#include "masterdata/boot.h"
#include "masters/e_master.h"
#include "platform/path_text.h"
#include "selftest/order_run_fixture.h"
#include "selftest/test_account.h"
#include "selftest/test_files.h"
#include "solver/k7dpp/k7_latch.h"
#include "solver/k7dpp/ldm.h"
#include "solver/stacks/ep_memo.h"
#include "solver/stacks/stack_element.h"

namespace fs = std::filesystem;

namespace {

// Account id handed to initSolver and runOrderFixture.
constexpr uint32_t kQuav = 7;

// One stack-add case: the label used in failure messages, the layers to build, and the layer to
// add on top of them.
struct StackCase {
    const char16_t* label;
    std::vector<SimpleStackLayer> layers;  // bottom first
    SimpleStackLayer added;
};

// Two pallets of 35 pieces with a stack of 6 on top; two pallets of 45 and a
// stack of 3 with a single carton on top.
const StackCase kStackCases[] = {
    {u"4500260627", {{242, 35}, {247, 35}}, {15, 6}},
    {u"4500260628", {{180, 45}, {180, 45}, {172, 3}}, {188, 1}},
};

// Footprints and how many units of each: the request the segmented floor
// search must place on container spec 0.
const JnMap kDncRequest{{7, 2},   {11, 1},  {14, 1},  {24, 1},  {27, 1},  {53, 1},  {75, 1},  {119, 4},
                        {120, 2}, {121, 1}, {125, 1}, {134, 1}, {151, 1}, {152, 1}, {154, 1}, {212, 1}};

// One order case: a workbook name below the fixture's orders folder and the floors its run must
// meet. Equal results pass, because the checks fail only on strictly smaller values.
struct OrderCase {
    const char16_t* label;
    const char16_t* orderFile;
    int64_t minNetVolume;  // mm3
    int32_t minUnits;      // pieces
};

// The net volume is the order system's figure (mode 1 of the loaded volume).
// The pallets of 4500260627 declare 0.074 m3 for each piece, more than the
// whole short box holds (6.24 m3), so that the 649 pieces kSteps 2 loads
// (649 x 0.074 = 48.0 m3) reach its 47.7 m3 floor; the figure is never used
// as geometry, the pallets are placed by their sizes alone.
const OrderCase kOrderCases[] = {
    {u"4500260627", u"4500260627.xlsx", 47700000000LL, 649},
    {u"4500260628", u"4500260628.xlsx", 55300000000LL, 2499},
};

// The message is the ASCII label directly followed by the sentence, which is why every sentence
// passed in starts with a space.
void failFor(const WStr& label, const char* sentence) { throw std::runtime_error(wstrToAscii(label) + sentence); }

}  // namespace

// Resolves through theEMaster: je must index an entry, and nq must index that entry's jueByVariant
// list with a positive value. For example, {242, 35} returns entry 242's jueByVariant[35].
// Negative, out-of-range and non-positive cases all throw the same message.
uint32_t simpleStackUe(const SimpleStackLayer& layer) {
    const auto [je, nq] = layer;
    constexpr const char* kUnresolved = "QUAV simple-stack regression je:nq should resolve to Ue";
    // je is checked against count() before at() is called, and a negative nq is rejected before
    // the size comparison below casts it to size_t.
    if (je < 0 || je >= theEMaster.count() || nq < 0) throw std::runtime_error(kUnresolved);
    const std::vector<int32_t>& variants = theEMaster.at(je).jueByVariant;
    if (static_cast<size_t>(nq) >= variants.size() || variants[static_cast<size_t>(nq)] <= 0)
        throw std::runtime_error(kUnresolved);
    return static_cast<uint32_t>(variants[static_cast<size_t>(nq)]);
}

// Resolves every layer in order and interns the list of kJjeUe elements. The first layer that does
// not resolve throws before anything is interned.
B simpleStackB(const std::vector<SimpleStackLayer>& layers) {
    std::vector<Jje> elements;
    for (const SimpleStackLayer& layer : layers) elements.push_back(makeJje(kJjeUe, simpleStackUe(layer)));
    return B(theEpMemo.intern(elements));
}

void checkSimpleStackAdd(const WStr& label, const std::vector<SimpleStackLayer>& layers, const SimpleStackLayer& added) {
    B q = simpleStackB(layers);
    if (!qLayoutValid(q)) failFor(label, " pre-add B should be layout valid");
    const uint32_t u = simpleStackUe(added);
    size_t slot = 0;
    while (slot < B::slotCount(q) && !B::qCanAddContinuation(q, static_cast<uint8_t>(slot), u)) ++slot;
    // Reaching slotCount means no slot accepted the continuation.
    if (slot == B::slotCount(q)) failFor(label, " old-version top-stack continuation should be accepted");
    if (!B::addContinuation(q, static_cast<uint8_t>(slot), u)) failFor(label, " top-stack continuation should mutate");
    if (!qLayoutValid(q)) failFor(label, " post-add B should stay layout valid");
    // Exactly one element must be appended: for example, the two layers of the first case plus the
    // added one give three elements.
    if (B::baseEp(q).elements.size() != layers.size() + 1) failFor(label, " add should append one simple stack layer");
    // Sums the second member of each layer per je, so a repeated je collects both. In the second
    // case, 180 gets 45 + 45 = 90, 172 gets 3 and 188 gets 1.
    std::map<int32_t, int32_t> expected;
    for (const SimpleStackLayer& layer : layers) expected[layer.first] += layer.second;
    expected[added.first] += added.second;
    const JnMap counts = B::enul(q);
    for (const auto& [je, n] : expected) {
        const auto it = counts.find(static_cast<uint32_t>(je));
        // A je missing from the counts is taken as 0, so any expected count that is nonzero then
        // fails the check.
        const int32_t held = it == counts.end() ? 0 : it->second;
        // Both figures are compared after narrowing to uint8_t, for example 90 against 90.
        if (static_cast<uint8_t>(held) != static_cast<uint8_t>(n)) failFor(label, " post-add B menq changed");
    }
}

void checkQuavOrderRegression(const WStr& fixture, const WStr& label, const WStr& orderFile, int64_t minNetVolume,
                              int32_t minUnits) {
    // The steady-clock tick makes the scratch folder name differ from run to run.
    const int64_t tick = std::chrono::steady_clock::now().time_since_epoch().count();
    const fs::path scratch = fs::temp_directory_path() /
                             ("qx5_quav_simple_stack_add_" + wstrToUtf8(label) + "_" + std::to_string(tick));
    // Clears anything already at that name before creating the folder, so the run starts from an
    // empty scratch folder.
    fs::remove_all(scratch);
    fs::create_directories(scratch);
    // The order path is fixture/orders/orderFile, and the run writes its results under the scratch
    // folder.
    const OrderRunResult r = runOrderFixture(
        kQuav, pathText(pathFromText(fixture) / "orders" / pathFromText(orderFile)), pathText(scratch));
    if (!r.saved) throw std::runtime_error("QUAV order regression failed to compute " + wstrToAscii(label));
    if (r.netVolume < minNetVolume)
        throw std::runtime_error("QUAV order regression OMS net volume fell for " + wstrToAscii(label));
    if (r.units < minUnits)
        throw std::runtime_error("QUAV order regression loaded quantity fell for " + wstrToAscii(label));
    fs::remove_all(scratch);
}

void testQuavSimpleStackAddOldVersionRegression() {
    withAccountStateRestored([] {
        const WStr fixture = findTestFixturesDir(kQuavSimpleStackFixture);
        const fs::path data = pathFromText(fixture) / "data";
        // Both fixture files are checked before booting, so a missing fixture fails with its own
        // message instead of a boot failure.
        if (!fs::exists(data / "quav" / "masterdata.xlsx"))
            throw std::runtime_error("QUAV simple-stack fixture masterdata should exist");
        if (!fs::exists(data / "quav" / "setting.json"))
            throw std::runtime_error("QUAV simple-stack fixture setting should exist");
        // The override must be set before initSolver so that the boot reads the fixture's data
        // folder.
        setDataRootOverride(pathText(data));
        if (!initSolver(kQuav)) throw std::runtime_error("QUAV simple-stack regression should boot from fixture data");
        // The stack cases need the masters that initSolver just loaded.
        for (const StackCase& c : kStackCases) checkSimpleStackAdd(c.label, c.layers, c.added);
        // Lowers the segment cap to 10 and resets the k7 maps before the floor search runs with
        // that cap.
        theSettings.dpp.djSegCap.value = 10;
        resetK7Maps();
        // Container spec 0, with one request list built from kDncRequest. The failure message
        // states the expectation: the search must still succeed when cap 10 alone yields nothing.
        if (!runDpp(0, {JnList::fromMap(kDncRequest)}))
            throw std::runtime_error(
                "QUAV segmented DNC should recover the legacy djSegCap=20 partition when cap 10 is empty");
        for (const OrderCase& c : kOrderCases)
            checkQuavOrderRegression(fixture, c.label, c.orderFile, c.minNetVolume, c.minUnits);
    });
}
