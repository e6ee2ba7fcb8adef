#pragma once
// Vertical stacks. An Ep is a list of stack elements from the bottom up,
// each standing on the one below; theEpMemo interns each distinct list under
// its index, the jep. Ep records are the kind-2 stack elements. The packed
// word and the base footprint are accumulated element by element as the
// stack is built. After every reset jep 0 is the empty stack.
//
// Records live in pages of 4096 and never move; the index keeps its own
// copy of each list. Main thread only.
#include <absl/container/node_hash_map.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "core/geometry.h"
#include "solver/recipes/fill_records.h"
#include "solver/stacks/paged_records.h"
#include "solver/stacks/stack_element.h"

struct SupportSurface;

struct Ep {
    std::vector<Jje> elements;        // bottom first
    uint64_t word = kBlankUnitWord;   // of the whole stack
    int32_t jdBase = -1;              // the footprint the stack stands on; -1 when empty
    int16_t netHeight = 0;            // net volume / area of jdBase (0 for an area of 0)

    Ep() = default;
    explicit Ep(const std::vector<Jje>& elements);
    // Puts e on top: height and weight add up, the capacity becomes the
    // smaller of e's and what was left below less e's weight (held at 0 when
    // negative, and at 67,108,863); the base footprint may lose a turn that
    // e's base would overhang.
    void stackOn(Jje e);

    size_t size() const { return elements.size(); }
    int32_t unitCount() const;
    int32_t topJdBase() const;
    // Sum of the heights of elements 0..k (the whole stack at most).
    int16_t heightUpTo(size_t k) const;
    // The DD entry of the top element's base footprint; -1 when empty.
    int32_t topDd() const;
    bool qUniformBase() const;
    bool fitsSpace(const L3v& space) const;
    // " 叠2上超重" and the like: positions (from 1) that carry more than
    // their top load, and positions whose base does not cover the one above.
    std::vector<WStr> topChecks() const;

    // The stack's boxes placed on `base` into `corner`, bottom-up: the first
    // element on the base, each next one on the top of the one below it
    // (element_place.cpp). placeOriented lays the first element in
    // orientation o.
    std::vector<TBox> placeUnits(const RectTag& base, Corner corner) const;
    std::vector<TBox> placeOriented(const RectTag& base, Corner corner, uint8_t o) const;
    // The highest top among the boxes and the bounding rectangle of the
    // footprints of the boxes that reach it; none for no box.
    static std::optional<RectTag> topSupport(const std::vector<TBox>& boxes);
    // The surfaces on the top of a stack (solver/blocks/block_type.cpp):
    // the whole top, or every member's top when the top element is an Eq
    // (the flag). A block type's top slots are made from them.
    static std::pair<std::vector<SupportSurface>, bool> topSurfaces(const Ep& ep);
};

std::vector<WStr> topChecks(const std::vector<Jje>& elements);

class EpMemo {
public:
    uint32_t intern(const std::vector<Jje>& elements);
    uint32_t internOne(Jje e) { return intern({e}); }
    uint32_t internUeList(const std::vector<uint32_t>& jues);
    std::vector<uint32_t> internEachE8List(const std::vector<std::vector<uint32_t>>& lists);
    const Ep& at(uint32_t jep) const { return records_[jep]; }

    void reserve(uint64_t n) { records_.reserve(n); }
    void reset();
    int64_t memBytes() const;
    uint32_t size() const { return static_cast<uint32_t>(records_.count()); }
    uint32_t generation() const { return generation_; }

private:
    struct ListHash {
        size_t operator()(const std::vector<Jje>& v) const;
    };

    PagedRecords<Ep> records_;
    absl::node_hash_map<std::vector<Jje>, uint32_t, ListHash> index_;
    uint32_t generation_ = 0;
};

extern EpMemo theEpMemo;

// FNV-1a (64-bit) of the low `bytes` bytes of v, least significant first.
// The stack and layer indexes combine it over a list as
// h ^= (h << 6) + (h >> 2) + 0x9e3779b9 + fnv1a64(item).
uint64_t fnv1a64(uint64_t v, int bytes);
