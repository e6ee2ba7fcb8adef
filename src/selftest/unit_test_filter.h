#pragma once
// Which self-tests a filter selects and the name each is printed under.
//
// A filter that equals one of the 18 category keys selects its whole
// category plus the tests of other categories whose names begin with the
// key; any other filter is a case-blind substring search over the test name
// first and the category second. Nothing here keeps state or fails: every
// answer depends only on the filter, the current category and the name.
#include <array>
#include <string>

#include "core/wstr.h"

// The category keys, in the order the selection compares them.
inline constexpr std::array<const char*, 18> kUnitTestCategoryKeys = {
    "core", "lowlevel",   "replay",     "viz3d", "geometry", "sideavoid", "dpp",     "j7",      "bmodel",
    "edit", "viz2d",      "replayedit", "masterdata", "g7",  "length",    "ordercut", "excelio", "shipment"};

// Every byte passed through the C library's tolower; no locale is ever set,
// so only "A" to "Z" change and bytes of 128 and above stay.
std::string lowerAscii(std::string text);

// One byte per UTF-16 code unit: a unit below 128 is copied, every other unit
// (surrogate halves included) becomes "?". The command line narrows the
// filter this way; tests put wide texts into their messages with it.
std::string toAsciiNarrow(const WStr& text);

// Whether lowerAscii of the text contains the filter; a null text contains
// nothing.
bool unitTestNameContains(const char* text, const std::string& filter);

// Whether the current filter (theUnitTestFilter) selects the test of this
// name under the current category (theUnitTestCategory).
bool unitTestSelected(const char* name);

// With a filter set: the current category as registered, "/" and the name;
// with no filter: the name alone.
std::string unitTestDisplayName(const char* name);
