#include "edit/sections.h"

#include <algorithm>

#include "config/account_profile.h"

namespace {

using SectionMaps = std::vector<std::map<int32_t, int32_t>>;

void dropZeroCounts(SectionMaps& maps) {
    for (auto& m : maps) std::erase_if(m, [](const auto& e) { return e.second == 0; });
}

}  // namespace

int32_t CtrLoad::sectionOfUa(const Ua& ua) const {
    if (!qOrderCut()) return ua.iSection;
    const RcvUnitKey key = ua.qUnbound() ? ua.mSectionRqe : ua.rqe();
    if (key == kNoRcvUnitKey)
        return static_cast<uint32_t>(ua.iSection) < rpLists.size() ? ua.iSection : -1;
    for (size_t i = 0; i < rpLists.size(); ++i)
        for (RcvUnitKey k : rpLists[i])
            if (equalU32(k, key)) return static_cast<int32_t>(i);
    return -1;
}

SectionMaps CtrLoad::ncpByJaPerSection() const {
    if (theAccountProfile.isG7) {
        std::map<int32_t, int32_t> m;
        for (const FlatItems& items : flatLists)
            for (const FlatItem& item : items)
                for (const auto& [ja, n] : item.counts) m[static_cast<int32_t>(ja)] += n;
        return {m};
    }
    std::map<int32_t, std::map<int32_t, int32_t>> bySection;
    int32_t highest = -1;
    for (const auto& [iib, ba] : baMap)
        for (const Ua& ua : ba.layout.uas) {
            if (ua.iSection < 0) continue;
            bySection[ua.iSection][ua.ja] += ua.ncp();
            highest = std::max(highest, ua.iSection);
        }
    const int32_t n = std::max({1, ctrLit.sectionCount(), highest + 1});
    SectionMaps out(static_cast<size_t>(n));
    for (auto& [s, m] : bySection) out[static_cast<size_t>(s)] = std::move(m);
    return out;
}

SectionMaps CtrLoad::requestsFromLayout() const {
    if (!qOrderCut()) return ncpByJaPerSection();
    const size_t n = rpLists.size();
    SectionMaps out(n);
    std::map<int32_t, int32_t> extra;
    for (const auto& [iib, ba] : baMap)
        for (const Ua& ua : ba.layout.uas) {
            const auto s = static_cast<uint32_t>(sectionOfUa(ua));
            (s < n ? out[s] : extra)[ua.ja] += ua.ncp();
        }
    if (!extra.empty()) out.push_back(std::move(extra));
    return out;
}

bool layoutMatches(const CtrLoad& load, int32_t n, const SectionMaps& expected) {
    SectionMaps got = load.requestsFromLayout();
    dropZeroCounts(got);
    const size_t count = n < 0 ? 0 : static_cast<size_t>(n);
    if (!load.qOrderCut())
        for (size_t s = count; s < got.size(); ++s)
            if (!got[s].empty()) return false;
    got.resize(count);
    return got == expected;
}
