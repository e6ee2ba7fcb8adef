#include "solver/stacks/d_master.h"

DMaster theDMaster;

int16_t D::baseLength() const { return theDMaster.get(baseJd()).l; }
int16_t D::baseWidth() const { return theDMaster.get(baseJd()).w; }

uint32_t DMaster::addRecord(const D& record) {
    if (count_ == capacity_) {
        pages_.push_back(std::make_unique<D[]>(kPageSize));
        capacity_ += kPageSize;
    }
    const uint32_t jd = nextJd_;
    D& slot = at(jd);
    slot = record;
    slot.jd = jd;
    ++count_;
    ++nextJd_;
    return jd;
}

void DMaster::reset() {
    ++resetEpoch_;
    pages_.clear();
    count_ = 0;
    capacity_ = 0;
    nextJd_ = 0;
}
