// The request and light operations of a container load's light options
// (shipment/ctr_lit.h): setting requests, lighting articles by the section
// options, following the load's article scope and the article master.
#include <algorithm>
#include <utility>

#include "core/std_errors.h"
#include "masters/art_master.h"
#include "shipment/ctr_lit.h"

namespace {

// Lights below 0 are off; relightAll treats any light of 0 or more as on and resets it to
// unjudged.
constexpr int8_t kLightOff = -1;
constexpr int8_t kLightUnjudged = 4;

const WStr& currentName(uint32_t ja) { return vectorAt(theArtMaster.arts, ja).name; }

// An option beyond the end of the list counts as unset.
bool optionSet(const std::vector<uint8_t>& options, size_t i) { return i < options.size() && options[i] != 0; }

}  // namespace

// ---- CtrLitSection -------------------------------------------------------------------

void CtrLitSection::setRequests(const JnMap& map) {
    requests = map;
    // New articles get an off light and their current name; lights already present are kept,
    // including those of articles no longer requested.
    for (const auto& [ja, pieces] : requests) addLight(ja);
}

void CtrLitSection::addLight(uint32_t ja) {
    if (lights.contains(ja)) return;
    const WStr& name = currentName(ja);
    lights[ja] = kLightOff;
    names[ja] = name;
}

void CtrLitSection::relight(const std::vector<uint8_t>& newOptions) {
    options = newOptions;
    for (auto& [ja, light] : lights) {
        // Requested articles follow option 0, the others option 1; an unset option turns the light
        // off, an off light under a set option becomes unjudged, and any other value stays.
        if (!optionSet(options, requests.contains(ja) ? 0 : 1))
            light = kLightOff;
        else if (light == kLightOff)
            light = kLightUnjudged;
    }
}

void CtrLitSection::syncArticles(const std::vector<uint32_t>& scope) {
    for (uint32_t ja : scope) addLight(ja);
    // A sorted copy lets each lookup use binary search; duplicates in the scope do no harm.
    std::vector<uint32_t> sorted = scope;
    std::sort(sorted.begin(), sorted.end());
    const auto inScope = [&sorted](uint32_t ja) { return std::binary_search(sorted.begin(), sorted.end(), ja); };
    std::erase_if(lights, [&](const auto& entry) { return !inScope(entry.first); });
    std::erase_if(requests, [&](const auto& entry) { return !inScope(entry.first); });
}

WStr& CtrLitSection::nameAt(uint32_t ja) { return names[ja]; }

// Entries are keyed by article index, so they are re-resolved by the names captured before
// clearing; names not found or out of range are dropped, and two old articles sharing a name add
// their requests, while the later one's light wins.
void CtrLitSection::reja(int32_t tab) {
    std::vector<std::pair<WStr, int32_t>> keptRequests;
    for (const auto& [ja, pieces] : requests) keptRequests.emplace_back(nameAt(ja), pieces);
    std::vector<std::pair<WStr, int8_t>> keptLights;
    for (const auto& [ja, light] : lights) keptLights.emplace_back(nameAt(ja), light);
    const auto resolve = [tab](const WStr& name) -> int32_t {
        const int32_t ja = tab != 0 ? theArtMaster.findByNameInTab(name, tab) : theArtMaster.findByName(name);
        return ja < 0 || ja >= theArtMaster.nArt ? -1 : ja;
    };
    requests.clear();
    for (const auto& [name, pieces] : keptRequests) {
        const int32_t ja = resolve(name);
        if (ja != -1) requests[static_cast<uint32_t>(ja)] += pieces;
    }
    lights.clear();
    for (const auto& [name, light] : keptLights) {
        const int32_t ja = resolve(name);
        if (ja != -1) lights[static_cast<uint32_t>(ja)] = light;
    }
    names.clear();
    // Names are rebuilt for lit articles only, taken from the master as it now stands.
    for (const auto& [ja, light] : lights) names[ja] = currentName(ja);
}

// ---- CtrLit ----------------------------------------------------------------------------

void CtrLit::reset() {
    // A reset leaves exactly one empty section.
    sections.assign(1, CtrLitSection());
    qOk = true;
}

void CtrLit::insertSection(int32_t i) {
    // i may equal the count, which appends.
    if (i < 0 || i > sectionCount()) throwInvalidVectorSubscript();
    sections.insert(sections.begin() + i, CtrLitSection());
}

void CtrLit::eraseSection(int32_t i) {
    if (i < 0 || i >= sectionCount()) throwInvalidVectorSubscript();
    sections.erase(sections.begin() + i);
}

void CtrLit::setRequests(const std::vector<JnMap>& maps) {
    // Sections beyond the count of maps are dropped, and new ones start empty.
    sections.resize(maps.size());
    for (size_t i = 0; i < maps.size(); ++i) sections[i].setRequests(maps[i]);
}

std::vector<JnMap> CtrLit::requestsBySection() const {
    std::vector<JnMap> out;
    out.reserve(sections.size());
    for (const CtrLitSection& section : sections) {
        JnMap units;
        // Integer division: 25 pieces at 12 per unit give 2 units.
        for (const auto& [ja, pieces] : section.requests) units[ja] = pieces / ctrLitPiecesPerUnit(ja);
        out.push_back(std::move(units));
    }
    return out;
}

void CtrLit::relightAll() {
    for (CtrLitSection& section : sections) {
        // Each section's own options are applied again, then every light still on is reset to
        // unjudged.
        section.relight(std::vector<uint8_t>(section.options));
        for (auto& [ja, light] : section.lights)
            if (light >= 0) light = kLightUnjudged;
    }
}

void CtrLit::syncArticles(const std::vector<uint32_t>& scope) {
    for (CtrLitSection& section : sections) {
        section.syncArticles(scope);
        // Relighting after the sync lets newly added, off lights follow the section's options.
        section.relight(std::vector<uint8_t>(section.options));
    }
}
