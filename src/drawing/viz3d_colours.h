#pragma once
// The base colours of the 3-D views, from which the view palette is built.
#include <array>

#include "drawing/rgba.h"

inline constexpr std::array<Rgba, 10> kViz3dColours = {
    Rgba(191, 166, 115, 255),  // cargo face without an article colour
    Rgba(46, 139, 87, 255),    // orientation mark
    Rgba(111, 96, 67, 255),    // cargo grid and outlines
    Rgba(205, 133, 63, 255),   // dunnage edges
    Rgba(255, 255, 255, 255),  // orientation mark, second colour
    Rgba(220, 38, 38, 255),    // corner pieces and container edges
    Rgba(176, 196, 222, 255),  // honeycomb face
    Rgba(240, 255, 255, 255),  // corner pieces and container backdrop
    Rgba(70, 130, 180, 255),   // honeycomb edges
    Rgba(245, 222, 179, 255),  // dunnage face
};
