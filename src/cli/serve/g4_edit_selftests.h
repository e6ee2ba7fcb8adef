#pragma once
// The built-in self-tests of the exact-layout edit engine. The self-test
// registry sits below the command line, so it reaches them through the hook
// that the program's entry registers (SelfTestServices::g4EditTest).
#include <cstdint>

#include "cli/serve/g4_edit.h"
#include "core/orientation.h"

// The standard test document: a space 2352 across, 12032 along and 2698 high,
// one type (600 x 400 x 350) in orients, no blocks.
G4EditDoc makeG4TestDoc(OrientSet orients);
// counts (x, z, y) cartons of type jt in orientation orient from origin; the
// box is sized by the standard carton whatever the document's types are.
G4EditBlock makeG4TestBlock(Xzy origin, int16_t cx, int16_t cz, int16_t cy, uint8_t orient, Idx jt);

// Runs the engine self-test of that name: returns when every check holds,
// throws std::runtime_error with its sentence at the first that fails (and
// for a name it does not know).
void runG4EditSelfTest(const char* name);
