/*
 * Answers one G7 pack request. g7PackRequest parses the JSON text; then, under theG7PackMutex,
 * solveG7Request resets the process-wide solver state and interns one type per distinct row size
 * within the request's time budget. It then packs the container, hands the packed cartons to the
 * rows and writes the answer JSON. The C entry point copies the answer into memory from malloc,
 * and runG7PackLines feeds it one request per input line.
 */
#include "cli/g7/g7_pack.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include <absl/container/flat_hash_map.h>
#include <nlohmann/json.hpp>

#include "config/account_profile.h"
#include "config/settings.h"
#include "core/orientation.h"
#include "core/time_budget.h"
#include "solver/recipes/box_type.h"
#include "solver/recipes/single_container.h"

std::mutex theG7PackMutex;

namespace {

// The G7 single-container configuration of the process-wide solver state.
void enterG7Configuration() {
    theAccountProfile.isG7 = true;
    theAccountProfile.isDorvek = false;
    theAccountProfile.thinCartonSearch = true;
    theSettings.spaceFillMode = 0;
    theSettings.t.setComputeMode(kComputeDirect);
    theTMaster.clear();
}

const char* stateText(bool complete, bool timeUp) {
    if (complete) return "complete";
    return timeUp ? "time_limit" : "not_loaded";
}

}  // namespace

std::string g7InvalidAnswer(const std::string& error) {
    return "{\"state\":\"invalid\",\"error\":" + nlohmann::json(error).dump() + "}";
}

namespace {

// The request list of the rows, in order; false when the request's budget
// ran out before every row had its type.
bool internRows(const G7Request& request, TRequests& requests) {
    // Rows of equal sizes and upright flag share a type: only a new size
    // makes one (and its stops).
    absl::flat_hash_map<uint64_t, uint32_t> bySize;
    requests.reserve(request.rows.size());
    for (const G7RequestRow& row : request.rows) {
        // Sides are 1..32767, so each fits in 16 bits and the key is exact. Rows of 10x20x30 with
        // the same upright flag share one type, while 10x20x30 upright and not upright get two
        // types.
        const uint64_t key = uint64_t{static_cast<uint16_t>(row.length)} |
                             uint64_t{static_cast<uint16_t>(row.width)} << 16 |
                             uint64_t{static_cast<uint16_t>(row.height)} << 32 | uint64_t{row.uprightOnly} << 48;
        auto it = bySize.find(key);
        if (it == bySize.end()) {
            // The budget is checked only before making a new type, so a repeated size never ends
            // the request.
            if (timeBudgetSpent()) return false;
            const OrientSet set = orientSetFor(row.uprightOnly);
            it = bySize.emplace(key, theTMaster.internSize(row.length, row.width, row.height, set)).first;
        }
        requests.emplace_back(it->second, row.quantity);
    }
    return true;
}

}  // namespace

std::string solveG7Request(const G7Request& request) {
    enterG7Configuration();
    const Cuboid space(0, 0, 0, request.width, request.length, request.height);
    TRequests requests;
    std::vector<FillSection> sections;
    bool interned = false;
    bool timeUp = false;
    {
        TimeBudget budget(request.timeLimitMs);
        interned = internRows(request, requests);
        if (interned) {
            try {
                sections = packContainer(space, requests);
            } catch (const G7SearchTimeLimitExpired&) {
                // A timeout leaves no sections, so every row keeps its full quantity as remaining
                // and the answer cannot be complete.
                sections.clear();
            }
        }
        // The budget object's block ends here, so the cutting and writing below run outside it.
        timeUp = !interned || timeBudgetSpent();
    }

    const G7AnswerCut cut = cutG7AnswerPieces(sections, requests);
    const bool complete =
        interned && std::all_of(cut.remaining.begin(), cut.remaining.end(), [](int32_t r) { return r == 0; });

    std::string answer = std::string("{\"state\":\"") + stateText(complete, timeUp) + "\",\"rows\":[";
    for (size_t i = 0; i < request.rows.size(); ++i) {
        const G7RequestRow& row = request.rows[i];
        if (i) answer += ',';
        // Rows report all or nothing: loaded is the full quantity only when every row of the
        // request was placed.
        answer += "{\"cargo\":" + row.cargo + ",\"requested\":" + std::to_string(row.quantity) +
                  ",\"loaded\":" + std::to_string(complete ? row.quantity : 0) + '}';
    }
    answer += "],\"blocks\":[";
    if (complete) {
        for (size_t i = 0; i < cut.pieces.size(); ++i) {
            if (i) answer += ',';
            answer += g7PieceJson(cut.pieces[i], request.rows[cut.pieces[i].row].cargo);
        }
    }
    answer += "]}";
    return answer;
}

extern "C" int32_t g7PackRequest(const char* requestText, char** answer) {
    if (answer == nullptr) return 1;
    *answer = nullptr;
    // *answer was cleared first, so a caller sees null when the copy's memory is not obtained.
    int32_t result = 0;
    std::string text;
    const char* failed = nullptr;  // set when an exception left the request
    try {
        G7Request request;
        const std::string error = parseG7Request(requestText, request);
        if (!error.empty()) {
            text = g7InvalidAnswer(error);
            result = 1;
        } else {
            std::lock_guard<std::mutex> lock(theG7PackMutex);
            text = solveG7Request(request);
            result = 0;
        }
    } catch (...) {
        failed = kG7SolverFailedAnswer;
        result = 2;
    }
    const char* src = failed != nullptr ? failed : text.c_str();
    const size_t size = failed != nullptr ? std::strlen(failed) : text.size();
    // The copy includes the terminating zero, hence size + 1.
    char* block = static_cast<char*>(std::malloc(size + 1));
    if (block == nullptr) return 3;
    std::memcpy(block, src, size + 1);
    *answer = block;
    return result;
}

void runG7PackLines(std::istream& in, const std::function<void(const std::string&)>& writeLine) {
    std::string line;
    while (std::getline(in, line, '\n')) {
        char* answer = nullptr;
        g7PackRequest(line.c_str(), &answer);
        // The result code is not passed on, and a missing answer becomes an empty line.
        writeLine(answer != nullptr ? std::string(answer) : std::string());
        std::free(answer);
    }
}
