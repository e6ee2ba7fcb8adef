#pragma once
// The G4 line protocols on the standard streams. "--g4-batch" answers, for
// every group of six integers (space x, z, y, then the box's l, w, h), four
// box counts without a layout. Both protocols write their answers to
// standard output, flushed before every read of standard input, and end at
// the end of the input.
#include <cstdint>
#include <istream>
#include <optional>
#include <ostream>
#include <string>
#include <utility>

#include "core/solver_records.h"

// One error line on standard output: {"error":"<code>","message":"<message>"}
// and a line feed. Code and message are fixed ASCII texts of the protocol.
void g4PackError(const std::string& code, const std::string& message);
// The same line as text.
std::string g4PackErrorText(const std::string& code, const std::string& message);

// Reads groups of six whitespace-separated integers until a read fails (end
// of input or a non-integer); a trailing group of fewer than six is ignored.
// Each value is cut to its low 16 bits. A group answers with the best plain,
// two-run, one-cut and two-cut counts separated by blanks; a group whose box
// sizes are not 1 to 32767 after the cut answers with one error line
// ("invalid_option") instead, and a group whose counts run past the line
// budget of "--g4-pack" (kG4PackLineBudgetMs) answers the error line
// "time_limit"; either way the next group follows. Returns the exit code, 0.
int g4Batch(std::istream& in);

// The "--g4-pack" line protocol: for one box size and one empty space per
// input line, how many boxes fit and exactly where (grid blocks), optionally
// limited to a requested count and anchored to chosen faces.
//
// Input fields (whitespace-separated integers): a (space along z), b (along
// x), c (along y), l, w, h, then optional count (0: as many as fit),
// to_front (1), to_left (1), one ignored field, upright_only (0) and
// load_direction (0 legacy, 1 front, 2 bottom, 3 right). A line without six
// leading integers gets no answer; a size outside 1..32000, a count above
// 1000000000 or a bad option gets one error line; a line that runs past its
// time budget gets the error "time_limit".

// Each line is solved within this budget (milliseconds).
inline constexpr int32_t kG4PackLineBudgetMs = 3000;

struct G4PackLine {
    int64_t a = 0, b = 0, c = 0;  // space: z, x, y extents
    int64_t l = 0, w = 0, h = 0;  // box sizes
    int64_t count = 0;
    int64_t toFront = 1;
    int64_t toLeft = 1;
    int64_t uprightOnly = 0;
    int64_t loadDirection = 0;
};

// The fields of one line; empty when the six sizes are not all there.
std::optional<G4PackLine> parseG4PackLine(const std::string& line);

// (n, re-solve): (count, true) when 0 < count < max; (max, true) when count
// equals max; (max, false) otherwise.
std::pair<int64_t, bool> g4RequestedCount(int64_t count, int64_t max);
SideTriple g4PackAnchorRecord(int64_t loadDirection, int64_t toFront, int64_t toLeft);
const char* g4LoadDirectionName(int64_t loadDirection);

// The fill depth of the protocol: G4_DEPTH when set to 0..3, else 2; a value
// outside 0..3 writes one warning line to standard error and gives 2.
uint8_t g4PackDepthFromEnv();

// Sets the protocol's solver state (fill mode 0, the depth, direct compute).
void g4PackSetUp(uint8_t depth);
// The answer line of one input line (with its line feed), or the empty text
// when the line gets no answer. Uses and empties theTMaster.
std::string g4PackAnswer(const std::string& line);

// Runs the protocol from in to out until the end of in.
void runG4Pack(std::istream& in, std::ostream& out);
