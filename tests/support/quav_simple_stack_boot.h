#pragma once
// Tests in the quav account (7) booted from the simple-stack fixture's data,
// each from a fresh profile and settings.
#include <gtest/gtest.h>

#include <string>

#include "config/account_profile.h"
#include "config/settings.h"
#include "core/text.h"
#include "masterdata/boot.h"
#include "support/boot_scope.h"
#include "support/source_dir.h"

// The fixture's folder: its data/ and its orders/.
inline const std::string kQuavSimpleStackDir =
    std::string(VUZI_SOURCE_DIR) + "/tests/fixtures/b_model/quav_simple_stack_add_20260626";

class QuavSimpleStackBootTest : public BootScopeTest {
protected:
    void SetUp() override {
        setDataRootOverride(utf8ToWStr(kQuavSimpleStackDir + "/data"));
        theAccountProfile = AccountProfile();
        theSettings = Settings();
        ASSERT_TRUE(initSolver(7));
    }
};
