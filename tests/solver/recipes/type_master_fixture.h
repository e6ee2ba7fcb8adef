#pragma once
// Box types, footprints and nested footprints start and end each test
// empty, as start-up leaves them.
#include <gtest/gtest.h>

#include "masters/dd_master.h"
#include "solver/recipes/box_type.h"
#include "solver/stacks/d_master.h"

class TypeMasterTest : public testing::Test {
protected:
    void SetUp() override { clearAll(); }
    void TearDown() override { clearAll(); }
    static void clearAll() {
        theTMaster.clear();
        theDMaster.reset();
        theDDMaster.clear();
    }
    static const T& type(uint32_t jt) { return theTMaster.at(jt); }
};
