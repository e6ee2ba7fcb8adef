#pragma once
// What G7 pack tests share: one call of the pack entry point as a string, and
// the process-wide state a solve leaves behind, put back when the scope ends.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "cli/g7/g7_pack.h"
#include "config/account_profile.h"
#include "config/settings.h"
#include "solver/recipes/box_type.h"
#include "solver/stacks/d_master.h"

// The answer text of one request (empty when none was given); code, when
// given, gets the entry point's return code.
inline std::string callG7Pack(const std::string& text, int32_t* code = nullptr) {
    char* answer = nullptr;
    const int32_t c = g7PackRequest(text.c_str(), &answer);
    if (code) *code = c;
    std::string out = answer ? answer : "";
    std::free(answer);
    return out;
}

// The request text with "time_limit_ms" set to limitMs, appended as the
// object's last member; the text must be one JSON object without that member.
inline std::string withG7TimeLimit(const std::string& request, int32_t limitMs) {
    const size_t end = request.find_last_of('}');
    return request.substr(0, end) + ",\"time_limit_ms\":" + std::to_string(limitMs) + request.substr(end);
}

class G7SolveStateRestore {
public:
    G7SolveStateRestore() = default;
    G7SolveStateRestore(const G7SolveStateRestore&) = delete;
    G7SolveStateRestore& operator=(const G7SolveStateRestore&) = delete;
    ~G7SolveStateRestore() {
        theTMaster.clear();
        theDMaster.reset();
        theSettings = settings_;
        theAccountProfile = profile_;
    }

private:
    Settings settings_ = theSettings;
    AccountProfile profile_ = theAccountProfile;
};
