/*
 * Resets the E-to-B memo, then the E-to-BB memo, then the K7 statistics.
 */
#include "orders/plan_runs.h"

#include "solver/blocks/etob_memo.h"
#include "solver/blocks/etobb_memo.h"
#include "solver/k7dpp/k7_latch.h"

void resetShipmentCaches() {
    theEtoBMemo.reset();
    theEtoBBMemo.reset();
    K7ResetStats();
}
