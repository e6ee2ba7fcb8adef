#pragma once
// Self-tests of the light cook (CtrLoad::CookCtrLit) on the block-model
// world: a same-section top add on the current layout of the slice world,
// the shipment's Anb solution memory and display options applied to that
// layout through Shipment::ApplyFk4Inputs, and an order-cut layout with cargo beyond its one stop that a recook
// asking only for that stop must refuse. Each body throws
// std::runtime_error with its sentence when a check fails.

void testAnbSameSectionTopAddSmoke();
void testCookCtrLitOrderCutKeepsLayoutOnOutOfRangeSection();
// Edit: a request that fails leaves an empty layout; the earlier request
// applied again is restored with its quantities.
void testAnbSolutionMemoryRestoresPreviousTopAdd();
// Edit: applying the cooked lights again with every light shown keeps the
// blocks, the quantities and the light rows of unloaded articles.
void testAnbLightOptionsPreserveCurrentLayout();
