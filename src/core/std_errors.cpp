/*
 * Each out-of-line, noreturn thrower builds one fixed standard exception with a constant message.
 * The checked accessors in the header and the parsers call them when given bad input.
 */
#include "core/std_errors.h"

#include <stdexcept>

void throwInvalidStoiArgument() { throw std::invalid_argument("invalid stoi argument"); }
void throwStoiOutOfRange() { throw std::out_of_range("stoi argument out of range"); }
void throwInvalidStringPosition() { throw std::out_of_range("invalid string position"); }
void throwInvalidMapKey() { throw std::out_of_range("invalid map<K, T> key"); }
void throwInvalidVectorSubscript() { throw std::out_of_range("invalid vector subscript"); }
void throwInvalidArraySubscript() { throw std::out_of_range("invalid array<T, N> subscript"); }
void throwHashMapMissingKey() { throw std::out_of_range("phmap at(): lookup non-existent key"); }
