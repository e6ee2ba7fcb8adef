// Block edits of a container load: CtrLoad::doCtrLoadEdit.
#include <stdexcept>

#include "edit/edit_records.h"
#include "load/ctr_load.h"

void CtrLoad::doCtrLoadEdit(const CtrLoadEdit& /*edit*/) { throw std::logic_error("not built yet"); }
