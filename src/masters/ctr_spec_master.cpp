/*
 * Builds and keeps the account's container specifications. buildFrom folds container rows into one
 * spec per geometry and finish derives the size maxima and the shared height-class table.
 * findOrAddPlain appends plain specs on demand and then runs the reset hooks, which other
 * subsystems register in a function-local list. rebuild replaces theCtrSpecMaster whole from
 * theCtrMaster, and row indexes are written only after the limit check in finish has passed.
 */
#include "masters/ctr_spec_master.h"

#include <algorithm>
#include <stdexcept>

#include "config/account_profile.h"
#include "core/intern.h"
#include "core/jn_list.h"
#include "core/solver_records.h"
#include "core/text.h"
#include "masters/ctr_master.h"

CtrSpecMaster theCtrSpecMaster;

namespace {

// A function-local static is constructed on its first call, so the list exists whenever a hook
// registers.
std::vector<CtrSpecResetHook>& resetHooks() {
    static std::vector<CtrSpecResetHook> hooks;
    return hooks;
}

// Adds one spec per new geometry; rows of a known geometry share its spec.
int32_t specIndexFor(std::vector<CtrSpec>& specs, const CtrSpec& s) {
    // Linear scan; the first spec with the same geometry wins.
    for (size_t j = 0; j < specs.size(); ++j)
        if (specs[j].sameGeometry(s)) return static_cast<int32_t>(j);
    specs.push_back(s);
    return static_cast<int32_t>(specs.size() - 1);
}

}  // namespace

WStr ctrSpecLimitMessage(uint32_t n) {
    const WStr count = intText64(n, false, 1);
    const WStr limit = intText64(kMaxCtrSpecs, false, 1);
    if (theAccountProfile.chineseUi) return u"集装箱主数据包含 " + count + u" 个不同规格；当前最多支持 " + limit + u" 个。";
    return u"Container masterdata contains " + count + u" distinct specifications; the current limit is " + limit +
           u".";
}

CtrSpecMaster CtrSpecMaster::buildFrom(std::vector<CtrRow>& rows, uint32_t count) {
    CtrSpecMaster built;
    const size_t n = std::min<size_t>(count, rows.size());
    std::vector<int32_t> indexes(n, -1);
    for (size_t i = 0; i < n; ++i) {
        const int32_t j = specIndexFor(built.specs, CtrSpec::ofRow(rows[i], static_cast<int32_t>(i)));
        // A new spec gets its own position as jCtrSpec; for a shared spec this rewrites the same
        // value. Example: rows A, B, A2 with A2 shaped like A give specs 0 and 1 and row indexes
        // 0, 1, 0.
        built.specs[static_cast<size_t>(j)].jCtrSpec = j;
        indexes[i] = j;
    }
    built.finish();  // throws before any row is touched
    for (size_t i = 0; i < n; ++i) rows[i].jCtrSpec = indexes[i];
    return built;
}

// The assignment runs only after buildFrom returns, so a limit throw leaves this master and the
// rows as they were.
void CtrSpecMaster::rebuild() { *this = buildFrom(theCtrMaster.rows, theCtrMaster.count); }

void CtrSpecMaster::finish() {
    const auto n = static_cast<uint32_t>(specs.size());
    if (n > kMaxCtrSpecs) throw std::runtime_error(wstrToUtf8(ctrSpecLimitMessage(n)));
    count = n;
    maxFloorArea = 0;
    maxLx = maxLz = maxLy = 0;
    // Heights start with 0 and gain three entries per spec: at most 1 + 3 × 32 = 97 distinct
    // values, so every code fits in uint8_t.
    std::vector<Len> hs{0};
    for (const CtrSpec& s : specs) {
        maxLx = std::max(maxLx, s.lx);
        maxLz = std::max(maxLz, s.lz);
        maxLy = std::max(maxLy, s.ly);
        maxFloorArea = std::max(maxFloorArea, s.floorArea);
        hs.insert(hs.end(), {s.ly, s.lyNose, s.lyDoor});
    }
    std::sort(hs.begin(), hs.end());
    hs.erase(std::unique(hs.begin(), hs.end()), hs.end());
    heights = std::move(hs);
    topHeight = heights.back();
    // A code is the position of a height in the sorted list. Example: a spec with ly 2390, lyNose
    // 2390 and lyDoor 2280, plus one with all three at 2690, give heights 0, 2280, 2390, 2690 and
    // codes 2, 2, 1 and 3, 3, 3.
    const auto codeOf = [&](Len h) {
        return static_cast<uint8_t>(std::lower_bound(heights.begin(), heights.end(), h) - heights.begin());
    };
    for (CtrSpec& s : specs) {
        s.hcMiddle = codeOf(s.ly);
        s.hcNose = codeOf(s.lyNose);
        s.hcDoor = codeOf(s.lyDoor);
    }
}

int32_t CtrSpecMaster::findOrAddPlain(Len w, Len l, Len h) {
    for (const CtrSpec& s : specs) {
        if (s.lx == w && s.lz == l && s.ly == h && s.lyNose == h && s.lyDoor == h && s.lxDoor == w &&
            s.dxCorner == 0 && s.dyCorner == 0 && s.dzCorner == 0 && s.dzDoor == 0)
            return s.jCtrSpec;
    }
    // Checked before anything is built, so a -1 return adds nothing and finish below cannot throw.
    if (specs.size() >= kMaxCtrSpecs) return -1;
    CtrSpec s;
    s.jRow = -1;
    s.jCtrSpec = static_cast<int32_t>(specs.size());
    s.lx = s.lxDoor = w;
    s.lz = l;
    s.ly = s.lyNose = s.lyDoor = h;
    s.derive();
    specs.push_back(s);
    // finish recomputes every spec's height codes, so a height not seen before shifts the codes of
    // all taller specs.
    finish();
    for (CtrSpecResetHook hook : resetHooks()) hook();
    return s.jCtrSpec;
}

void CtrSpecMaster::clear() {
    specs.clear();
    count = 0;
    maxLx = maxLz = maxLy = 0;
    topHeight = 0;
    heights.clear();
}

int64_t CtrSpecMaster::memoryBytes() const {
    return static_cast<int64_t>(specs.size() * sizeof(CtrSpec)) +
           static_cast<int64_t>(heights.size()) * mtrackBytes2(0);
}

void registerPlainSpecResetHook(CtrSpecResetHook hook) {
    std::vector<CtrSpecResetHook>& hooks = resetHooks();
    if (std::find(hooks.begin(), hooks.end(), hook) == hooks.end()) hooks.push_back(hook);
}

void unregisterPlainSpecResetHook(CtrSpecResetHook hook) {
    std::vector<CtrSpecResetHook>& hooks = resetHooks();
    hooks.erase(std::remove(hooks.begin(), hooks.end(), hook), hooks.end());
}

void FrontCache::noteSpecKey(const char* family, bool held, int32_t jCtrSpec, uint32_t id) {
    if (!theCacheFamilies.enabled || held) return;
    theCacheFamilies.note(family, u"jCtrSpec=" + intText(jCtrSpec, false, 1) + u" j=" +
                                      intText64(static_cast<int64_t>(id), false, 1));
}

void FrontCache::noteSpecKey(const char* family, bool held, int32_t jCtrSpec, const JnList* list) {
    if (!theCacheFamilies.enabled || held) return;
    theCacheFamilies.note(family, u"jCtrSpec=" + intText(jCtrSpec, false, 1) + u" jc=" +
                                      gicKeyText(*JnList::ids(list)));
}
