#pragma once
// Container masters for tests: a scope that empties theCtrMaster and
// theCtrSpecMaster (and keeps the account profile) for a test and puts them
// back afterwards, and container rows made from a few numbers.
#include <gtest/gtest.h>

#include <utility>

#include "config/account_profile.h"
#include "masters/ctr_master.h"
#include "masters/ctr_spec_master.h"

class CtrMastersScope {
public:
    CtrMastersScope()
        : rows_(std::move(theCtrMaster)), specs_(std::move(theCtrSpecMaster)), profile_(theAccountProfile) {
        theCtrMaster = CtrMaster();
        theCtrSpecMaster = CtrSpecMaster();
    }
    ~CtrMastersScope() {
        theCtrMaster = std::move(rows_);
        theCtrSpecMaster = std::move(specs_);
        theAccountProfile = profile_;
    }
    CtrMastersScope(const CtrMastersScope&) = delete;
    CtrMastersScope& operator=(const CtrMastersScope&) = delete;

private:
    CtrMaster rows_;
    CtrSpecMaster specs_;
    AccountProfile profile_;
};

// A row of the given inner length, width and height; nothing else set.
inline CtrRow ctrRow(const WStr& id, Len lz, Len lx, Len ly) {
    CtrRow row;
    row.id = id;
    row.lz = lz;
    row.lx = lx;
    row.ly = ly;
    row.vol = static_cast<int64_t>(lz) * lx * ly;
    return row;
}

// The small container of the geometry examples: width 100, length 200,
// height 120; corner fittings 10 wide, 20 long and 15 high; a door frame 30
// deep with a door 70 wide and 100 high.
inline CtrRow smallCtrRow() {
    CtrRow row = ctrRow(u"C", 200, 100, 120);
    row.dxNose = 10;
    row.dyNose = 15;
    row.dzNose = 20;
    row.dzDoor = 30;
    row.lxb = 70;
    row.lyb = 100;
    return row;
}

// Puts the rows into theCtrMaster (positions as jRow) and rebuilds the specs.
inline void setCtrRows(std::vector<CtrRow> rows) {
    for (size_t i = 0; i < rows.size(); ++i) rows[i].jRow = static_cast<int32_t>(i);
    theCtrMaster.rows = std::move(rows);
    theCtrMaster.count = static_cast<uint32_t>(theCtrMaster.rows.size());
    theCtrSpecMaster.rebuild();
}
