#include "runs/run_order.h"

#include <stdexcept>

bool cacheDiagOn(const char* value) { return value != nullptr && value[0] != '\0' && value[0] != '0'; }

int64_t wholeMs(int64_t nanoseconds) { return nanoseconds / 1000000; }

WStr settingPathOf(const WStr& dataRoot) {
    if (dataRoot.empty()) return u"setting.json";
    const char16_t last = dataRoot.back();
    if (last == u'/' || last == u'\\') return dataRoot + u"setting.json";
    return dataRoot + u"/setting.json";
}

OrderFileRun& zOrderFile(OrderFileRun&, int32_t, const WStr&, const WStr&, int32_t) {
    throw std::logic_error("not built yet");
}

void runDefaultOrder(int32_t, const WStr&, const WStr&) { throw std::logic_error("not built yet"); }

void useOutputFolder(const WStr&) { throw std::logic_error("not built yet"); }

void CacheTrack(const WStr&) { throw std::logic_error("not built yet"); }

WStr zOrderFileTimingLine(const OrderFileRun&) { throw std::logic_error("not built yet"); }

void runDebugOrder() { throw std::logic_error("not built yet"); }
