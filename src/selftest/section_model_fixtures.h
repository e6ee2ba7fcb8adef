#pragma once
// Fixtures shared by the section-model self-tests: the articles of the
// block-model world's shapes, receiver keys by name, dated order sheets,
// light options of given requests and scope, and the light cook's one-add
// route.
//
// Every function expects makeBModelTestWorld first. Failures throw
// std::runtime_error with the sentence quoted below. Main thread only.
#include <cstdint>
#include <vector>

#include "core/id_count.h"
#include "load/ctr_load.h"
#include "load/rcv_unit_key.h"
#include "orders/order_sheet.h"
#include "selftest/test_worlds.h"
#include "shipment/ctr_lit.h"

// The articles of the shapes UTBASE, UTTOP, UTTOPSPLIT, UTTOPSPLITASYM,
// UTTINY and UTTINYALT (BTopologyFixture::jaByJe of each shape's je).
struct SectionModelArts {
    int32_t base, top, split, asym, tiny, alt;
    explicit SectionModelArts(const BTopologyFixture& f);
};

// The pieces of one whole unit of the article.
int32_t artPieces(int32_t ja);
// The receiver unit key of the name (added to the receivers master when new).
RcvUnitKey rcvKey(const char16_t* name, bool qE = false);

// One row of a dated test sheet: receiver, article, pieces, planned day.
struct DatedRowSpec {
    RcvUnitKey k;
    int32_t ja;
    int32_t pieces;
    int32_t day;
};
// The sheet becomes the rows (makeDatedTestOrderRow, row n sheet row n + 1)
// in that order, refreshed.
void fillDatedSheet(OrderSheet& sheet, const std::vector<DatedRowSpec>& rows);

// Fresh light options (one default section) with the requests, one map of
// ja -> pieces per section, kept to the scope's articles.
CtrLit testLightOptions(const std::vector<JnMap>& requests, const std::vector<int32_t>& scope);

// The light cook's one-add route: the container's usable length 0 (so no
// solve can start), the load refreshed, then a cook of one section asking
// one whole unit each of BASE and TOP, kept to BASE, TOP and ALT.
bool cookOneAdd(CtrLoad& load, const SectionModelArts& a);
