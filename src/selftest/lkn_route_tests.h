#pragma once
// Bodies of the self-tests of category "LkN" that pin the N0 route of the
// row planner: the route (stay in the dent or go back) and the side action
// that the N0 step adds to the legacy step, on fifteen named cases and on a
// matrix of 72 placements checked against the legacy step and its
// extraction. Each throws std::runtime_error with one English sentence at
// the first check that fails; the world is left as the test leaves it.

void testLkNN0RoutePinned();
void testLkNN0RouteMatrix();
