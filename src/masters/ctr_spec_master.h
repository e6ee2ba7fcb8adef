#pragma once
// The container specifications of the account (theCtrSpecMaster): one
// CtrSpec per distinct geometry of the container rows, plus the plain specs
// that pallet and free-standing floor plans add. A spec's index, jCtrSpec,
// is valid until the next rebuild or clear; the solver's K7 handles keep it
// in 5 bits, so at most kMaxCtrSpecs specs exist at a time.
//
// Height classes: `heights` is the ascending list of 0 and every spec's ly,
// lyNose and lyDoor, without repeats. A spec's hcMiddle, hcNose and hcDoor are
// indexes into it, so equal codes mean equal heights across all specs.
//
// Building is all or nothing: a rebuild that would hold more than
// kMaxCtrSpecs specs throws the limit message and changes nothing.
#include <cstdint>
#include <vector>

#include "core/wstr.h"
#include "masters/ctr_spec.h"

struct CtrRow;
struct JnList;

inline constexpr uint32_t kMaxCtrSpecs = 32;

class CtrSpecMaster {
public:
    std::vector<CtrSpec> specs;
    uint32_t count = 0;  // specs after the last finish
    Len maxLx = 0;
    Len maxLz = 0;
    Len maxLy = 0;
    int32_t maxFloorArea = 0;
    std::vector<Len> heights;  // ascending, starting with 0
    Len topHeight = 0;         // heights.back()

    const CtrSpec& at(int32_t jCtrSpec) const { return specs[static_cast<size_t>(jCtrSpec)]; }
    CtrSpec& at(int32_t jCtrSpec) { return specs[static_cast<size_t>(jCtrSpec)]; }

    // Rebuilds every spec from the rows of theCtrMaster and sets each row's
    // jCtrSpec; rows of equal geometry share the first such row's spec.
    void rebuild();
    // The specs of the first `count` rows into a fresh master, each row's
    // jCtrSpec set; throws the limit message when there would be too many,
    // leaving the rows untouched.
    static CtrSpecMaster buildFrom(std::vector<CtrRow>& rows, uint32_t count);
    // The plain spec (no corner fittings, no door frame, an opening the size
    // of the space) of this width, length and height: found, or added with
    // the K7 and DPP memos reset through the registered hooks; -1 when
    // kMaxCtrSpecs specs exist already (nothing thrown).
    int32_t findOrAddPlain(Len w, Len l, Len h);
    // Destroys all geometry records; the floor-area maximum stays until the next finish.
    void clear();
    // The bytes of the geometry records plus two per height, for the memory report.
    int64_t memoryBytes() const;

    // Counts, size maxima, heights and every spec's height-class codes.
    // Throws the limit message when there are too many specs.
    void finish();
};

extern CtrSpecMaster theCtrSpecMaster;

// "Container masterdata contains n distinct specifications; the current
// limit is 32." in the UI language.
WStr ctrSpecLimitMessage(uint32_t n);

// Memos of later subsystems that hold results per jCtrSpec (the K7 maps and
// the DPP memo) register a reset here; adding a plain spec runs every hook in
// registration order. Registering a hook twice runs it once.
using CtrSpecResetHook = void (*)();
void registerPlainSpecResetHook(CtrSpecResetHook hook);
void unregisterPlainSpecResetHook(CtrSpecResetHook hook);

// The cache census note of the solver's front caches (theDFront, theEFront),
// which are keyed by a jCtrSpec and within it by an id or by a J list. While
// the census is on and the cache does not hold the key yet (`held` false),
// counts one new key for the cache's family with the text "jCtrSpec=" + the
// index + " j=" + the id, or " jc=" + the list's census text.
struct FrontCache {
    static void noteSpecKey(const char* family, bool held, int32_t jCtrSpec, uint32_t id);
    static void noteSpecKey(const char* family, bool held, int32_t jCtrSpec, const JnList* list);
};
