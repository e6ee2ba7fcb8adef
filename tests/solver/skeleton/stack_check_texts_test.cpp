// The check texts of a base stack name the path to every failing element.
#include <gtest/gtest.h>

#include "solver/skeleton/stack_check_texts.h"
#include "solver/stacks/stack_fixture.h"

namespace {

using StackCheckTextsTest = StackTest;

TEST_F(StackCheckTextsTest, TextsCarryThePathOfTheirElement) {
    // An inner stack whose lower unit carries more than its top load.
    const Jje weak = ue(unit(1200, 800, 500, 100000, 50000));
    const Jje heavy = ue(unit(1200, 800, 500, 300000, 2147483647));
    const Jje inner = ep({weak, heavy});
    const Jje layer = eq({at(0, 0, inner)});
    const Jje base = ue(unit(1200, 800, 800, 200000, 2147483647));
    std::vector<WStr> texts;
    epCheckTexts({base, layer}, u"", texts);
    EXPECT_EQ(texts, std::vector<WStr>{u" 叠2 层1 托1上超重"});

    // The stack's own checks come first and have no prefix.
    const Jje fragile = ue(unit(1200, 800, 800, 200000, 1000));
    texts.clear();
    epCheckTexts({fragile, layer}, u"", texts);
    EXPECT_EQ(texts, (std::vector<WStr>{u" 托1上超重", u" 叠2 层1 托1上超重"}));

    // Units add nothing; an Eq element goes down its members.
    texts.clear();
    jjeCheckTexts(base, u"x", texts);
    EXPECT_TRUE(texts.empty());
    jjeCheckTexts(layer, u"x", texts);
    EXPECT_EQ(texts, std::vector<WStr>{u"x 层1 托1上超重"});
    texts.clear();
    jjeCheckTexts(inner, u"", texts);
    EXPECT_EQ(texts, std::vector<WStr>{u" 托1上超重"});
}

}  // namespace
