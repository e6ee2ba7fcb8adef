#pragma once
// The G7 export request: a container plan made elsewhere (one container,
// carton rows, blocks of cartons stacked n x n x n from a corner in one
// orientation) becomes a G7 shipment workbook. One JSON request in, one
// compact JSON answer out:
//
//   {"cartons":C,"groups":G,"state":"written"}      the workbook was saved
//   {"error":E,"state":"invalid"}                    a check of the request failed
//   {"error":E,"state":"error"}                      building or saving failed
//
// Axes of "pos" and "n": across the width (x), along the length (z), up (y);
// the container spans (width, length, height). "orient" lays the carton's
// (L, W, H) onto (x, z, y):
//
//   orient   x   z   y
//     0      L   W   H
//     1      W   L   H
//     2      L   H   W
//     3      H   L   W
//     4      W   H   L
//     5      H   W   L
//
// One request per process: building the workbook sets the account profile
// (account "g7desktop", G7 edition, language, title, temporary folder), the
// container and spec masters, the article master and the box-type master,
// and leaves them so. Main thread only.
#include <array>
#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/geometry.h"
#include "core/wstr.h"

struct G7ExportRow {
    WStr cargo;  // distinct, not empty
    int16_t length = 0;
    int16_t width = 0;
    int16_t height = 0;
    bool uprightOnly = false;
};

struct G7ExportBlock {
    int32_t row = 0;     // index into the request's rows
    uint8_t orient = 0;  // 0..5
    std::array<int16_t, 3> n{};  // cartons along x, z, y
    Cuboid box;          // pos to pos + n x the oriented carton size
    // n[0] x n[1] x n[2].
    int64_t cartons() const { return int64_t{n[0]} * n[1] * n[2]; }
};

struct G7ExportRequest {
    WStr path;
    bool qChinese = false;
    int16_t width = 0;   // container, mm
    int16_t length = 0;
    int16_t height = 0;
    std::vector<G7ExportRow> rows;
    std::vector<G7ExportBlock> blocks;
};

// The longest request line read: 64 MiB.
inline constexpr size_t kG7ExportMaxRequestBytes = size_t{64} << 20;
inline constexpr const char* kG7ExportTooLargeText = "The request is too large.";
inline constexpr const char* kG7ExportTooManyCartonsText = "The block holds too many cartons.";

// What one request may hold. The workbook draws the load once per group
// along the length, each picture holding the groups up to it, with every
// carton face of a block labelled: these bound the export's time and memory.
// A request past one is refused before anything is built, with
// g7ExportLimitText.
inline constexpr int32_t kG7ExportMaxRows = 5000;
inline constexpr int32_t kG7ExportMaxBlocks = 2000;
inline constexpr int32_t kG7ExportMaxGroups = 100;
inline constexpr int64_t kG7ExportMaxCartons = 200000;

// "The request has more than <limit> <what>; the export takes at most
// <limit>." (what: "rows", "blocks", "groups along the length" or
// "cartons").
std::string g7ExportLimitText(const char* what, int64_t limit);

// The value when it is a JSON integer (signed or unsigned) with lo <= value
// <= hi. Anything else (a float such as 12.0, a boolean, a string, an
// integer out of range) throws std::invalid_argument
// "<label> must be a whole number from <lo> to <hi>.".
int32_t wholeNumberInRange(const nlohmann::json& value, int32_t lo, int32_t hi, const std::string& label);

// Parses and checks the request text; throws on the first failed check (the
// JSON library's parse, type and key errors, std::invalid_argument for the
// rules of the request). More than kG7ExportMaxRows rows or
// kG7ExportMaxBlocks blocks throw their g7ExportLimitText before any row or
// block is read. A row's cartons summed over its blocks above 2,147,483,647
// throws kG7ExportTooManyCartonsText; else the request's cartons above
// kG7ExportMaxCartons throw the limit text of the cartons, and blocks that
// form more than kG7ExportMaxGroups groups (groupG7ExportBlocks) the limit
// text of the groups.
G7ExportRequest parseG7ExportRequest(const std::string& text);

// The groups of the blocks along the length, as indexes into blocks: the
// blocks stably sorted by z0; a block whose z0 is at or beyond the largest
// z1 so far opens the next group (the first block always does).
std::vector<std::vector<size_t>> groupG7ExportBlocks(const std::vector<G7ExportBlock>& blocks);

// Builds the profile, masters and shipment of the request and saves the
// workbook at its path. Returns the answer: the success answer, or
// {"error":"The workbook could not be written.","state":"error"} when the
// workbook could not be created (also for an empty path). Throws what the
// save throws.
nlohmann::json buildG7ExportWorkbook(const G7ExportRequest& request);

// The answer text (UTF-8, compact, keys sorted) for a request text; no
// exception derived from std::exception leaves it.
std::string runG7Export(const std::string& requestText);

// Reads one line (up to the first line feed, without it) into line. False
// when the line is longer than maxBytes: the rest of the line is then
// skipped and line is left empty. End of input gives the text read so far.
bool readG7ExportLine(std::istream& in, std::string& line, size_t maxBytes = kG7ExportMaxRequestBytes);

// The "--g7-export" command: one bounded line from in, its answer and "\n"
// to out. A line past the bound is answered
// {"error":"The request is too large.","state":"invalid"}. Always 0.
int runG7ExportCommand(std::istream& in, std::ostream& out);
