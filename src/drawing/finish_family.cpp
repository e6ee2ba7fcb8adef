/*
 * Maps an article's descriptive text to a finish family by a case-insensitive substring search
 * over an ordered table of fragments.
 */
#include "drawing/finish_family.h"

#include <utility>
#include <vector>

uint32_t finishFamilyOf(const WStr& text) {
    // Row order decides overlaps. "white stained oak" meets row 10 before "oak" (9) or "white"
    // (0). Example: "Dk Grey Oak" folds to "dk grey oak", and row 9 "oak" is tried before row 3
    // "dk grey", giving 9.
    static const std::vector<std::pair<uint32_t, std::vector<WStr>>> kRows = {
        {10, {u"wso eff", u"wh stnd/oak", u"wh st oak", u"white stained oak", u"white stnd oak", u"w stained oak"}},
        {6, {u"bsa eff", u"black-stained ash", u"black stained ash"}},
        {5, {u"black-br", u"black/brown"}},
        {8, {u"walnut"}},
        {11, {u"birch"}},
        {9, {u"oak"}},
        {13, {u"grey-turq", u"grey/turq", u"grey turq"}},
        {3, {u"dark grey", u"dk grey"}},
        {1, {u"light grey", u"lt grey"}},
        {2, {u"grey", u"gray"}},
        {12, {u"beige"}},
        {4, {u"black"}},
        {7, {u"brown", u"dbrn"}},
        // "nordvik" is the customer's white bed-frame line.
        {0, {u"white", u"whi/", u"wht", u"mirror", u"frosted", u"frost", u"nordvik"}},
        {14, {u"yellow"}},
    };
    WStr folded = text;
    for (char16_t& c : folded)
        if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
    for (const auto& [family, fragments] : kRows)
        for (const WStr& f : fragments)
            if (folded.find(f) != WStr::npos) return family;
    return kFinishFamilyOthers;
}
