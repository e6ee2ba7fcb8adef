/*
 * Builds the check texts by walking a base stack's element tree depth first. epCheckTexts adds the
 * stack's own top checks, then descends into each Ep or Eq element under a longer prefix.
 * eqCheckTexts numbers each member and passes its element to jjeCheckTexts, which picks one of the
 * other two by kind. Every text is appended to the one caller-owned vector in the order it is
 * reached.
 */
#include "solver/skeleton/stack_check_texts.h"

#include "core/text.h"
#include "solver/stacks/ep_memo.h"
#include "solver/stacks/eq_memo.h"

namespace {

// Turns the zero-based index into a number from 1, so i = 1 gives prefix, word, then "2".
WStr numbered(const WStr& prefix, const char16_t* word, size_t i) {
    return prefix + word + intText(static_cast<int32_t>(i + 1), false, 1);
}

}  // namespace

void epCheckTexts(const std::vector<Jje>& elements, const WStr& prefix, std::vector<WStr>& texts) {
    for (const WStr& t : topChecks(elements)) texts.push_back(prefix + t);
    for (size_t i = 0; i < elements.size(); ++i) {
        const Jje e = elements[i];
        const uint32_t kind = jjeKind(e);
        if (kind == kJjeEp)
            epCheckTexts(theEpMemo.at(jjeIndex(e)).elements, numbered(prefix, u" 叠", i), texts);
        else if (kind == kJjeEq)
            eqCheckTexts(theEqMemo.at(jjeIndex(e)).members, numbered(prefix, u" 叠", i), texts);
    }
}

void eqCheckTexts(const std::vector<EqMember>& members, const WStr& prefix, std::vector<WStr>& texts) {
    for (size_t i = 0; i < members.size(); ++i) jjeCheckTexts(members[i].jje, numbered(prefix, u" 层", i), texts);
}

void jjeCheckTexts(Jje jje, const WStr& prefix, std::vector<WStr>& texts) {
    const uint32_t kind = jjeKind(jje);
    if (kind == kJjeEp)
        epCheckTexts(theEpMemo.at(jjeIndex(jje)).elements, prefix, texts);
    else if (kind == kJjeEq)
        eqCheckTexts(theEqMemo.at(jjeIndex(jje)).members, prefix, texts);
}
