#pragma once
// The G4 line protocols on the standard streams. "--g4-batch" answers, for
// every group of six integers (space x, z, y, then the box's l, w, h), four
// box counts without a layout. Both protocols write their answers to
// standard output, flushed before every read of standard input, and end at
// the end of the input.
#include <istream>
#include <string>

// One error line on standard output: {"error":"<code>","message":"<message>"}
// and a line feed. Code and message are fixed ASCII texts of the protocol.
void g4PackError(const std::string& code, const std::string& message);

// Reads groups of six whitespace-separated integers until a read fails (end
// of input or a non-integer); a trailing group of fewer than six is ignored.
// Each value is cut to its low 16 bits. A group answers with the best plain,
// two-run, one-cut and two-cut counts separated by blanks; a group whose box
// sizes are not 1 to 32767 after the cut answers with one error line
// ("invalid_option") instead. Returns the exit code, 0.
int g4Batch(std::istream& in);
