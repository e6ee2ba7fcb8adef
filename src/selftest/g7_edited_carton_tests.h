#pragma once
// Bodies of the G7 self-tests of the edit-time search of a container load
// (category "G7"): cooking the lights never adds a zero-count request and an
// explicit zero request keeps the full verdict; an edited carton loads each
// quantity of a sequence exactly, with a green light, inside the board's time
// budget; a second edited carton fills the space after the first in its own
// section. They boot the G7 account (id 2) from the data folder. Each throws
// std::runtime_error with one English sentence at the first check that fails.

void testG7CookCtrLitToleratesZeroLightEntries();
void testG7EditedSingleCartonQuantitySequence();
void testG7EditedSecondCartonUsesRemainingSpaceFirst();
