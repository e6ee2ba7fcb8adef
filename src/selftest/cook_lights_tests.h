#pragma once
// Self-tests of the light cook (CtrLoad::CookCtrLit) on the block-model
// world: a same-section top add on the current layout of the slice world,
// and an order-cut layout with cargo beyond its one stop that a recook
// asking only for that stop must refuse. Each body throws
// std::runtime_error with its sentence when a check fails.

void testAnbSameSectionTopAddSmoke();
void testCookCtrLitOrderCutKeepsLayoutOnOutOfRangeSection();
