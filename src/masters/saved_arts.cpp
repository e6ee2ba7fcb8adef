/*
 * Both functions first build the set of number texts the master already holds. hasMissingArtNo
 * stops at the first saved article outside that set. addSavedArts grows the set as it appends.
 */
#include "masters/saved_arts.h"

#include <set>

namespace {

std::set<WStr> heldNumbers(const std::vector<Art>& arts) {
    std::set<WStr> held;
    for (const Art& a : arts) held.insert(a.codeText);
    return held;
}

}  // namespace

bool hasMissingArtNo(const ArtMaster& master, const std::vector<Art>& saved) {
    const std::set<WStr> held = heldNumbers(master.arts);
    for (const Art& a : saved)
        if (!held.contains(a.codeText)) return true;
    return false;
}

int32_t addSavedArts(ArtMaster& master, const std::vector<Art>& saved) {
    std::set<WStr> held = heldNumbers(master.arts);
    int32_t added = 0;
    for (const Art& a : saved) {
        // The insert also fails for a number appended earlier in this loop, so duplicates within
        // the saved list are added once.
        if (!held.insert(a.codeText).second) continue;
        Art copy = a;
        copy.ja = static_cast<int32_t>(master.arts.size());
        master.arts.push_back(std::move(copy));
        ++added;
    }
    return added;
}
