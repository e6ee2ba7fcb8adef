#include "config/account_profile.h"

#include <filesystem>
#include <system_error>

#include "core/ui_language.h"
#include "platform/case_insensitive_path.h"
#include "platform/path_text.h"

AccountProfile theAccountProfile;

namespace {
// Start-up: the ground's bilingual messages follow the profile's language.
[[maybe_unused]] const bool kGroundFollowsTheUiLanguage = [] {
    theChineseUiFlag = &theAccountProfile.chineseUi;
    return true;
}();
}  // namespace

WStr theDataRootOverride;

void setDataRootOverride(const WStr& root) { theDataRootOverride = root; }
void clearDataRootOverride() { theDataRootOverride.clear(); }

namespace {

struct AccountCode {
    const char16_t* code;
    int32_t id;
};

// "dorvek" has no code: account 22 is reached only by its id. "cual" maps to
// id 6, which has no account row. The "_en" codes keep the UI language.
constexpr AccountCode kAccountCodes[] = {
    {u"quav", 7},      {u"forp", 8},          {u"benk", 9},  {u"wadu", 10}, {u"gort", 11},     {u"pelv", 12},
    {u"nirk", 13},     {u"vamo0", 0},         {u"h7", 1},    {u"h7_en", 1}, {u"g7", 2},        {u"g7_en", 2},
    {u"j7", 3},        {u"j70", 3},           {u"teql", 4},  {u"rindo", 5}, {u"trial_kwp", 1}, {u"trial_kwp_en", 1},
    {u"trial_bzr", 2}, {u"trial_bzr_en", 2},  {u"cual", 6},  {u"hoba", 14}, {u"lemo", 15},     {u"dape", 16},
    {u"sorf", 17},     {u"tolvermassin", 18}, {u"gwem", 19}, {u"rupa", 20}, {u"vost", 21},
};

WStr foldAsciiLower(const WStr& text) {
    WStr out = text;
    for (char16_t& c : out) {
        if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
    }
    return out;
}

}  // namespace

bool accountIdFromCode(const WStr& code, int32_t& id) {
    const WStr folded = foldAsciiLower(code);
    for (const AccountCode& entry : kAccountCodes) {
        if (folded == entry.code) {
            id = entry.id;
            return true;
        }
    }
    return false;
}

int32_t toAccountKey(const WStr& code) {
    int32_t id = 1;
    return accountIdFromCode(code, id) ? id : 1;
}

EditionFamily editionOfAccount(int32_t id) {
    switch (id) {
        case 1:
        case 5:
            return H7;
        case 2:
        case 22:
            return G7;
        case 3:
        case 4:
            return J7;
        default:
            return UnitLoad;
    }
}

int32_t defaultAccountOfEdition(EditionFamily family) {
    switch (family) {
        case UnitLoad:
            return 0;
        case G7:
            return 2;
        case J7:
            return 3;
        default:
            return 1;
    }
}

bool pathExists(const WStr& path) {
    if (path.empty()) return false;
    std::error_code ec;
    const std::filesystem::file_status st = std::filesystem::symlink_status(pathFromText(path), ec);
    return st.type() != std::filesystem::file_type::not_found && st.type() != std::filesystem::file_type::none;
}

WStr findDataDir(const AccountProfile& profile) {
    const WStr tail = profile.code + u"/";
    if (!theDataRootOverride.empty()) {
        WStr root = theDataRootOverride;
        if (root.back() != u'\\' && root.back() != u'/') root += u'/';
        // Not required to exist; a folder whose name differs only in letter
        // case stands for it, so that every file of the account is looked
        // for in the same place.
        return resolvePathCaseInsensitive(root + tail);
    }
    for (const WStr prefix : {u"data/", u"../data/", u"../../data/", u"../../../data/"}) {
        const WStr candidate = prefix + tail;
        if (pathExists(candidate)) return candidate;
        const WStr resolved = resolvePathCaseInsensitive(candidate);
        if (resolved != candidate) return resolved;
    }
    return u"data/" + tail;
}
