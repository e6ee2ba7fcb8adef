#pragma once
// Flattening a load and its section sets (the members are declared in
// load/ctr_load.h under "Load and order").
//
// A binding group gathers the units that serve one (receiver key, row,
// article, section): receiver key = the unit's remembered key while it is
// bound to no order row, else kNoRcvUnitKey; row = Ua::rowIndex (the bound
// row, else the remembered one); section = CtrLoad::sectionOfUa. Groups
// order by section, then article, then row, then receiver key, each compared
// as an unsigned 32-bit value (so -1 sorts after every other value). The
// value is the group's piece total. Main thread only.
#include <cstdint>
#include <map>

#include "load/ctr_load.h"

struct BindingKey {
    RcvUnitKey rqe = kNoRcvUnitKey;
    int32_t row = -1;
    int32_t ja = -1;
    int32_t section = -1;

    bool operator==(const BindingKey&) const = default;
    bool operator<(const BindingKey& o) const;
};

std::map<BindingKey, int32_t> bindingGroups(const CtrLoad& load);
