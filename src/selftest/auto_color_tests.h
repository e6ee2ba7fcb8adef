#pragma once
// Bodies of the cargo colour self-tests (category "AutoColor"): the finish
// classifier, the tint vectors, the derived colours, the tint mixer's
// properties and the colour switches' settings round trip. Each throws
// std::runtime_error with one English sentence at the first failed check.

void testAutoColorClassifier();
void testAutoColorVectors();
void testAutoColorDerivations();
void testAutoColorMixerProperties();
void testAutoColorSettingsRoundTrip();
