/*
 * Decides which registered self-tests run and how they are named, by matching each test name and
 * the current category against the global theUnitTestFilter, first as an exact category key and
 * otherwise as a case-blind substring.
 */
#include "selftest/unit_test_filter.h"

#include <cctype>
#include <cstring>

#include "selftest/unit_test_runner.h"

std::string lowerAscii(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

std::string toAsciiNarrow(const WStr& text) {
    std::string out;
    out.reserve(text.size());
    for (char16_t unit : text) out.push_back(unit < 128 ? static_cast<char>(unit) : '?');
    return out;
}

bool unitTestNameContains(const char* text, const std::string& filter) {
    if (text == nullptr) return false;
    return lowerAscii(text).find(filter) != std::string::npos;
}

bool unitTestSelected(const char* name) {
    const std::string& filter = theUnitTestFilter;
    if (filter.empty()) return true;
    for (const char* key : kUnitTestCategoryKeys) {
        // The filter is compared as stored, not lowered, so only an exact lowercase key enters
        // here; the first equal key returns, so a key filter never reaches the substring search.
        if (filter != key) continue;
        if (theUnitTestCategory != nullptr && lowerAscii(theUnitTestCategory) == filter) return true;
        if (name == nullptr) return false;
        return lowerAscii(name).starts_with(filter);
    }
    return unitTestNameContains(name, filter) || unitTestNameContains(theUnitTestCategory, filter);
}

std::string unitTestDisplayName(const char* name) {
    const std::string bare = name != nullptr ? name : "";
    if (theUnitTestFilter.empty()) return bare;
    return std::string(theUnitTestCategory != nullptr ? theUnitTestCategory : "") + "/" + bare;
}
