#pragma once
// What a test world replaces beyond the masters (the settings, the container
// rows and the container types), saved on construction and put back on
// destruction; and the test class that runs its tests in the block-model
// world under that scope.
#include <gtest/gtest.h>

#include "config/settings.h"
#include "masters/ctr_master.h"
#include "masters/ctr_spec_master.h"
#include "masters/masters_fixture.h"
#include "selftest/test_worlds.h"

class WorldStateScope {
public:
    WorldStateScope() = default;
    ~WorldStateScope() {
        theSettings = settings_;
        theCtrMaster = ctrs_;
        theCtrSpecMaster = specs_;
    }
    WorldStateScope(const WorldStateScope&) = delete;
    WorldStateScope& operator=(const WorldStateScope&) = delete;

private:
    Settings settings_ = theSettings;
    CtrMaster ctrs_ = theCtrMaster;
    CtrSpecMaster specs_ = theCtrSpecMaster;
};

class BModelWorldTest : public MastersTest {
protected:
    void SetUp() override {
        MastersTest::SetUp();
        f = makeBModelTestWorld();
    }

    BTopologyFixture f;

private:
    WorldStateScope world_;
};
