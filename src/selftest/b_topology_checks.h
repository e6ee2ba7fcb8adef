#pragma once
// The check patterns the block-topology self-tests share: a top slot (T), a
// side fallback (S), an add target that resolves (R), in order (O) or not at
// all (X), and the shapes they build from the block-model world. Each check
// throws std::runtime_error with the caller's sentence.
#include <cstdint>
#include <optional>

#include "masters/e_master.h"
#include "selftest/test_worlds.h"
#include "selftest/unit_test_check.h"
#include "solver/blocks/block_type.h"
#include "solver/blocks/slot_views.h"
#include "solver/stacks/d_master.h"
#include "solver/stacks/ep_memo.h"
#include "solver/stacks/eq_memo.h"

inline Jje unitOf(int32_t jue) { return makeJje(kJjeUe, static_cast<uint32_t>(jue)); }

inline EqMember memberAt(int dx, Jje e) { return EqMember{EqMember::makePos(dx, 0, 0), e}; }

inline uint8_t slotCountByte(const B& b) { return static_cast<uint8_t>(B::slotCount(b)); }

inline uint32_t nOcc(const SlotRecord& r) { return r.nAbove; }

// T: slot k is a top slot on `upon` whose add path is `add`.
inline void expectTopSlot(const B& b, uint8_t k, const SlotPath& upon, const SlotPath& add, const char* notTop,
                          const char* uponChanged, const char* addChanged) {
    const SlotRecord r = B::slotAt(b, k);
    unitTestCheck(nOcc(r) == 0, notTop);
    unitTestCheck(r.upon == upon, uponChanged);
    unitTestCheck(r.qAdd != 0 && r.add == add, addChanged);
}

// S: slot k is a side fallback on `upon`.
inline void expectSideSlot(const B& b, uint8_t k, const SlotPath& upon, const char* notSide,
                           const char* uponChanged) {
    const SlotRecord r = B::slotAt(b, k);
    unitTestCheck(nOcc(r) != 0, notSide);
    unitTestCheck(r.upon == upon, uponChanged);
}

// R: add target j resolves to a cooked slot.
inline SlotView expectTarget(const B& b, uint8_t j, const char* message) {
    const SlotView v = B::slotView(b, j, std::nullopt);
    unitTestCheck(v.valid != 0 && v.iv != kJpathView, message);
    return v;
}

// O: add target j resolves to slot k.
inline void expectTargetOrder(const B& b, uint8_t j, uint8_t k, const char* message) {
    unitTestCheck(expectTarget(b, j, message).iv == k, message);
}

// X: add target j does not resolve to a cooked slot.
inline void expectNoTarget(const B& b, uint8_t j, const char* message) {
    const SlotView v = B::slotView(b, j, std::nullopt);
    unitTestCheck(!(v.valid != 0 && v.iv != kJpathView), message);
}

inline uint32_t ownJddOf(int32_t je) { return theDMaster.get(static_cast<uint32_t>(theEMaster.get(je).jd)).jdd; }
