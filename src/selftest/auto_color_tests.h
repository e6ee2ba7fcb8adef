#pragma once
// Bodies of the cargo colour self-tests (category "AutoColor"): the finish
// classifier, the tint vectors, the derived colours, the tint mixer's
// properties, the colours reaching the 3-D draw commands, the guards of the
// article stamp and the colour switches' settings round trip. Each throws
// std::runtime_error with one English sentence at the first failed check.

void testAutoColorClassifier();
void testAutoColorVectors();
void testAutoColorDerivations();
void testAutoColorMixerProperties();
void testAutoColorRenderSeam();
void testAutoColorStampGuards();
void testAutoColorSettingsRoundTrip();
