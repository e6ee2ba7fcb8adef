/*
 * Tests how measured display facts become the DisplayEnv JSON object and its one-line label.
 * displayEnvJson adds a member only when the fact behind it could be read, derives width and
 * height from rectangles given as left, top, right and bottom, and picks a DPI with its scale
 * percentage. displayEnvLabel then reads that JSON back, so it also has to cope with objects that
 * lack members or hold the wrong types.
 */
#include "session/display_env.h"

#include <gtest/gtest.h>

#include "core/text.h"

using nlohmann::json;

namespace {

// A window on the primary of two monitors. The virtual desktop {-1920, 0, 1920, 1080} becomes left
// -1920 and width 3840, and the window {100, 50, 1380, 850} becomes 1280 by 800. The window DPI of
// 120 wins over the context's 96, giving scalePct 125 (120 * 100 / 96).
DisplayFacts oneWindowOnOneMonitor() {
    DisplayFacts f;
    f.monitorCount = 2;
    f.virtualDesktop = {-1920, 0, 1920, 1080};
    f.hasWindow = f.hasWindowRect = f.hasClientRect = true;
    f.window = {100, 50, 1380, 850};
    f.client = {0, 0, 1264, 761};
    f.windowMaximized = false;
    f.hasMonitorInfo = true;
    f.monitor = {0, 0, 1920, 1080};
    f.workArea = {0, 0, 1920, 1040};
    f.monitorDevice = "\\\\.\\DISPLAY1";
    f.monitorPrimary = true;
    f.hasDisplayMode = true;
    f.modeWidth = 1920;
    f.modeHeight = 1080;
    f.modeFrequency = 60;
    f.hasWindowDpi = true;
    f.windowDpi = 120;
    f.hasDeviceContext = true;
    f.contextDpi = 96;
    return f;
}

}  // namespace

// Default facts still yield dpi 96 at 100%, a zero monitorCount and a zero virtual desktop, and
// nothing else appears.
TEST(DisplayEnv, WithoutADisplayTheObjectHoldsOnlyDpiCountAndDesktop) {
    const json display = displayEnvJson();
    EXPECT_EQ(display.dump(), R"({"dpi":{"scalePct":100,"x":96,"y":96},"monitorCount":0,)"
                              R"("virtualDesktop":{"height":0,"left":0,"top":0,"width":0}})");
    EXPECT_EQ(displayEnvLabel(display), u"DisplayEnv, scale 100%");
}

TEST(DisplayEnv, AWindowOnAMonitorGivesEveryMember) {
    const json display = displayEnvJson(oneWindowOnOneMonitor());
    EXPECT_EQ(display.dump(),
              R"({"client":{"height":761,"width":1264},"displayMode":{"frequency":60,"height":1080,"width":1920},)"
              R"("dpi":{"scalePct":125,"x":120,"y":120},"monitor":{"device":"\\\\.\\DISPLAY1","height":1080,"left":0,)"
              R"("primary":true,"top":0,"width":1920},"monitorCount":2,"virtualDesktop":{"height":1080,"left":-1920,)"
              R"("top":0,"width":3840},"window":{"height":800,"left":100,"top":50,"width":1280},)"
              R"("windowMaximized":false,"workArea":{"height":1040,"left":0,"top":0,"width":1920}})");
    // The label lists monitor size, scale, window size and client size in that order, leaving out
    // the work area, display mode and positions.
    EXPECT_EQ(displayEnvLabel(display), u"DisplayEnv: monitor 1920x1080, scale 125%, window 1280x800, client 1264x761");
}

