/*
 * Groups the articles of theArtMaster into type records and keeps per-record columns beside them.
 * syncArts handles only the articles from nSynced up to nArt, so repeated calls append; each
 * article is matched to, or creates, the record with an equal (je, ncp, qT, jt, nCount) key and is
 * linked to it both ways. reset empties everything, after which the next syncArts groups every
 * article again from index 0.
 */
#include "masters/tt_master.h"

#include "masters/art_master.h"
#include "masters/e_master.h"
#include "solver/recipes/box_type.h"

TTMaster theTTMaster;

const E& TTRec::gE() const { return theEMaster.at(je); }

void TTMaster::syncArts() {
    const int32_t n = theArtMaster.nArt;
    // Nothing was added since the last call; this also covers an empty article master.
    if (nSynced >= n) return;
    // Remembers where the new records start, so only their column entries are appended below and
    // the older records keep theirs.
    const size_t firstNew = recs.size();
    for (int32_t a = nSynced; a < n; ++a) {
        Art& art = theArtMaster.at(a);
        const int32_t ncp = gArtNcp(art);
        size_t i = 0;
        // With R records and A new articles this costs up to A times R key comparisons; the first
        // match wins, so one key never gets two records.
        for (; i < recs.size(); ++i) {
            const TTRec& r = recs[i];
            if (r.je == art.je && r.ncp == ncp && r.qT == art.qT && r.jt == art.jt && r.nCount == art.nCount) break;
        }
        if (i == recs.size()) {
            TTRec r;
            r.je = art.je;
            r.ncp = ncp;
            r.qT = art.qT;
            r.jt = art.jt;
            r.nCount = art.nCount;
            r.volT = art.qT == 1 ? gArtT(art).volume : 0;
            recs.push_back(std::move(r));
        }
        // i is either the matched index or the index of the record just appended, and it becomes
        // the article's jtt.
        recs[i].jas.push_back(a);
        art.jtt = static_cast<int32_t>(i);
        theArtMaster.jttOfJa[static_cast<size_t>(a)] = static_cast<int32_t>(i);
    }
    // The columns grow in step with recs, so entry i of each belongs to recs[i]; their values are
    // taken from the unit entry when the record is created and are not refreshed later.
    for (size_t i = firstNew; i < recs.size(); ++i) {
        const TTRec& r = recs[i];
        const E& e = r.gE();
        ncpOfJtt.push_back(r.ncp);
        volNetOfJtt.push_back(e.volNet);
        volGrossOfJtt.push_back(e.volGross);
        qTOfJtt.push_back(r.qT);
        weightOfJtt.push_back(gEWeight(e));
    }
    nSynced = n;
}

void TTMaster::reset() {
    recs.clear();
    ncpOfJtt.clear();
    volNetOfJtt.clear();
    volGrossOfJtt.clear();
    qTOfJtt.clear();
    weightOfJtt.clear();
    nSynced = 0;
}

std::vector<int64_t> TTMaster::volNetList(const std::vector<uint32_t>& jtts) const {
    std::vector<int64_t> out;
    for (uint32_t j : jtts) out.push_back(volNetOfJtt[j]);
    return out;
}

std::vector<int64_t> TTMaster::volGrossList(const std::vector<uint32_t>& jtts) const {
    std::vector<int64_t> out;
    for (uint32_t j : jtts) out.push_back(volGrossOfJtt[j]);
    return out;
}

std::vector<int32_t> TTMaster::weightList(const std::vector<uint32_t>& jtts) const {
    std::vector<int32_t> out;
    for (uint32_t j : jtts) out.push_back(weightOfJtt[j]);
    return out;
}

int64_t TTMaster::memoryBytes() const {
    // sizeof(TTRec) leaves out the heap storage of each record's jas vector; the columns add 4, 8,
    // 8, 1 and 4 bytes per entry.
    return static_cast<int64_t>(recs.size() * sizeof(TTRec)) + 4 * static_cast<int64_t>(ncpOfJtt.size()) +
           8 * static_cast<int64_t>(volNetOfJtt.size() + volGrossOfJtt.size()) +
           static_cast<int64_t>(qTOfJtt.size()) + 4 * static_cast<int64_t>(weightOfJtt.size());
}
