/*
 * Expands a balance-source byte into receiver unit keys for every receiver of theRcvMaster. Each
 * receiver has a normal key and an E key.
 */
#include "solver/blocks/receiver_lists.h"

#include "load/rcv_master.h"

namespace {

std::vector<RcvUnitKey> keysOfEveryReceiver(bool normal, bool e) {
    std::vector<RcvUnitKey> out;
    for (int32_t i = 0; i < theRcvMaster.size(); ++i) {
        // A key is the receiver index times 2, plus 1 for the E key. For example, receiver 3 gives
        // 6 and 7.
        const RcvUnitKey base = static_cast<RcvUnitKey>(i) * 2;
        if (normal) out.push_back(base);
        if (e) out.push_back(base + 1);
    }
    return out;
}

}  // namespace

std::vector<RcvUnitKey> receiverListForSource(const std::vector<RcvUnitKey>& given, uint8_t source) {
    switch (source) {
        case 0:
            return given.empty() ? keysOfEveryReceiver(true, false) : given;
        case 1:
            return keysOfEveryReceiver(true, false);
        case 2:
            return keysOfEveryReceiver(false, true);
        case 3:
            return keysOfEveryReceiver(true, true);
        default:
            return {};
    }
}
