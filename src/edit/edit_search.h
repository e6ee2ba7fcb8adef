#pragma once
// The G7 edition's edit-time search: CtrLoad::editSearch (declared with the
// load, load/ctr_load.h) solves the container again for the cartons the
// light options request, keeps the result as the load's flat lists and
// lights each article green while one more carton still fits. In the G7
// edition a piece is a carton. Main thread only; the time budget is the
// calling thread's (core/time_budget.h).
#include <cstdint>

#include "core/id_count.h"
#include "load/ctr_load.h"
#include "solver/recipes/single_container.h"

// Milliseconds the search runs under when its caller installed no budget.
inline constexpr int32_t kEditSearchBudgetMs = 1000;

// Every entry of a whose count is not 0 is in b with the same count.
bool countMapCovers(const JnMap& a, const JnMap& b);

// The solver's request list of an article count map: (the article's box
// type, count) for every entry whose count is not 0, ascending by article.
TRequests editSearchRequests(const JnMap& counts);
