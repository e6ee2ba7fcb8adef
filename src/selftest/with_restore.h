#pragma once
// A self-test step with its clean-up: the clean-up runs after the body
// whether the body returns or throws; a thrown exception passes on unchanged.
#include <functional>

inline void withRestore(const std::function<void()>& body, const std::function<void()>& restore) {
    try {
        body();
    } catch (...) {
        restore();
        throw;
    }
    restore();
}
