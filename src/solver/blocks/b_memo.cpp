#include "solver/blocks/b_memo.h"

#include "core/intern.h"
#include "core/text.h"
#include "solver/blocks/slot_views.h"

BMemo theBMemo;

namespace {

WStr num(uint64_t v) { return intText64(static_cast<int64_t>(v), false, 1); }

int64_t slotBytes(const B& b) { return 40 * static_cast<int64_t>(b.slots.size()); }

}  // namespace

uint32_t BMemo::intern(const B& b) {
    if (!b.hasBase()) return 0;
    if (auto it = jepIndex_.find(b.jep); it != jepIndex_.end()) return it->second;
    const auto jb = static_cast<uint32_t>(records_.append(b));
    jepIndex_.emplace(b.jep, jb);
    if (theCacheFamilies.enabled) theCacheFamilies.note("theBMemo", u"jep=" + num(b.jep) + u" jb=" + num(jb));
    return jb;
}

void BMemo::reset() {
    records_.clear();
    records_.reserve(100000);
    records_.append(B());
    jepIndex_.clear();
    coreStacks_.clear();
}

void BMemo::storeCoreStacks(uint32_t jCtrSpec, uint32_t je, int32_t nul, const std::vector<B>& list) {
    const auto [it, inserted] = coreStacks_.try_emplace({jCtrSpec, je, nul}, list);
    if (inserted && theCacheFamilies.enabled)
        theCacheFamilies.note("theBMemo.coreStacks", u"jCtrSpec=" + num(jCtrSpec) + u" je=" + num(je) + u" nul=" +
                                                         num(static_cast<uint32_t>(nul)));
}

bool BMemo::findCoreStacks(uint32_t jCtrSpec, uint32_t je, int32_t nul, std::vector<B>& out) const {
    const auto it = coreStacks_.find({jCtrSpec, je, nul});
    if (it == coreStacks_.end()) return false;
    if (&it->second != &out) out = it->second;
    return true;
}

uint32_t BMemo::internUnit(int32_t je) { return intern(B::fromE(je)); }

JnMap BMemo::enulOf(const std::vector<uint32_t>& jbs) const {
    JnMap out;
    for (uint32_t jb : jbs)
        for (const auto& [je, n] : B::enul(at(jb))) out[je] += n;
    return out;
}

int32_t BMemo::memBytes() const {
    int64_t bytes = 8 * (5 * static_cast<int64_t>(records_.count()) + static_cast<int64_t>(records_.pageCount()) +
                         static_cast<int64_t>(jepIndex_.bucket_count()) +
                         4 * static_cast<int64_t>(coreStacks_.size()) + static_cast<int64_t>(coreStacks_.capacity()));
    bytes += 8 * static_cast<int64_t>(jepIndex_.size());
    for (const auto& [key, list] : coreStacks_)
        for (const B& b : list) bytes += 40 + slotBytes(b);
    for (uint64_t i = 0; i < records_.count(); ++i) bytes += slotBytes(records_[i]);
    return static_cast<int32_t>(bytes);
}

int32_t bseqMemBytes(const std::vector<std::map<uint16_t, std::set<uint32_t>>>& memo) {
    int64_t bytes = 0;
    for (const auto& map : memo)
        for (const auto& [key, ids] : map) bytes += 26 + 12 * static_cast<int64_t>(ids.size());
    return static_cast<int32_t>(bytes);
}

int32_t idSetMemBytes(const std::set<uint32_t>& set) { return 24 + 12 * static_cast<int32_t>(set.size()); }

int32_t bseqBeamValueMemBytes(const std::vector<std::set<uint32_t>>& value) {
    int32_t bytes = 40;
    for (const auto& set : value) bytes += idSetMemBytes(set);
    return bytes;
}
