/*
 * Parses day-to-page texts into a map, logging and skipping bad ones, and adds index deltas to a
 * copy of a count list.
 */
#include "masters/day_pages.h"

#include <stdexcept>

#include "core/text.h"
#include "core/debug_log.h"

std::map<int32_t, int32_t> parseDayPages(const std::vector<WStr>& texts) {
    std::map<int32_t, int32_t> pages;
    for (const WStr& text : texts) {
        const std::vector<WStr> parts = splitTextParts(text);
        if (parts.size() < 2) {
            debugLog(u"Day page skipped: no separator in \"" + text + u"\"");
            continue;
        }
        try {
            const int32_t day = toInt(parts[0]);
            // The right side of = is evaluated first, so a page that fails to parse never creates
            // a map entry for the day.
            pages[day] = toIntV(parts[1]);
        } catch (const std::logic_error& e) {  // invalid_argument and out_of_range
            debugLog(u"Day page skipped: \"" + text + u"\": " + utf8ToWStr(e.what()));
        }
    }
    return pages;
}

std::vector<int32_t> addCountDeltas(const std::vector<int32_t>& counts,
                                    const std::vector<std::pair<int32_t, int32_t>>& deltas) {
    std::vector<int32_t> out = counts;
    for (const auto& [index, delta] : deltas) {
        if (index == -1) continue;
        out[static_cast<size_t>(index)] += delta;
    }
    return out;
}
