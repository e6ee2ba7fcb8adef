#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "selftest/unit_test_filter.h"
#include "selftest/unit_test_registry.h"
#include "selftest/unit_test_runner.h"

namespace {

// Sets the filter and the category the selection reads, and puts both back.
class SelectionScope {
public:
    SelectionScope(const std::string& filter, const char* category)
        : filter_(theUnitTestFilter), category_(theUnitTestCategory) {
        theUnitTestFilter = filter;
        theUnitTestCategory = category;
    }
    ~SelectionScope() {
        theUnitTestFilter = filter_;
        theUnitTestCategory = category_;
    }

private:
    std::string filter_;
    const char* category_;
};

// The names of all registered tests (built or not) that the filter selects,
// in run order, each under the category of its block.
std::vector<std::string> selectedNames(const std::string& filter) {
    std::vector<std::string> names;
    for (const UnitTestBlock& block : unitTestRegistry()) {
        SelectionScope scope(filter, block.category);
        for (const UnitTestEntry& test : block.tests) {
            if (unitTestSelected(test.name)) names.push_back(std::string(block.category) + "/" + test.name);
        }
    }
    return names;
}

TEST(UnitTestFilter, LowerAsciiChangesOnlyCapitals) {
    EXPECT_EQ(lowerAscii("BModel/S8Edit_XYZ-09"), "bmodel/s8edit_xyz-09");
    EXPECT_EQ(lowerAscii(""), "");
    // Bytes of 128 and above (UTF-8 of "Ä") stay as they are.
    EXPECT_EQ(lowerAscii("\xC3\x84Q"), "\xC3\x84q");
}

TEST(UnitTestFilter, NarrowingKeepsAsciiAndMarksEveryOtherUnit) {
    EXPECT_EQ(toAsciiNarrow(u"Core"), "Core");
    EXPECT_EQ(toAsciiNarrow(u"周三x"), "??x");
    // A character beyond the basic plane is two units, so two marks.
    EXPECT_EQ(toAsciiNarrow(u"a\U0001F600b"), "a??b");
    EXPECT_EQ(toAsciiNarrow(u"\u007F\u0080"), "\x7F?");
}

TEST(UnitTestFilter, DisplayNameCarriesTheCategoryOnlyWithAFilter) {
    {
        SelectionScope scope("", "BModel");
        EXPECT_EQ(unitTestDisplayName("BTopologyCookTopEqPair"), "BTopologyCookTopEqPair");
    }
    {
        SelectionScope scope("bmodel", "BModel");
        EXPECT_EQ(unitTestDisplayName("BTopologyCookTopEqPair"), "BModel/BTopologyCookTopEqPair");
    }
}

TEST(UnitTestFilter, KeyRulesAgainstTheRegistry) {
    // Each row: a filter and how many of the 728 registered tests it selects.
    struct Case {
        const char* filter;
        size_t selected;
    };
    const Case cases[] = {
        {"", 728},
        {"core", 22},
        {"lowlevel", 25},
        {"length", 7},
        {"replay", 64},      // 39 Replay, 24 ReplayEdit, one Core test named Replay...
        {"replayedit", 24},  // a key: its category alone
        {"edit", 126},       // the Edit blocks; S8Edit, S8EditFill and ReplayEdit are not "edit"
        {"s8edit", 41},      // no key: both categories contain it
        {"lkn", 40},
        {"g7", 43},  // 38 G7 and five Shipment tests named G7...
        {"j7", 25},
        {"shipment", 34},
        {"quant", 11},
        {"savedorder", 18},  // no key: the SavedOrderSnapshot category
        {"bmodel/btopologycooktopeqpair", 0},
        {"?", 0},
        {"Core", 0},  // the runner lower-cases the filter; the rule compares bytes
    };
    for (const Case& c : cases) EXPECT_EQ(selectedNames(c.filter).size(), c.selected) << c.filter;
}

TEST(UnitTestFilter, KeySelectsItsCategoryAndNamesBeginningWithIt) {
    const std::vector<std::string> replay = selectedNames("replay");
    EXPECT_NE(std::find(replay.begin(), replay.end(), "Core/ReplayTmpWarningSettingsPersist"), replay.end());
    for (const std::string& name : replay) {
        EXPECT_TRUE(name.starts_with("Replay/") || name.starts_with("ReplayEdit/Replay") ||
                    name == "Core/ReplayTmpWarningSettingsPersist")
            << name;
    }
    for (const std::string& name : selectedNames("core")) EXPECT_TRUE(name.starts_with("Core/")) << name;
    // SIMD runs after the AutoColor block, yet it is a Core test.
    const std::vector<std::string> core = selectedNames("core");
    EXPECT_NE(std::find(core.begin(), core.end(), "Core/SIMD"), core.end());
}

TEST(UnitTestFilter, OtherFiltersSearchNamesThenCategoriesCaseBlind) {
    const std::vector<std::string> cor = selectedNames("cor");
    // Every Core test, and names holding "cor" in any letter case.
    size_t coreTests = 0;
    for (const std::string& name : cor) {
        if (name.starts_with("Core/")) {
            ++coreTests;
        } else {
            EXPECT_NE(lowerAscii(name.substr(name.find('/'))).find("cor"), std::string::npos) << name;
        }
    }
    EXPECT_EQ(coreTests, 22u);
    EXPECT_NE(std::find(cor.begin(), cor.end(), "SideAvoid/SideAvoidBShapeTopCornerGeometry"), cor.end());
}

TEST(UnitTestFilter, AKeyWithoutCategoryOrNameSelectsNothing) {
    SelectionScope scope("core", nullptr);
    EXPECT_FALSE(unitTestSelected(nullptr));
    EXPECT_TRUE(unitTestSelected("CoreThing"));
    EXPECT_FALSE(unitTestSelected("Thing"));
    theUnitTestFilter = "thing";
    EXPECT_TRUE(unitTestSelected("MyThing"));
    EXPECT_FALSE(unitTestSelected(nullptr));
}

}  // namespace
