#pragma once
// Tests of the masters start and end with every master empty (the global
// reset), under an account of their choosing; the account profile and the
// unit column slots are put back afterwards.
#include <gtest/gtest.h>

#include "config/account_profile.h"
#include "masters/pallet_columns.h"
#include "solver/skeleton/global_resets.h"

// For fixtures that derive from another test class.
class MastersScope {
public:
    MastersScope() : savedProfile_(theAccountProfile), savedSlots_(thePalletColumns) {
        resetAllMasters();
        useAccount(u"vamo0");
    }
    ~MastersScope() {
        resetAllMasters();
        theAccountProfile = savedProfile_;
        thePalletColumns = savedSlots_;
    }
    MastersScope(const MastersScope&) = delete;
    MastersScope& operator=(const MastersScope&) = delete;

    static void useAccount(const WStr& code) {
        int32_t id = 0;
        ASSERT_TRUE(accountIdFromCode(code, id));
        // setUp adds the account's flags to those already set: start afresh.
        theAccountProfile = AccountProfile();
        theAccountProfile.setUp(id, false);
    }

private:
    AccountProfile savedProfile_;
    PalletColumnSlots savedSlots_;
};

class MastersTest : public testing::Test {
protected:
    static void useAccount(const WStr& code) { MastersScope::useAccount(code); }

private:
    MastersScope scope_;
};
