// splitByPattern, the one place that compiles a regular expression. Its own
// file because GCC 12, under AddressSanitizer's use-after-scope checks,
// reports the standard regex compiler's moved-from states as possibly
// uninitialised; CMakeLists.txt builds this file without those checks in the
// sanitized build.
#include "core/text.h"

#include <regex>
#include <string>
#include <vector>

std::vector<WStr> splitByPattern(const WStr& text, const WStr& pattern) {
    const std::wstring wide = wstrToWide(text);
    const std::wregex re(wstrToWide(pattern), std::regex_constants::ECMAScript);
    std::vector<WStr> out;
    for (std::wsregex_token_iterator it(wide.begin(), wide.end(), re, -1), end; it != end; ++it)
        out.push_back(wideToWStr(it->str()));
    return out;
}
