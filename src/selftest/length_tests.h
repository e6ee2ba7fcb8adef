#pragma once
// Bodies of the Length self-tests: the exact-decimal length parser and the
// inch formatter under every rounding role, the unit words, the names of the
// length quantization modes and the inch display setting. Each throws
// std::runtime_error with one English sentence at the first check that
// fails.
#include <string>

#include "core/length.h"
#include "core/wstr.h"

void testExactLengthBoundaryConversions();
void testLengthBoundarySignedAndInvalidInput();
void testStableInchLengthFormatting();
void testStableSignedCoordinateAndEndpointFormatting();
void testLengthUnitMetadataAndSetting();
// Refused and accepted length declarations of workbook manifests, then a
// container sheet declaring inches written into the working folder and read.
void testWorkbookLengthBoundary();
// Writes a one-row container sheet into the working folder and reads it.
void testContainerLengthFieldClassifications();

// Parses the text in the unit under the role. A refused text throws the
// message, ": " and the parser's error (narrowed to ASCII); another value
// than the expected one throws the message alone.
void expectLenParse(const WStr& text, int32_t unit, LenRole role, Len expected, const std::string& message);
