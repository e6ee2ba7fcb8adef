#include "shipfiles/g7_j7_open.h"

#include <stdexcept>

#include "shipment/shipment.h"

std::vector<WStr> g7DataSheetNames() { throw std::logic_error("not built yet"); }
std::vector<WStr> palletDataSheetNames() { throw std::logic_error("not built yet"); }
bool isG7File(const WStr&) { throw std::logic_error("not built yet"); }
bool isPalletFile(const WStr&) { throw std::logic_error("not built yet"); }
bool Shipment::openG7File(const WStr&) { throw std::logic_error("not built yet"); }
bool Shipment::openPalletFile(const WStr&) { throw std::logic_error("not built yet"); }
