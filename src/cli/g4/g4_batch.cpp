#include <array>
#include <cstdint>
#include <string>

#include "cli/g4/g4_protocol.h"
#include "platform/console.h"
#include "solver/recipes/type_fill_counts.h"

int g4Batch(std::istream& in) {
    for (;;) {
        console::flush();
        std::array<int16_t, 6> v{};
        for (int16_t& value : v) {
            long long read = 0;
            if (!(in >> read)) return 0;
            value = static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint64_t>(read)));
        }
        // The counts divide by the box sizes.
        if (v[3] <= 0 || v[4] <= 0 || v[5] <= 0) {
            g4PackError("invalid_option", "box sizes must be 1 to 32767 mm.");
            continue;
        }
        const auto fresh = [&v] { return typeFillCounts(v[0], v[1], v[2], v[3], v[4], v[5]); };
        const int32_t best = fresh().bestAll();
        const int32_t twoRun = fresh().twoRunCount();
        const int32_t oneCut = fresh().oneCutCount();
        const int32_t twoCut = fresh().twoCutCount();
        console::out(std::to_string(best) + " " + std::to_string(twoRun) + " " + std::to_string(oneCut) + " " +
                     std::to_string(twoCut) + "\n");
    }
}
