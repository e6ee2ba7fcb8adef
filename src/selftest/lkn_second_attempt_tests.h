#pragma once
// Body of the self-test of category "LkN" that pins how the LkN second
// attempt switch is stored: absent from a default Dpp group, written to the
// account and replay snapshots only when on, read back unchanged, and
// overridden by QX5_LKN_SECOND_ATTEMPT. Throws std::runtime_error with one
// English sentence at the first check that fails (JSON and file-system
// errors pass through); the environment variable is left removed.

void testLkNSecondAttemptSetting();

// The second attempt on a benk order (a fixture) that leaves order quantity
// unloaded at kSteps 2 and that kSteps 3 does not improve: the compute
// records three attempts (kSteps 2, 3, 2 again), each equal to a reference
// solve at its mode, keeps mode 2, and returns to the account's mode and
// beam width with two K7 resets.
void testLkNSecondAttemptRejected();

// The second attempt on the quav simple-stack fixture's order 4500260627,
// which kSteps 2 loads with 649 pieces and kSteps 3 with 661: the compute
// keeps mode 3 with two attempt records equal to their reference solves.
void testLkNSecondAttemptKept();

// The board's -1 on the quav fixture's order: with the switch on the order
// keeps kSteps 3's 661 pieces; one pallet less of its first article makes
// no plan when re-cooked at kSteps 2 with the switch off (and resets no K7
// cache), and with the switch on the re-cook retries at kSteps 3, plans the
// rest and returns to the account's mode with two resets. The plan pages
// are left as they were found.
void testLkNSecondAttemptBoard();
