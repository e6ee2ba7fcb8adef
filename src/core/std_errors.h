#pragma once
// The runtime-library error texts that callers and stored logs depend on.
// Each thrower raises the exception type and the exact text of the usual
// library, so no message depends on the wording of the library in use.
#include <array>
#include <cstddef>
#include <vector>

[[noreturn]] void throwInvalidStoiArgument();     // std::invalid_argument "invalid stoi argument"
[[noreturn]] void throwStoiOutOfRange();          // std::out_of_range "stoi argument out of range"
[[noreturn]] void throwInvalidStringPosition();   // std::out_of_range "invalid string position"
[[noreturn]] void throwInvalidMapKey();           // std::out_of_range "invalid map<K, T> key"
[[noreturn]] void throwInvalidVectorSubscript();  // std::out_of_range "invalid vector subscript"
[[noreturn]] void throwInvalidArraySubscript();   // std::out_of_range "invalid array<T, N> subscript"
[[noreturn]] void throwHashMapMissingKey();       // std::out_of_range "phmap at(): lookup non-existent key"

// Checked element access with those texts.
template <class T, class A>
T& vectorAt(std::vector<T, A>& v, size_t i) {
    if (i >= v.size()) throwInvalidVectorSubscript();
    return v[i];
}
template <class T, class A>
const T& vectorAt(const std::vector<T, A>& v, size_t i) {
    if (i >= v.size()) throwInvalidVectorSubscript();
    return v[i];
}
template <class T, size_t N>
T& arrayAt(std::array<T, N>& a, size_t i) {
    if (i >= N) throwInvalidArraySubscript();
    return a[i];
}
template <class T, size_t N>
const T& arrayAt(const std::array<T, N>& a, size_t i) {
    if (i >= N) throwInvalidArraySubscript();
    return a[i];
}
// Ordered maps (std::map) and the hash maps (Abseil) in their own texts.
template <class Map, class Key>
auto& mapAt(Map& m, const Key& key) {
    auto it = m.find(key);
    if (it == m.end()) throwInvalidMapKey();
    return it->second;
}
template <class Map, class Key>
auto& hashMapAt(Map& m, const Key& key) {
    auto it = m.find(key);
    if (it == m.end()) throwHashMapMissingKey();
    return it->second;
}
