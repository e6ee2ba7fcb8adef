#pragma once
// The drawing and want-base developer commands: open a saved shipment and
// draw it as 3-D metafiles, turn a metafile into a PNG picture, list the
// carton types that want a base, and draw the want-base candidates of one
// (runs/wantbase_cands.h). runEmfCommand is their one entry; the command line
// offers it every line that no single-argument option took.
//
// Exit codes: 0 done; 1 usage (wrong argument count), a bad number, sizes
// outside what a page holds (--emf3d and --emf3dsteps: width and height 1 to
// kPlanPageMaxSide, 16384; rows and columns 1 to the same; refused before the
// boot), or any standard error while --emf2png, --emf3d or --emf3dsteps
// ran; 2 boot failed or the metafile could not be converted; 3 the output
// folder could not be made; 4 the shipment could not be opened. The
// want-base candidates add 3 to 7 of their own. Results go to standard
// output, failures to standard error. Main thread only.
#include <cstdint>
#include <memory>
#include <vector>

#include "core/wstr.h"

class Shipment;

// Whether the command line is one of the family's (argv[1] one of the nine
// option texts, compared exactly); when it is, the command has run and code
// holds its exit code. code is 0 first, and stays 0 when the line is not
// taken (also when no argument follows the program name).
bool runEmfCommand(int argc, const WStr* argv, int& code);

// The family's usage text on standard output.
void printEmfCommandUsage();

// argv[index] read by the stoi rules (leading blanks and a sign, decimal
// digits, the rest ignored), or fallback when index is not below argc.
// Throws std::invalid_argument "invalid stoi argument" without digits and
// std::out_of_range "stoi argument out of range" past 32 bits. (Not the
// command table's optionalIntArg, which maps bad values to the default: the
// argument order tells them apart.)
int32_t optionalIntArg(const WStr* argv, int argc, int index, int32_t fallback);
// The same, true when the number is not 0.
bool optionalBoolArg(const WStr* argv, int argc, int index, bool fallback);

// Boots the account (an unknown code boots the default account). A boot that
// fails (the boot raises its reason) writes "initSolver failed for account
// <account>" and the reason on the next line to standard error and answers
// false: the commands then end with code 2, never as a bad argument.
bool bootDrawingAccount(const WStr& account);

// Boots the account (an unknown code boots the default account) and opens
// the saved shipment. A failed boot writes "initSolver failed for account
// <account>" and sets code 2; a failed open, also one that throws, writes
// one line, "[VuziCli] ", the shipment's failure text and the file
// (openShipmentOrFailureLine), and sets code 4; both
// give null. An open warning is written to standard error and the shipment
// returned.
std::unique_ptr<Shipment> openShipmentForCommand(const WStr& account, const WStr& shipmentPath, int& code);

// Makes the folder that holds the file (and the missing folders above it).
// True when it exists or was made, or when the path names no folder.
bool ensureParentFolder(const WStr& filePath);

// "e8" or "bye8" in any case.
bool isE8StepMode(const WStr& text);

// The names of at most three live articles of the entry, joined by ",", with
// "..." when the entry lists more articles than were named; empty for a je
// that is no entry, an entry without articles, or when no name was taken.
WStr jeArticleNamesText(int32_t je);
