#pragma once
// A box type interned into an emptied theTMaster under settings of the test's
// own choosing (fill mode, depth, compute mode), everything put back after.
#include <gtest/gtest.h>

#include "cli/g4/g4_answer_checker.h"
#include "config/account_profile.h"
#include "config/settings.h"
#include "solver/recipes/box_type.h"
#include "solver/stacks/d_master.h"
#include "solver/recipes/box_type.h"
#include "solver/recipes/fill_records.h"
#include "platform/path_text.h"
#include "workbook/test_folder.h"

class RecipesTest : public testing::Test {
protected:
    void SetUp() override {
        theTMaster.clear();
        theSettings.spaceFillMode = 0;
        theSettings.spaceFillDepth = 2;
        theSettings.t.setComputeMode(0);
    }
    void TearDown() override {
        theTMaster.clear();
        theDMaster.reset();
        theSettings = saved_;
    }

    T& type(int l, int w, int h, OrientSet set = kAllOrients) {
        return theTMaster.at(theTMaster.internSize(static_cast<int16_t>(l), static_cast<int16_t>(w),
                                                   static_cast<int16_t>(h), set));
    }

    static SpaceFillKey key(int x, int z, int y, int depth, int mode = 0) {
        SpaceFillKey k = SpaceFillKey::fromSize(Xzy(x, z, y));
        k.depth = static_cast<uint8_t>(depth);
        k.mode = static_cast<uint8_t>(mode);
        return k;
    }

    // The layout checker's verdict on blocks of t in space; units gets the sum.
    static std::string check(const TBoxes& blocks, const Cuboid& space, const T& t, int64_t* units = nullptr) {
        std::vector<CheckedBlock> v;
        for (const TBox& b : blocks) {
            CheckedBlock c;
            c.box = {b.box.x0, b.box.z0, b.box.y0, b.box.x1, b.box.z1, b.box.y1};
            c.orient = b.placement.orientation;
            if (b.placement.jt != t.jt) return "block of another type";
            const Xzy u = t.sizes[c.orient];
            c.unit = {u.x, u.z, u.y};
            c.n = {b.placement.nx, b.placement.nz, b.placement.ny};
            if (!t.orientSet.has(static_cast<uint8_t>(c.orient))) return "orientation not allowed";
            v.push_back(c);
        }
        return checkBlocks({space.x0, space.z0, space.y0}, {space.x1, space.z1, space.y1}, t.l, t.w, t.h,
                           t.orientSet.isUprightOnly(), v, units);
    }

    Settings saved_ = theSettings;
};

// Cache mode, with the account's tmp folder (where cache files go) a fresh
// folder of the test's own.
class RecipeFilesTest : public RecipesTest {
protected:
    void SetUp() override {
        RecipesTest::SetUp();
        theSettings.t.setComputeMode(1);
        savedTmp_ = theAccountProfile.tmpDir;
        theAccountProfile.tmpDir = pathText(folder_.path()) + u"/";
    }
    void TearDown() override {
        theAccountProfile.tmpDir = savedTmp_;
        RecipesTest::TearDown();
    }

    TestFolder folder_;
    WStr savedTmp_;
};
