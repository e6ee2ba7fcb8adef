#pragma once
// The vertical stack generator. theEpGen proposes the stacks (Ep) that can
// fill one space of a stack request (solver/stacks/stack_req.h): grids of one
// article each (E8, from theE8Gen), bottom first: a seed grid on the floor
// of the space, then grids in the spaces that remain above it, up to three
// levels. A stack offered must fill at least the request's share of the
// space; a seed that carries nothing is offered alone when it does.
//
// Forklift mode ("q_ebgen_forklift_base_then_upper"): a stack is a base grid
// with grids of the base's own article above it, aligned across (the same
// count along z in some turn that fits), and no three-level stacks; a space
// lower than "hmin_upper_stack" gets no top stacks.
//
// Want-base stacks and base seeds (ep_gen_seeds.cpp): articles that carry
// nothing of their own kind and are low go on a member layer (Eq, from
// theEqGen); the base-seed search picks a few columns of stacks for a whole
// request, preferring columns that take more volume.
//
// candsByHeight keeps its answers per whole request until theEpMemo's
// generation changes. Main thread only.
#include <absl/container/flat_hash_map.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "solver/stacks/stack_req.h"

struct CandSeed;
struct JnList;


class EpGen {
public:
    using Stack = std::vector<uint32_t>;  // je8 values, bottom first

    // Sorted distinct jeps of the two- and three-level stacks.
    std::vector<uint32_t> candsByHeight(const StackReq& req);
    // One jep per stack built on each seed grid (repeats possible).
    std::vector<uint32_t> twoLevel(const StackReq& req);
    std::vector<uint32_t> threeLevel(const StackReq& req);
    std::vector<Stack> stacksOn(uint32_t a, const StackReq& req);
    std::vector<Stack> stacksOn3(uint32_t a, const StackReq& req);
    // Stacks of one or two grids for a space (repeats possible).
    std::vector<Stack> topStacks(const StackReq& req);

    // Want-base stacks: a layer of another article's columns with one unit of
    // the want-base article on top; sorted by net height, higher first, then
    // by jep. cap (when given) bounds the layers tried per article.
    std::vector<uint32_t> wantBase(const StackReq& req, std::optional<int32_t> cap);
    // The columns of the base-seed beam search, each a non-decreasing list of
    // jeps; at most cap columns.
    std::vector<std::vector<uint32_t>> baseColumns(const std::vector<S8>& items, const L3v& box, int32_t minFill,
                                                   int32_t cap);
    // The columns of the search on whole units of the (je, count) articles,
    // each as a seed: its stacks as block types, in block order.
    std::vector<CandSeed> baseSeeds(const JnList* articles, const L3v& box, int32_t minFill, int32_t cap);

    void reset();
    size_t cacheSize() const { return cache_.size(); }

private:
    // The jeps of the stacks each seed grid of the request carries.
    std::vector<uint32_t> onEachSeed(const StackReq& req, std::vector<Stack> (EpGen::*stacks)(uint32_t, const StackReq&));

    struct KeyHash {
        size_t operator()(const std::vector<uint64_t>& k) const;
    };

    absl::flat_hash_map<std::vector<uint64_t>, std::vector<uint32_t>, KeyHash> cache_;
    uint32_t stamp_ = 0;
};

extern EpGen theEpGen;

// The forklift alignment of base grid a with the grids above it: some turn of
// a's footprint that its set allows stays, for every grid e, at least as long
// and wide as some turn of e's footprint with the same count of units along
// z. A turn set with a lying turn throws std::out_of_range "invalid array<T,
// N> subscript".
bool forkliftAligned(uint32_t a, const std::vector<uint32_t>& above);
