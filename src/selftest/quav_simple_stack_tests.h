#pragma once
// The quav simple-stack regression: booted from the simple-stack fixture, a
// simple stack of whole pallets still takes one more unit on top as the
// old version did, the segmented floor search still places a sixteen-entry
// request list under the segment cap 10, and two customer orders still load
// at least the net volume and pieces the account's plans reached before.
#include <cstdint>
#include <utility>
#include <vector>

#include "core/wstr.h"
#include "solver/blocks/block_type.h"

// The fixture's folder below the test fixtures.
inline constexpr const char16_t* kQuavSimpleStackFixture = u"b_model/quav_simple_stack_add_20260626";

// One layer of a stack: a unit type (je) and a unit variant of it (nq
// sub-units per unit).
using SimpleStackLayer = std::pair<int32_t, int32_t>;

// The unit id that unit type je lists for variant nq; fails "QUAV
// simple-stack regression je:nq should resolve to Ue" when nq lies past its
// list or the entry is unset.
uint32_t simpleStackUe(const SimpleStackLayer& layer);

// The block of the layers' units stacked bottom first; a layer that does not
// resolve fails as simpleStackUe does.
B simpleStackB(const std::vector<SimpleStackLayer>& layers);

// Adds `added` on top of the stack of `layers` as a top-stack continuation
// and checks the block before and after; every failure is the label
// followed by the check's sentence.
void checkSimpleStackAdd(const WStr& label, const std::vector<SimpleStackLayer>& layers, const SimpleStackLayer& added);

// Solves fixture/orders/<orderFile> as quav (id 7) in a fresh scratch folder
// below the system temp folder; fails "QUAV order regression failed to
// compute <label>", "QUAV order regression OMS net volume fell for <label>"
// (below minNetVolume, mm3) or "QUAV order regression loaded quantity fell
// for <label>" (below minUnits pieces). The scratch folder is removed when
// every check passes.
void checkQuavOrderRegression(const WStr& fixture, const WStr& label, const WStr& orderFile, int64_t minNetVolume,
                              int32_t minUnits);

// The self-test: under the fixture's data folder, both stack cases, the
// segmented floor search, both order cases; the profile, settings and
// data-root override are put back, also on failure.
void testQuavSimpleStackAddOldVersionRegression();
