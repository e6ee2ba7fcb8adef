/*
 * Reads groups of six integers and checks the three box sizes. For each valid group it writes four
 * box counts, computed under one line budget. A bad box size or an expired budget gives one error
 * line instead, and the loop moves to the next group until a read fails.
 */
#include <array>
#include <cstdint>
#include <string>

#include "cli/g4/g4_protocol.h"
#include "core/time_budget.h"
#include "platform/console.h"
#include "solver/recipes/type_fill_counts.h"

namespace {

const char* const kBatchTimeLimit = "G4 box counts ran past their time budget of 3000 ms for this group.";

}  // namespace

int g4Batch(std::istream& in) {
    for (;;) {
        console::flush();
        std::array<int16_t, 6> v{};
        for (int16_t& value : v) {
            long long read = 0;
            if (!(in >> read)) return 0;
            // The value is cut to its low 16 bits and read as signed. So 40000 becomes -25536 and
            // fails the box check below, while 65537 becomes 1.
            value = static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint64_t>(read)));
        }
        // The counts divide by the box sizes.
        if (v[3] <= 0 || v[4] <= 0 || v[5] <= 0) {
            g4PackError("invalid_option", "box sizes must be 1 to 32767 mm.");
            continue;
        }
        // Each of the four counts is asked of its own newly built object. All four run under the
        // one budget, so a timeout drops the whole group's answer for one error line.
        const auto fresh = [&v] { return typeFillCounts(v[0], v[1], v[2], v[3], v[4], v[5]); };
        std::string answer;
        try {
            // Small boxes in a large space make the two-cut search long: a
            // group gets the same budget as a --g4-pack line.
            TimeBudget budget(kG4PackLineBudgetMs);
            const int32_t best = fresh().bestAll();
            const int32_t twoRun = fresh().twoRunCount();
            const int32_t oneCut = fresh().oneCutCount();
            const int32_t twoCut = fresh().twoCutCount();
            answer = std::to_string(best) + " " + std::to_string(twoRun) + " " + std::to_string(oneCut) + " " +
                     std::to_string(twoCut) + "\n";
        } catch (const G7SearchTimeLimitExpired&) {
            answer = g4PackErrorText("time_limit", kBatchTimeLimit);
        }
        console::out(answer);
    }
}
