// The unit a replayed BaEdit adds to a stack or a replayed CtrLoadEdit
// creates a block of: read back from the record's JSON and checked against
// the article and unit-entry masters as they stand now.
#include <stdexcept>

#include "load/ctr_load.h"
#include "masters/art_master.h"
#include "masters/e_master.h"
#include "replay/engine/engine.h"
#include "session/replay_record_keys.h"
#include "solver/stacks/ue_master.h"

namespace {

// Each refusal throws std::runtime_error with the given message, so a record that does not fit the
// masters stops the replay step as an exception, not as a returned error value.
[[noreturn]] void refuse(const char* message) { throw std::runtime_error(message); }

// "unsigned 32-bit, taken as signed": -1 written as 4294967295 reads as -1.
int32_t memberAsSigned(const nlohmann::json& object, const char* key) {
    return static_cast<int32_t>(editNumberU32(object.at(key)));
}

// The article's unit entry, none for an article without one.
const E* artE(const Art& art) {
    // The index is checked against the unit-entry master before gArtE is reached. A negative je,
    // or one at or past the end of es, yields null instead of an out-of-range lookup.
    if (art.je < 0 || static_cast<size_t>(art.je) >= theEMaster.es.size()) return nullptr;
    return &gArtE(art);
}

}  // namespace

// Finds the unit-entry index for the article ja and count ncp. An explicit jue in the JSON is
// checked against the article and the count. Without one, the index is taken from the article's
// current variant table for ncp. Either way the answer is above 0 and below theUeMaster.size();
// every mismatch throws.
uint32_t uaToInsertJue(const nlohmann::json& uaValue, int32_t ja, int32_t ncp) {
    const Art& art = theArtMaster.at(ja);
    if (uaValue.contains(anchor_key::kJue)) {
        const int32_t jue = memberAsSigned(uaValue, anchor_key::kJue);
        // Index 0 is refused along with out-of-range ones, so an explicit jue of 0 never reaches
        // the master lookup.
        if (jue <= 0 || static_cast<uint32_t>(jue) >= theUeMaster.size()) refuse("BaEdit uaToInsert invalid jue");
        const UeKey key = theUeMaster.at(static_cast<uint32_t>(jue)).key;
        if (art.je < 0 || ueKeyJe(key) != static_cast<uint32_t>(art.je)) refuse("BaEdit uaToInsert jue does not match ja");
        // A scratch unit built from jue with this ja supplies ncp() for the comparison. The
        // recorded count must equal what that unit entry gives for this article.
        Ua unit(static_cast<uint32_t>(jue));
        unit.ja = ja;
        if (unit.ncp() != ncp) refuse("BaEdit uaToInsert jue does not match ncp");
        return static_cast<uint32_t>(jue);
    }
    const E* e = artE(art);
    // With no unit entry, step stays 0, and the next line refuses before e is used. The
    // left-to-right evaluation of || keeps e->jueByVariant from being read through a null e.
    const uint8_t step = e ? art.variantStepFor(ncp) : 0;
    if (step == 0 || step >= e->jueByVariant.size()) refuse("BaEdit uaToInsert ncp does not map to current split rule");
    const int32_t jue = e->jueByVariant[step];
    if (jue <= 0 || static_cast<uint32_t>(jue) >= theUeMaster.size()) refuse("BaEdit uaToInsert ncp maps to invalid jue");
    const UeKey key = theUeMaster.at(static_cast<uint32_t>(jue)).key;
    // The master entry's key must point back to this article's je and to the same variant step. A
    // variant table naming another article's entry is therefore refused.
    if (ueKeyJe(key) != static_cast<uint32_t>(art.je) || ueKeyVariant(key) != step)
        refuse("BaEdit uaToInsert ncp maps to inconsistent jue");
    return static_cast<uint32_t>(jue);
}

UaToInsert readUaToInsert(const CtrLoad& load, const nlohmann::json& record, const nlohmann::json& uaValue) {
    if (!uaValue.is_object()) refuse("BaEdit invalid uaToInsert");
    if (!uaValue.contains(anchor_key::kJa)) refuse("BaEdit uaToInsert missing ja");
    const int32_t ja = memberAsSigned(uaValue, anchor_key::kJa);
    if (ja < 0 || static_cast<size_t>(ja) >= theArtMaster.arts.size()) refuse("BaEdit uaToInsert invalid ja");

    // The unit's own ncp wins; otherwise the record's summary count is used. For example, no ncp
    // member and a summary count of 12 gives ncp 12. With neither, ncp stays 0 and is refused
    // below.
    int32_t ncp = 0;
    if (uaValue.contains(anchor_key::kNcp)) {
        ncp = memberAsSigned(uaValue, anchor_key::kNcp);
    } else if (const std::optional<int16_t> count = summaryUnitCount(record)) {
        ncp = *count;
    }
    if (ncp <= 0) refuse("BaEdit uaToInsert missing ncp");

    UaToInsert result;
    result.ua = Ua(uaToInsertJue(uaValue, ja, ncp));
    result.ua.qComplete = 1;
    result.ua.ja = ja;

    if (uaValue.contains(anchor_key::kISection)) {
        const int32_t section = memberAsSigned(uaValue, anchor_key::kISection);
        if (section < 0) refuse("BaEdit uaToInsert invalid iSection");
        result.ua.iSection = section;
    }
    if (uaValue.contains(anchor_key::kJo)) {
        const int32_t jo = memberAsSigned(uaValue, anchor_key::kJo);
        if (jo < 0) refuse("BaEdit uaToInsert invalid jo");
        // A jo is only accepted here when the load has an order sheet. The order row itself is
        // bound later, by bindUaToInsert.
        if (!load.orderSheet()) refuse("BaEdit uaToInsert jo requires orderSheet");
        result.jo = jo;
    }
    return result;
}

void bindUaToInsert(const CtrLoad& load, UaToInsert& unit) {
    // A unit read without jo needs no order sheet and is returned untouched.
    if (!unit.jo) return;
    const std::optional<OrderSheet*> sheet = load.orderSheet();
    if (!sheet) refuse("BaEdit uaToInsert jo requires orderSheet");
    unit.ua.bindOrderRow(*sheet, *unit.jo);
}