// The DPI: the window's own, else the context's, else 96; scalePct rounds
// halves up.
TEST(DisplayEnv, DpiAndScale) {
    struct Case {
        const char* name;
        bool window, windowQuery;
        uint32_t windowDpi;
        bool context;
        uint32_t contextDpi;
        uint32_t dpi, scale;
    };
    // Example: a context DPI of 97 gives 97 * 100 / 96 = 101.04, printed as 101. Without a window,
    // the window's DPI is not used even when it was queried and answered.
    const Case cases[] = {
        {"120 by the window", true, true, 120, true, 96, 120, 125},
        {"144 by the window", true, true, 144, false, 0, 144, 150},
        {"96 by the window", true, true, 96, true, 144, 96, 100},
        {"window answers 0: the context", true, true, 0, true, 144, 144, 150},
        {"no window query: the context", true, false, 0, true, 120, 120, 125},
        {"no window: the screen's context", false, true, 192, true, 120, 120, 125},
        {"context answers 0", false, false, 0, true, 0, 96, 100},
        {"no context", false, false, 0, false, 0, 96, 100},
        {"97 rounds to 101", false, false, 0, true, 97, 97, 101},
    };
    for (const Case& c : cases) {
        DisplayFacts f;
        f.hasWindow = c.window;
        f.hasWindowDpi = c.windowQuery;
        f.windowDpi = c.windowDpi;
        f.hasDeviceContext = c.context;
        f.contextDpi = c.contextDpi;
        const json dpi = displayEnvJson(f).at("dpi");
        EXPECT_EQ(dpi, json({{"scalePct", c.scale}, {"x", c.dpi}, {"y", c.dpi}})) << c.name;
    }
}

// Without a window the DPI falls back to the context's 96, so the scale drops to 100%. Missing
// monitor info also drops displayMode even though the mode was read, and a zero frequency is left
// out of displayMode.
TEST(DisplayEnv, MembersFollowWhatCouldBeRead) {
    DisplayFacts noWindow = oneWindowOnOneMonitor();
    noWindow.hasWindow = false;
    const json desktop = displayEnvJson(noWindow);
    EXPECT_FALSE(desktop.contains("window"));
    EXPECT_FALSE(desktop.contains("client"));
    EXPECT_FALSE(desktop.contains("windowMaximized"));
    EXPECT_TRUE(desktop.contains("monitor"));
    EXPECT_EQ(displayEnvLabel(desktop), u"DisplayEnv: monitor 1920x1080, scale 100%");

    DisplayFacts noFrequency = oneWindowOnOneMonitor();
    noFrequency.modeFrequency = 0;
    EXPECT_EQ(displayEnvJson(noFrequency).at("displayMode"), json({{"height", 1080}, {"width", 1920}}));

    DisplayFacts noMode = oneWindowOnOneMonitor();
    noMode.hasDisplayMode = false;
    EXPECT_FALSE(displayEnvJson(noMode).contains("displayMode"));

    DisplayFacts noMonitor = oneWindowOnOneMonitor();
    noMonitor.hasMonitorInfo = false;
    const json bare = displayEnvJson(noMonitor);
    EXPECT_FALSE(bare.contains("monitor") || bare.contains("workArea") || bare.contains("displayMode"));

    // A zero client size is still written, but the label shows a zero number as empty, hence
    // "client x".
    DisplayFacts minimised = oneWindowOnOneMonitor();
    minimised.client = {0, 0, 0, 0};
    minimised.hasMonitorInfo = false;
    EXPECT_EQ(displayEnvLabel(displayEnvJson(minimised)), u"DisplayEnv, scale 125%, window 1280x800, client x");
}

// A size member counts only if it is an object holding both width and height; a zero among them
// prints as nothing, as in "client x10". A non-object value, or a null document, gives the bare
// "DisplayEnv".
TEST(DisplayEnv, TheLabelReadsOnlyObjectsWithBothNumbers) {
    struct Case {
        const char* display;
        const char16_t* label;
    };
    const Case cases[] = {
        {R"({})", u"DisplayEnv"},
        {R"({"monitor":{"width":800}})", u"DisplayEnv"},
        {R"({"monitor":5,"dpi":"x"})", u"DisplayEnv"},
        {R"({"dpi":{"scalePct":150},"client":{"width":0,"height":10}})", u"DisplayEnv, scale 150%, client x10"},
        {R"({"window":{"width":10,"height":20}})", u"DisplayEnv, window 10x20"},
    };
    for (const Case& c : cases) EXPECT_EQ(displayEnvLabel(json::parse(c.display)), c.label) << c.display;
    EXPECT_EQ(displayEnvLabel(json()), u"DisplayEnv");
}

// The second argument decides whether left and top are written; width and height come from right
// minus left and bottom minus top either way.
TEST(RectJson, OriginOnlyWhenAsked) {
    EXPECT_EQ(rectJson({10, 20, 110, 70}, true).dump(), R"({"height":50,"left":10,"top":20,"width":100})");
    EXPECT_EQ(rectJson({10, 20, 110, 70}, false).dump(), R"({"height":50,"width":100})");
}
