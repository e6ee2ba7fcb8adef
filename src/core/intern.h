#pragma once
// Interning of integer sequences. Each table turns a sequence into the
// address of one canonical stored copy, so that equal sequences are the same
// pointer and memos hash and compare their keys by address. The canonical
// copies never change and stay at their address until the process ends.
// Interning is safe from several threads at once.
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/wstr.h"

// Canonical copies of byte, unsigned 32-bit and signed 32-bit sequences. An
// empty input gives the one shared empty sequence of its kind.
const std::vector<uint8_t>* gcc(const std::vector<uint8_t>& bytes);
const std::vector<uint32_t>* gic(const std::vector<uint32_t>& values);
const std::vector<int32_t>* gnc(const std::vector<int32_t>& values);
// The canonical empty id list (gic of no values) and empty count list (gnc
// of no values); constant, so any initialiser may read them.
extern const std::vector<uint32_t>* const kEmptyIds;
extern const std::vector<int32_t>* const kEmptyCounts;
// gic of the set's elements in ascending order.
const std::vector<uint32_t>* gicOfSet(const std::set<uint32_t>& values);

// Creation serial of a canonical sequence (one returned by gcc, gic or gnc):
// 0 for the shared empty sequence, then 1, 2, ... per kind in the order the
// sequences were first stored. It orders interned keys where a tie needs a
// repeatable order; addresses differ from run to run.
uint64_t internSerial(const std::vector<uint8_t>* canonical);
uint64_t internSerial(const std::vector<uint32_t>* canonical);
uint64_t internSerial(const std::vector<int32_t>* canonical);

// Census text of a sequence: the element count, then up to eight elements,
// each after one blank («2 3 -1»).
WStr gccKeyText(const std::vector<uint8_t>& bytes);
WStr gicKeyText(const std::vector<uint32_t>& values);
WStr gncKeyText(const std::vector<int32_t>& values);

struct CacheFamily {
    int32_t count = 0;          // new keys noted
    std::vector<WStr> samples;  // texts of the first kMaxSamples of them
};

// Diagnostic census of the new keys each named memo stores. Callers test
// `enabled` first and build a key text only when it is set.
struct CacheFamilies {
    static constexpr size_t kMaxSamples = 20;

    bool enabled = false;
    std::map<std::string, CacheFamily> families;

    void note(const char* family, const WStr& text);
};

extern CacheFamilies theCacheFamilies;
