#pragma once
// The one way a self-test body reports a failed check: a std::runtime_error
// holding the check's English sentence.
#include <stdexcept>

inline void unitTestCheck(bool holds, const char* message) {
    if (!holds) throw std::runtime_error(message);
}
