/*
 * Checks the JSON report of a single element: the key order and the values for a stack of two
 * units, and the type name reported for a unit and for a layer.
 */
#include <gtest/gtest.h>

#include "solver/stacks/element_report.h"
#include "solver/stacks/stack_fixture.h"

namespace {

using ElementReportTest = StackTest;

TEST_F(ElementReportTest, AnElementIsWrittenUnderItsKeys) {
    const Jje a = ue(unit(1200, 1000, 1000, 300000, 900000));
    const Jje b = ue(unit(600, 1000, 500, 40000, 100000));
    const Jje column = ep({a, b});
    const nlohmann::ordered_json j = elementReportJson(column);
    std::vector<std::string> keys;
    for (const auto& [key, value] : j.items()) keys.push_back(key);
    // nlohmann::ordered_json keeps insertion order, so the report's key order is part of what is
    // checked.
    EXPECT_EQ(keys, (std::vector<std::string>{"type", "jje", "height", "nue", "baseJd", "topJd", "netVolume", "weight",
                                               "weightCapacity"}));
    EXPECT_EQ(j["type"], "Ep");
    EXPECT_EQ(j["jje"], column);
    EXPECT_EQ(j["height"], 1500);
    EXPECT_EQ(j["nue"], 2);
    EXPECT_EQ(j["baseJd"], gJjeJdBase(a));
    EXPECT_EQ(j["topJd"], gJjeJdBase(b));
    EXPECT_EQ(j["netVolume"], gJjeNetVolume(column));
    // The weight is 300 kg plus 40 kg.
    EXPECT_EQ(j["weight"], 340000);
    EXPECT_EQ(j["weightCapacity"], gJjeTopLoad(column));
    EXPECT_EQ(elementReportJson(a)["type"], "Ue");
    EXPECT_EQ(elementReportJson(eq({at(0, 0, b), at(600, 0, b)}))["type"], "Eq");
}

}  // namespace
