#pragma once
// A load's article scope, its sections and the sync of its light options to
// the scope: CtrLoad::refreshArticleScope, addScopeArticle,
// resetArticleScope, setArticleScope, rescopeArticlesToTab,
// syncLightsToScope, sectionCount, insertSection and removeSection (declared
// with the load, load/ctr_load.h), and the tab-local mapping of articles.
//
// Family filter of the board (applied under search-first to articles that
// are neither loaded nor requested); "first" and "second" are the article's
// two family flags (Art::qSetA, the "50155" column, and Art::qSetB, the
// "22737" column):
//   qFilterMode  qFilterTick   passes
//        1            1        every article
//        1            0        articles with the second flag
//        0            1        articles with the first flag
//        0            0        none
// Main thread only.
#include <cstdint>

#include "load/ctr_load.h"

// The article of the same name id in the tab (falling back to the catalog
// row); the article itself for tab 0, an index that is no article, an
// article without a name id, or when the tab finds none.
int32_t tabLocalArticle(int32_t ja, int32_t tab);

// The article passes the board's family filter under the two switches.
bool passesFamilyFilter(int32_t ja, uint8_t qFilterMode, uint8_t qFilterTick);
