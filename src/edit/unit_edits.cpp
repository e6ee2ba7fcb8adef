#include "edit/unit_edits.h"

#include <stdexcept>

EditOutcome CtrLoad::doUaEdit(const UaEdit&, uint32_t, uint8_t) { throw std::logic_error("not built yet"); }
WStr CtrLoad::uaEditTextEn(const UaEdit&) const { throw std::logic_error("not built yet"); }
WStr CtrLoad::uaEditTextZh(const UaEdit&) const { throw std::logic_error("not built yet"); }
