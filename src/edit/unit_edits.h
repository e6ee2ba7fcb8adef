#pragma once
// Unit edits of a container load: one unit's article, piece count, order
// binding or section changed with an outcome (CtrLoad::doUaEdit) and the two
// change texts (CtrLoad::uaEditTextEn, uaEditTextZh). The request record is
// edit/edit_records.h's UaEdit.
//
// Outcome reasons (exact):
//   no_op   "UaEdit had no effective change"
//           "selected article already matches target"
//           "selected quantity already matches target"
//           "selected order binding already matches target"
//           "selected section already matches target"
//   blocked "selected layer is not editable"
//           "selected layer is not single-ua"
//           "supporting Eq-member base replace only allows same je"
//           "replacement would create invalid Eq layout"
//           "selected article is not in the article master"
//           "selected article is not offered here"
//           "selected quantity has no unit variant"
// A blocked edit writes "UaEdit blocked: " and the reason to the debug log
// and changes nothing.
#include "edit/edit_records.h"
#include "load/ctr_load.h"
