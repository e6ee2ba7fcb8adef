#pragma once
// Bodies of the self-tests of category "Edit" that pin a block's stop-order
// warnings (CtrLoad::checkStacks): a layer whose stop is below a stop
// carried up to it through real supports is a drop (side-by-side Eq members
// never support each other, layers without a stop pass the one below them
// on), the drop warning needs the transition-section switch and the reverse
// fallback lets only the two-whole-unit column through, and differing stops
// inside one flat layer are a mix. Each throws std::runtime_error with one
// English sentence at the first failed check; the block-model world and the
// Chinese UI language stay set, and a passing test puts the two switches
// back.
#include <cstdint>

struct CtrLoad;

// CtrLoad::checkStacks of the block has a text longer than one character
// that holds "回落" (the Chinese drop warning). An absent block id raises
// std::out_of_range "invalid map<K, T> key".
bool hasSectionDropWarning(const CtrLoad& load, uint32_t iib);

void testSectionDropFollowsRealSupportChains();
void testSectionDropWarningIsAdvisoryAndOffByDefault();
void testSectionMixInOneFlatLayerIsFlagged();
// The stop-order warning speaks the account profile's language only; puts
// the profile and both switches back, also after a failed check.
void testBaWarningsFollowAccountLanguage();
// Ba::commonSection ignores units without a section and answers none when
// the others differ or none is stamped.
void testMixedSectionBaHasNoSingleSection();

// CtrLoad::checkStacks of the block has a text holding the given text.
bool blockWarningsContain(const CtrLoad& load, uint32_t iib, const char16_t* text);
