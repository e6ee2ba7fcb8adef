#pragma once
// Bodies of the G7 box-type self-tests (category "G7") whose subject is
// built. Each throws std::runtime_error with one English sentence at the
// first check that fails.

// The "Heavy First" column of a cargo sheet sets the flag of the box type
// that identical cartons share when any of them asks for it, whatever the
// order of the rows.
void testG7QBaseDorVekOrAccumulatesOnSharedT();
