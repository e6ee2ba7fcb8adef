#pragma once
// For the length of a test: the E-to-B cook census saved whole (counters,
// histograms, detail list, switch), cleared and switched as asked; put back
// when the guard ends.
#include "solver/blocks/etob_census.h"

class EtoBCensusGuard {
public:
    explicit EtoBCensusGuard(bool enabled) : saved_(etobCookCensus()) {
        EtoBCookCensus& c = etobCookCensus();
        c.clearCounts();
        c.enabled = enabled;
    }
    ~EtoBCensusGuard() { etobCookCensus() = saved_; }
    EtoBCensusGuard(const EtoBCensusGuard&) = delete;
    EtoBCensusGuard& operator=(const EtoBCensusGuard&) = delete;

private:
    EtoBCookCensus saved_;
};
