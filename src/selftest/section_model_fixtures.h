#pragma once
// Fixtures shared by the section-model self-tests: the articles of the
// block-model world's shapes, receiver keys by name, dated order sheets,
// light options of given requests and scope, the light cook's one-add route
// and the next apply that must report exactly its own dropped pallet.
//
// Every function expects makeBModelTestWorld first. Failures throw
// std::runtime_error with the sentence quoted below. Main thread only.
#include <cstdint>
#include <string>
#include <vector>

#include "core/id_count.h"
#include "load/ctr_load.h"
#include "load/rcv_unit_key.h"
#include "orders/order_sheet.h"
#include "selftest/test_worlds.h"
#include "shipment/ctr_lit.h"

struct Shipment;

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

// A block of one unit (jue, article n, stored stop 1, unbound, no stamp) at
// (3000, 0, 0) under a fresh id, the load refreshed, then the shipment
// applies one section asking two whole units of q (kept to q and n) with
// the history and retry flags set. The warnings taken must be exactly
// {kind 0, n, one unit of n}, else the sentence; a second take must be
// empty, else "P1b R3 warning lifecycle: the next apply's warning must
// remain consume-once".
void expectNextApplyOwnWarning(Shipment& shipment, uint32_t jue, int32_t n, int32_t q, const std::string& sentence);
