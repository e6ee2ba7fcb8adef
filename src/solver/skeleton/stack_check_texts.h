#pragma once
// The check texts of a block's base stack: the top checks of every stack
// element inside it (over-weight and over-size above an element), each
// prefixed with the element's path so that the user can find it: " 叠" and
// the element's number (from 1) inside an Ep stack, " 层" and the member's
// number inside an Eq layer. The base stack's own texts have no prefix, so a
// text of the first member of an Eq that is the stack's second element
// starts " 叠2 层1".
#include <vector>

#include "core/wstr.h"
#include "solver/stacks/eq_memo.h"
#include "solver/stacks/stack_element.h"

// The stack's own top checks, then those of its Ep and Eq elements.
void epCheckTexts(const std::vector<Jje>& elements, const WStr& prefix, std::vector<WStr>& texts);
// Each member's element under " 层" and its number.
void eqCheckTexts(const std::vector<EqMember>& members, const WStr& prefix, std::vector<WStr>& texts);
// An Ep or Eq element goes on down; Ue and E8 elements add nothing.
void jjeCheckTexts(Jje jje, const WStr& prefix, std::vector<WStr>& texts);
