#pragma once
// The receiver list a balance-source byte stands for, when the plan's
// remaining quantities limit what may be added to a load:
//   0  the given receiver unit keys; when none are given, the default list
//   1  the default list: the normal key (E bit 0) of every receiver of
//      theRcvMaster, by receiver index
//   2  the E key (E bit 1) of every receiver, by receiver index
//   3  every key of every receiver, ascending (normal and E key of each)
//   any other value: an empty list
// Reads theRcvMaster; main thread only.
#include <cstdint>
#include <vector>

#include "load/rcv_unit_key.h"

std::vector<RcvUnitKey> receiverListForSource(const std::vector<RcvUnitKey>& given, uint8_t source);
