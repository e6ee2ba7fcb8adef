#pragma once
// The fixed list of the program's self-tests: 728 named tests in 39 blocks,
// each block under one category, run in this order by "--test". Names and
// categories are part of the command line (filters select by them and the
// runner prints them), so they are spelled exactly and never reordered.
//
// A test whose body belongs to a subsystem that is not built into the
// program yet keeps its place with a null body; the runner passes it over.
#include <vector>

// One self-test: a name (distinct among all tests) and a body that returns
// when every check holds and throws std::runtime_error with one English
// sentence at the first check that fails.
struct UnitTestEntry {
    const char* name;
    void (*body)();
};

// A run of tests under one category. A group block is a function of its own
// in the registry's layout that sets its category itself; the runner treats
// both kinds alike.
struct UnitTestBlock {
    const char* category;
    bool group;
    std::vector<UnitTestEntry> tests;
};

// The 39 blocks in run order.
const std::vector<UnitTestBlock>& unitTestRegistry();

// A body that does no work at run time: its test writes its two lines and
// passes (the subject is checked when the program is built).
void unitTestNoRunTimeWork();
