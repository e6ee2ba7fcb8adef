#include <stdexcept>

#include "shipment/shipment.h"

void Shipment::compute(const WStr&) { throw std::logic_error("not built yet"); }
void Shipment::compute(const ExlRef&) { throw std::logic_error("not built yet"); }
void Shipment::CsmMake(const WStr&) { throw std::logic_error("not built yet"); }
void Shipment::CsmMake(const ExlRef&) { throw std::logic_error("not built yet"); }
