#pragma once
// Bodies of the 3-D view self-tests (category "Viz3d"): the draw command
// factories and the box painter's structure, the dense block numbering of
// the drawables, the stop prefix of the 3-D labels and the space-loss
// totals the 3-D views report. Each throws std::runtime_error with one
// English sentence at the first failed check.
#include <vector>

#include "core/wstr.h"

struct CtrLoad;

// The labels of the cargo boxes that makeViz3dDrawables draws for the load
// with every step (its own view cache; the container's top corner pieces).
std::vector<WStr> viz3dCargoLabels(CtrLoad& load);

void testDrawCommandFactories();
void testDrawCommandSpcStructure();
void testCtrLoadViz3dDenseGroupIndices();
void testViz3dLabelsCarryTheStopOnMultiStopLoads();
void testCtrLoad3dSpaceLossSimpleStack();
void testCtrLoad3dSpaceLossBridgedGap();
