#include "edit/layer_edits.h"

#include <stdexcept>

void CtrLoad::doBaEdit(const BaEdit&) { throw std::logic_error("not built yet"); }
int32_t CtrLoad::splitEqOnlyBlock(uint32_t, int16_t, int16_t, int16_t) { throw std::logic_error("not built yet"); }
EqMemberWord decodeEqMemberWord(uint32_t) { throw std::logic_error("not built yet"); }
