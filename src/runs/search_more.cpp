#include "runs/search_more.h"

#include <stdexcept>

SearchMoreRun zOrderSearchMore(int32_t, const WStr&, const WStr&, const std::vector<int32_t>&, int32_t, int32_t,
                               int32_t) {
    throw std::logic_error("not built yet");
}

nlohmann::json searchMoreStatsJson(const SearchMoreResult&) { throw std::logic_error("not built yet"); }

nlohmann::json buildSearchMoreSummaryJson(const SearchMoreRun&) { throw std::logic_error("not built yet"); }

void OrderSearchMoreSummaryJson(int32_t, const WStr&, const WStr&, const WStr&, const std::vector<int32_t>&, int32_t,
                                int32_t, int32_t) {
    throw std::logic_error("not built yet");
}
