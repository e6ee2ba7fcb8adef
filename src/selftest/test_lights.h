#pragma once
// Light lists the edition self-tests hand to a shipment.
#include <cstdint>

#include "shipment/ctr_lit.h"

// One section asking for the given pieces of article 0, its lights kept to
// the article list {0}. Article 0 must exist in theArtMaster.
CtrLit makeSingleArticleLights(int32_t quantity);
