#pragma once
// The drawing a metafile describes, read back record by record by an
// independent reader: which pen, brush and font each rectangle, line and
// text was drawn with, and the text state at that moment. Tests judge the
// 2-D plan by what it drew, not by how the writer was called.
#include <cstdint>
#include <string>
#include <vector>

#include "support/emf_walk.h"

struct SceneRect {
    int32_t l = 0, t = 0, r = 0, b = 0;
};

struct ScenePen {
    bool stock = false;
    bool null = false;     // the stock null pen
    uint32_t style = 0;    // PS_* (with PS_GEOMETRIC for an extended pen)
    int32_t width = 1;
    uint32_t colour = 0;
};

struct SceneBrush {
    bool null = false;     // hollow
    uint32_t style = 0;    // BS_*
    uint32_t colour = 0xFFFFFF;
    uint32_t hatch = 0;
};

struct SceneFont {
    int32_t height = 0, width = 0, escapement = 0, weight = 0;
    std::u16string face;
};

struct SceneShape {
    uint32_t type = 0;  // the EMR record type: rectangle, ellipse, line (LineTo), polyline
    SceneRect rect;     // rectangle and ellipse; a line from (l, t) to (r, b)
    std::vector<std::pair<int32_t, int32_t>> points;  // polyline
    ScenePen pen;
    SceneBrush brush;
    int clipDepth = 0;  // SaveDC levels open around it
    int excluded = 0;   // clip rectangles excluded while it was drawn
};

struct SceneText {
    int32_t x = 0, y = 0;
    std::u16string text;
    SceneFont font;
    uint32_t colour = 0;
    uint32_t align = 0;
    bool clipped = false;
    SceneRect clip;
};

struct EmfScene {
    EmfWalk walk;
    std::vector<SceneShape> shapes;
    std::vector<SceneText> texts;
    std::vector<ScenePen> pensCreated;
    std::vector<SceneFont> fontsCreated;

    std::vector<const SceneText*> textsEqual(const std::u16string& text) const;
    std::vector<const SceneShape*> rectangles() const;
};

EmfScene readEmfScene(const std::vector<uint8_t>& bytes);
EmfScene readEmfSceneFile(const std::string& path);
