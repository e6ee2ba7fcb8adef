#pragma once
// A floor rectangle with a 16-bit tag; as a placement base the tag is the
// height y of the surface.
#include <cstdint>

#include "core/geometry.h"

struct RectTag {
    Rect4 rect;
    int16_t tag = 0;

    RectTag() = default;
    RectTag(const Rect4& rect_, int16_t tag_) : rect(rect_), tag(tag_) {}
    bool operator==(const RectTag&) const = default;
};
