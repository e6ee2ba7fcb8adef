#pragma once
// Tests of the masters start and end with every master empty (the global
// reset), under an account of their choosing; the account profile and the
// unit column slots are put back afterwards.
#include <gtest/gtest.h>

#include "config/account_profile.h"
#include "masters/pallet_columns.h"
#include "solver/skeleton/global_resets.h"

class MastersTest : public testing::Test {
protected:
    MastersTest() : savedProfile_(theAccountProfile), savedSlots_(thePalletColumns) {
        resetAllMasters();
        useAccount(u"vamo0");
    }
    ~MastersTest() override {
        resetAllMasters();
        theAccountProfile = savedProfile_;
        thePalletColumns = savedSlots_;
    }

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
