#pragma once
// Per-article type records: the articles of theArtMaster that pack alike
// (same unit entry, pieces per unit, box-type flag, box type and count)
// grouped into one record each, with the record's volumes and unit weight in
// flat vectors. Each article learns its record through jtt (and
// theArtMaster.jttOfJa). Records are never regrouped: an article whose key
// changes after it was synced keeps its record until the reset. Only the
// families whose articles have unit entries sync (never G7). Main thread only.
#include <cstddef>
#include <cstdint>
#include <vector>

struct E;

struct TTRec {
    std::vector<int32_t> jas;  // in the order they were synced
    int32_t je = -1;
    int32_t ncp = 0;
    uint8_t qT = 0;
    int32_t jt = -1;
    int32_t nCount = 0;
    int64_t volT = 0;  // the box type's volume when qT is 1, else 0

    const E& gE() const;
};

class TTMaster {
public:
    std::vector<TTRec> recs;  // indexed by jtt
    std::vector<int32_t> ncpOfJtt;
    std::vector<int64_t> volNetOfJtt;
    std::vector<int64_t> volGrossOfJtt;
    std::vector<uint8_t> qTOfJtt;
    std::vector<int32_t> weightOfJtt;
    int32_t nSynced = 0;

    // Groups the articles added since the last call (a linear search of the
    // records per article).
    void syncArts();
    void reset();
    const TTRec& at(int32_t jtt) const { return recs[static_cast<size_t>(jtt)]; }
    std::vector<int64_t> volNetList(const std::vector<uint32_t>& jtts) const;
    std::vector<int64_t> volGrossList(const std::vector<uint32_t>& jtts) const;
    std::vector<int32_t> weightList(const std::vector<uint32_t>& jtts) const;
    int64_t memoryBytes() const;
};

extern TTMaster theTTMaster;
