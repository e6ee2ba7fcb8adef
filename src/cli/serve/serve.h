#pragma once
// The serve loop and the service handshake: one JSON request per line in,
// one compact JSON answer per line out, for the exact-layout edit API
// ("g4.edit.anchors", "g4.edit.assess", "g4.edit.capabilities",
// "g4.edit.fill") and the liveness method "ping".
//
// Answers are compact, keys in ascending byte order, text as UTF-8 without
// escapes. No request ends the loop and no failure escapes it: every input
// line (empty, malformed or too long) yields exactly one answer line, in input
// order. Error answers are {"error", "id", "message"}; a bad_request message
// never carries the text of the failure.
#include <cstddef>
#include <iosfwd>
#include <string>

#include "cli/serve/g4_edit_json.h"

// The handshake of "--health-json" and "--api-test", 61 bytes.
std::string healthJson();

// Answers each line of `in` on `out` until the input ends. A line longer than
// kServeMaxLineBytes is answered as a line that is not JSON and skipped up to
// its line feed without being kept.
void runServeLoop(std::istream& in, std::ostream& out);
inline constexpr size_t kServeMaxLineBytes = size_t{4} << 20;

// The four method handlers: the raw request line in, the complete answer text
// out (no line feed); none lets a failure out.
//
// Bounds, so that a resident caller knows what one request may cost: a
// document of more than kG4EditMaxBlocks blocks is refused, by every method,
// with the bad_request answer whose message names the limit
// (g4EditBlockLimitMessage); assess, anchors and capabilities run under
// kG4QueryBudgetMs and fill under kG4FillBudgetMs, and answer the error
// "time_limit" once theirs is spent; assess lists at most
// kG4MaxListedOverlaps overlapping pairs and then counts them all in
// "overlap_count".
std::string g4EditAnchors(const std::string& line);
std::string g4EditAssess(const std::string& line);
std::string g4EditCapabilities(const std::string& line);
std::string g4EditFill(const std::string& line);

inline constexpr size_t kG4EditMaxBlocks = 5000;
// "The document has more than 5000 blocks; the edit service takes at most
// 5000."
std::string g4EditBlockLimitMessage();

// {"error": code, "id": id, "message": message}.
std::string g4EditErrorJson(const nlohmann::json& id, const std::string& code, const std::string& message);
// The message of an engine error code.
const char* g4EditErrorMessage(const std::string& code);

// A request line parsed strictly; nesting deeper than kServeMaxDepth is a
// parse failure (std::runtime_error), so that no answer recurses through it.
nlohmann::json parseServeRequest(const std::string& line);
inline constexpr int kServeMaxDepth = 256;
