#pragma once
// Selection and add choices of a load: the selection operations on blocks
// and layers (each ends by refreshing the choices) and the choices
// themselves: which articles may replace the selected layer, be inserted
// above or below it or on a top slot of the selected block, or be put at the
// selected placement point, and with which unit variant. The CtrLoad members
// are declared with the load (load/ctr_load.h, "Selection and add
// choices"); the free helper below.
//
// Budgets: the weight a block may still take is the container's weight
// limit less the rest of the load (CtrLoad::weightWithoutBlock); the height
// is the side zone's limit where the block stands (CtrSpec::sideValueAt)
// less the block's base height. The article scope (CtrLoad::articleScope)
// limits every choice. Main thread only.
#include <cstdint>
#include <vector>

#include "edit/art_choices.h"
#include "load/ctr_load.h"

// The choices whose article the scope list holds, matched in one forward
// pass: choices ascending, a position in the list that starts at its first
// element, skips elements smaller than the article, and takes the article
// when it meets it (stepping past it); matching stops when the list is used
// up. A scope list that is not ascending therefore keeps only what this pass
// meets (recorded choices are replayed with this pass).
ArtChoices filterChoicesToScope(const std::map<uint32_t, uint8_t>& choices, const std::vector<uint32_t>& scope);
