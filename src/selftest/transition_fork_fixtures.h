#pragma once
// The kit of the transition fork tests: E factories of exact size, weight and
// top-load capacity (footprint a across the container, b along it, LWH
// only), the UTFORK article factory, the two-stop comparison world with its
// prepared fork, request converters, the fork request with its placeholder,
// probes of a realised load and a layout text that compares two loads.
//
// Every fixture expects makeBModelTestWorld first; none restores global
// state and none catches an exception. Articles and E are numbered in call
// order. Main thread only.
#include <cstdint>
#include <optional>
#include <vector>

#include "core/id_count.h"
#include "core/wstr.h"
#include "load/ctr.h"
#include "orders/transitions/transition_fork.h"

struct Ba;
struct CtrLoad;

// One piece (ncp 1, unit type "1") of footprint a x b in LWH only: its je.
int32_t addTestPieceE(int16_t a, int16_t b, int16_t height, int32_t weight, int32_t capacity);
// The same with ncp 20 and the split unit type "1+1".
int32_t addTestSplitE(int16_t a, int16_t b, int16_t height, int32_t weight, int32_t capacity);
// Article "UTFORK<ja>" (nArtNo 900000 + ja) on the E, the article master
// refreshed: its ja.
int32_t addForkTestArticle(int32_t je);

// Container 1000 x 5000 x 2000; base 1000 x 600 x 400 (10 g, carries
// 1000 g). Variant 0: topper 900 x 200 x 200 alone in section 1 (the fork
// is shorter); 1: one 900 x 500 x 200 piece in both sections as topper
// (equal length); 2: that piece beside the base and a 900 x 200 x 200
// topper (longer).
struct ForkComparisonWorld {
    Ctr ctr;
    SectionLists sections;  // by je
    TransitionForkCand key;
};
ForkComparisonWorld makeForkComparisonWorld(int32_t variant);
// A fresh world of the variant and its key evaluated against the measured
// normal plan and prefix, as the solve does.
TransitionForkEval evalForkComparison(int32_t variant);
// One UTFORK article per distinct je, numbered in first occurrence (sections
// in order, je ascending inside one).
SectionLists forkTestSectionsByArticle(const SectionLists& byJe);
// The two-level fork request: base and topper taken out (entries may stay
// at 0) and {jeBase: 1} inserted at border + 1.
SectionLists insertForkTestPlaceholder(const SectionLists& byJe, const TransitionForkCand& key);

// The first block (ascending id) of exactly two units in sections s, s + 1.
const Ba* findTwoLevelForkBa(const CtrLoad& load, int32_t s);
// ... of exactly three units in sections s, s + 1, s + 1.
const Ba* findThreeLevelForkBa(const CtrLoad& load, int32_t s);
// The largest z1 over the blocks and flat items; 0 for an empty load.
int16_t maxTestLoadZ1(const CtrLoad& load);
// Sorted "[jb=..,o=..,p=..|u=jue,ja,ncp,section,noKey...]" per block, then
// ";sa8ps=<flat items>,<flat pieces by article>".
WStr forkTestLayoutText(const CtrLoad& load);
// n maps ja -> pieces of the blocks' units by section; false when the load
// has flat items, or a unit lies past section n - 1 or has no article.
bool tallyTestLoadBySection(const CtrLoad& load, int32_t n, std::vector<JnMap>& out);
