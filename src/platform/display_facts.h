#pragma once
// What the display queries of the platform report: the monitors, the active
// window, its client area, the monitor that holds it with its work area and
// display mode, and the dots per inch. Each fact carries a present flag; a
// fact that cannot be read is absent.
//
// This program runs without a display: the query reports no monitor, no
// window and no device context (every flag off, every number 0).
#include <cstdint>
#include <string>

struct DisplayRect {
    int32_t left = 0, top = 0, right = 0, bottom = 0;
};

struct DisplayFacts {
    int32_t monitorCount = 0;
    DisplayRect virtualDesktop;  // left, top and right = left + width, bottom = top + height
    bool hasWindow = false;
    bool hasWindowRect = false;
    DisplayRect window;
    bool hasClientRect = false;
    DisplayRect client;
    bool windowMaximized = false;
    bool hasMonitorInfo = false;  // of the window's monitor, or the desktop's without a window
    DisplayRect monitor;
    DisplayRect workArea;
    std::string monitorDevice;  // UTF-8
    bool monitorPrimary = false;
    bool hasDisplayMode = false;
    int32_t modeWidth = 0, modeHeight = 0, modeFrequency = 0;
    bool hasWindowDpi = false;  // the per-window query answered
    uint32_t windowDpi = 0;
    bool hasDeviceContext = false;
    uint32_t contextDpi = 0;  // horizontal logical pixels per inch
};

// The facts of this machine's display; never fails.
DisplayFacts queryDisplayFacts();
