/*
 * Builds a one-section light list that requests a quantity of article 0.
 */
#include "selftest/test_lights.h"

CtrLit makeSingleArticleLights(int32_t quantity) {
    CtrLit lit;
    lit.setRequests({JnMap{{0u, quantity}}});
    lit.syncArticles({0u});
    return lit;
}
