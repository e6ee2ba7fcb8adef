#pragma once
// Bodies of the user-edit anchor self-tests (category "Edit"): the layer and
// block signatures of a layer inside an Eq member stack, and the JSON of the
// three edit records keeping a nested three-segment path, the signatures and
// the flat-layer fallbacks. Each throws std::runtime_error with one English
// sentence at the first failed check.

void testUserEditLayerSigEqMemberPath();
void testUserEditJsonNestedSlotPathAnchors();
