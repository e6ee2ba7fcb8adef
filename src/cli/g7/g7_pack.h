#pragma once
// The G7 pack request API: can these carton rows be loaded into one container
// of this inner size, and where does every carton go? One JSON request text
// in, one compact JSON answer text out (keys in the fixed order below):
//
//   rejected   {"state":"invalid","error":E}
//   failed     {"state":"error","error":"The solver could not complete the request."}
//   solved     {"state":S,"rows":[{"cargo":C,"requested":Q,"loaded":L},...],"blocks":[B,...]}
//
// S is "complete" when every carton was placed, else "time_limit" when the
// request's time budget ran out, else "not_loaded"; L is Q when complete and
// 0 otherwise; the blocks (G7AnswerPiece) are written only when complete.
//
// No account is booted and no master data read: each solve puts the
// process-wide solver state into the G7 single-container configuration and
// interns the request's box types afresh. Solves run one at a time under
// theG7PackMutex; validation runs outside it. The time budget is the calling
// thread's own.
//
// The budget covers making the box types as well as the solve (rows of a
// size already made cost one lookup): a request whose types are not all made
// when its budget runs out is answered "time_limit" without a solve. So an
// answer comes within the request's limit plus the few milliseconds the
// search takes between its budget checks, and a request given time enough
// is never cut short by the making of its types, however busy the machine.
#include <cstdint>
#include <functional>
#include <istream>
#include <mutex>
#include <string>

#include "cli/g7/g7_answer.h"
#include "cli/g7/g7_request.h"

extern std::mutex theG7PackMutex;

inline constexpr const char* kG7SolverFailedAnswer =
    "{\"state\":\"error\",\"error\":\"The solver could not complete the request.\"}";

// Solves a valid request and returns the solved answer. The caller holds
// theG7PackMutex.
std::string solveG7Request(const G7Request& request);

// The rejection answer of an error message.
std::string g7InvalidAnswer(const std::string& error);

// Reads one request line after another and writes each answer (an empty line
// when there is none), flushing after each, until the input ends.
void runG7PackLines(std::istream& in, const std::function<void(const std::string&)>& writeLine);

extern "C" {
// Answers one request text (UTF-8, zero-terminated). Never throws. Returns 1
// at once when answer is null; otherwise sets *answer to null, then to a
// zero-terminated block from malloc that the caller frees. Result codes:
// 0 solved, 1 rejected, 2 an exception left the validation, lock or solve
// (the solver-failed answer), 3 the answer's memory was not obtained (no
// answer).
__attribute__((visibility("default"))) int32_t g7PackRequest(const char* requestText, char** answer);
}
