#pragma once
// The sentence a failing check throws: what() of the std::runtime_error that
// the body throws, or "" when it returns. Other exceptions pass through.
#include <functional>
#include <stdexcept>
#include <string>

inline std::string runtimeErrorText(const std::function<void()>& body) {
    try {
        body();
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return "";
}

// The same for any standard exception, the JSON library's errors among them.
inline std::string exceptionText(const std::function<void()>& body) {
    try {
        body();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "";
}
