/*
 * Every call of fillRemainingOrderPallets throws std::logic_error.
 */
#include <stdexcept>

#include "shipment/shipment.h"

void Shipment::fillRemainingOrderPallets() { throw std::logic_error("not built yet"); }
