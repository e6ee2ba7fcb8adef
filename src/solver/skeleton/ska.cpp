#include "solver/skeleton/ska.h"

#include <utility>

#include "core/debug_log.h"
#include "core/jn_list.h"
#include "masters/art_quantities.h"

namespace {

// A skeleton without list reads as the empty list in the log.
WStr listText(const JnList* list) { return JnList::text(list != nullptr ? list : JnList::empty()); }

}  // namespace

Ska::Ska(Ske&& skeleton, const JnVec& requests) {
    const JnList* reqJ = JnList::fromVec(jaToJeVec(requests));
    if (!JnList::equals(reqJ, skeleton.list))
        debugLog(u"Ska::Ska Ske enc mismatch, req=" + listText(reqJ) + u", ske=" + listText(skeleton.list));
    ske = std::move(skeleton);
    skeleton.placements.clear();
    blocks = baMapFromHeaders(ske.placements);
    JnVec pieces = jaPiecesVec(requests);
    fill(pieces, blocks);
}
