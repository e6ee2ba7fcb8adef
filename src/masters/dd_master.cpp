#include "masters/dd_master.h"

#include "core/std_errors.h"

DDMaster theDDMaster;
int32_t theDDIdCounter = 0;

int32_t DDMaster::add(uint32_t jd) {
    DDEntry e;
    e.outer = jd;
    entries_.push_back(std::move(e));
    return theDDIdCounter++;
}

const DDEntry& DDMaster::get(int32_t id) const {
    if (id < 0) throwInvalidVectorSubscript();
    return vectorAt(entries_, static_cast<size_t>(id));
}

void DDMaster::clear() {
    entries_.clear();
    if (entries_.capacity() < 40000) entries_.reserve(40000);
    theDDIdCounter = 0;
}
