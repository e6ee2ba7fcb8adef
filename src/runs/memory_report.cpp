#include "runs/memory_report.h"

#include <stdexcept>

int64_t MTrackFigures::total() const { throw std::logic_error("not built yet"); }

MTrackFigures measureMTrack() { throw std::logic_error("not built yet"); }

std::string mtrackReportText(const MTrackFigures&) { throw std::logic_error("not built yet"); }

void MTrackPct() { throw std::logic_error("not built yet"); }

std::string memoryShareLine(const std::string&, int64_t, int64_t) { throw std::logic_error("not built yet"); }

void writeMemoryShareLine(const std::string&, int64_t, int64_t) { throw std::logic_error("not built yet"); }

int64_t eFrontMemoryBytes() { throw std::logic_error("not built yet"); }

int64_t dFrontMemoryBytes() { throw std::logic_error("not built yet"); }

int64_t frontMemoryBytes(const std::vector<int64_t>&, int64_t, const std::vector<int64_t>&) {
    throw std::logic_error("not built yet");
}
