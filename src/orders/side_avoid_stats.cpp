/*
 * Defines the shared side-avoid counters, all starting at zero.
 */
#include "orders/side_avoid_stats.h"

SideAvoidStats theSideAvoidStats;
