#pragma once
// A G7 pack request: one container's inner size and the carton rows to load
// into it, read from one JSON text and checked field by field. The first
// failing check names what is wrong in a message meant for the caller.
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "core/num_max.h"

// One carton row of a request.
struct G7RequestRow {
    // The request's "cargo" string written back as compact JSON (quoted and
    // escaped, non-ASCII characters as UTF-8); answers echo it byte for byte.
    std::string cargo;
    int16_t length = 0;  // mm, 1..32767 each
    int16_t width = 0;
    int16_t height = 0;
    bool uprightOnly = false;  // the carton keeps its height vertical
    int32_t quantity = 0;      // cartons, 1..kNumMax
};

struct G7Request {
    int16_t width = 0;            // container inner width (x), 1..2650 mm
    int16_t length = 0;           // container inner length (z), 1..17300 mm
    int16_t height = 0;           // container inner height (y), 1..3200 mm
    int32_t timeLimitMs = 1000;   // 1..kNumMax; 1000 when not given
    std::vector<G7RequestRow> rows;  // request order, at least one
};

inline constexpr int32_t kG7MaxContainerLength = 17300;
inline constexpr int32_t kG7MaxContainerWidth = 2650;
inline constexpr int32_t kG7MaxContainerHeight = 3200;
inline constexpr int32_t kG7MaxBoxSide = 32767;
inline constexpr int32_t kG7MaxCount = kNumMax;

// True, with out set, when the object has the key and its value is a JSON
// integer (no fraction or exponent) from 1 to max; otherwise false and out
// untouched.
bool readWholeNumber(const nlohmann::json& object, const char* key, int32_t max, int32_t& out);

// "<subject> must be a whole number from 1 to <max>."
std::string wholeNumberMessage(const std::string& subject, int32_t max);

// Reads and checks a request text (UTF-8, zero-terminated; null is refused).
// Returns the message of the first failing check, empty when the request is
// valid. The request is filled as the checks pass: a row is appended only
// when all of its checks pass.
std::string parseG7Request(const char* text, G7Request& request);
