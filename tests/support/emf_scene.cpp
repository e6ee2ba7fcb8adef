/*
 * Turns the bytes of an EMF file into a scene of drawn shapes and texts for tests to check.
 * walkEmf splits the bytes into records. One pass then keeps the drawing state a playback would
 * have: the object table keyed by handle, the selected pen, brush and font, text colour,
 * alignment, current position, and a stack of saved clip levels with their exclusion counts. Each
 * shape or text is stamped with the state current at its record, and record types outside the
 * handled ones are skipped.
 */
#include "support/emf_scene.h"

#include <map>
#include <variant>

namespace {

// Reads a 32-bit value as signed, for coordinates that may be negative.
int32_t i32(const std::vector<uint8_t>& b, size_t at) { return static_cast<int32_t>(emfU32(b, at)); }

SceneRect rectAt(const std::vector<uint8_t>& b, size_t at) {
    return SceneRect{i32(b, at), i32(b, at + 4), i32(b, at + 8), i32(b, at + 12)};
}

// Reads up to n little-endian UTF-16 units, stopping early rather than reading past the buffer's
// end.
std::u16string wtext(const std::vector<uint8_t>& b, size_t at, size_t n) {
    std::u16string s;
    for (size_t i = 0; i < n && at + 2 * i + 1 < b.size(); ++i)
        s.push_back(static_cast<char16_t>(b[at + 2 * i] | b[at + 2 * i + 1] << 8));
    return s;
}

using Object = std::variant<ScenePen, SceneBrush, SceneFont>;

}  // namespace

std::vector<const SceneText*> EmfScene::textsEqual(const std::u16string& text) const {
    std::vector<const SceneText*> out;
    for (const SceneText& t : texts)
        if (t.text == text) out.push_back(&t);
    return out;
}

// Only type 43, the rectangle record, counts; ellipses, lines and polylines are left out.
std::vector<const SceneShape*> EmfScene::rectangles() const {
    std::vector<const SceneShape*> out;
    for (const SceneShape& s : shapes)
        if (s.type == 43) out.push_back(&s);
    return out;
}

EmfScene readEmfSceneFile(const std::string& path) { return readEmfScene(readFileBytes(path)); }

EmfScene readEmfScene(const std::vector<uint8_t>& b) {
    EmfScene scene;
    scene.walk = walkEmf(b);
    // A walk that failed leaves the scene empty apart from the walk result.
    if (!scene.walk.ok) return scene;
    std::map<uint32_t, Object> slots;
    // The start state matches the stock black pen and white brush that stock handles 7 and 0
    // select below.
    ScenePen pen{true, false, 0, 1, 0};
    SceneBrush brush{false, 0, 0xFFFFFF, 0};
    SceneFont font;
    uint32_t textColour = 0, align = 0;
    int32_t curX = 0, curY = 0;
    int depth = 0;
    // One exclusion count per clip level, with the base level always present.
    std::vector<int> excludedAt{0};
    for (const EmfRecordView& r : scene.walk.records) {
        const size_t at = r.offset;
        // Cases follow EMF record types: 38 create pen, 95 extended create pen, 39 create brush,
        // 82 create font, 37 select object, 24 text colour, 22 text alignment, 33 save, 34
        // restore, 29 exclude clip rectangle, 27 move to, 54 line to, 42 ellipse, 43 rectangle, 87
        // 16-bit polyline, 84 wide text out.
        switch (r.type) {
            case 38: {
                // After the handle at +8 the record holds a pen: style at +12, width at +16 and
                // colour at +24.
                ScenePen p{false, false, emfU32(b, at + 12), i32(b, at + 16), emfU32(b, at + 24)};
                slots[emfU32(b, at + 8)] = p;
                scene.pensCreated.push_back(p);
                break;
            }
            case 95: {
                // The extended pen's fields start at +28, past the bitmap offsets and sizes.
                ScenePen p{false, false, emfU32(b, at + 28), i32(b, at + 32), emfU32(b, at + 40)};
                slots[emfU32(b, at + 8)] = p;
                scene.pensCreated.push_back(p);
                break;
            }
            case 39:
                slots[emfU32(b, at + 8)] = SceneBrush{false, emfU32(b, at + 12), emfU32(b, at + 16), emfU32(b, at + 20)};
                break;
            case 82: {
                // Reads the font's height, width, escapement and weight, and a 32-unit face name
                // at +40 that is cut at its first NUL.
                SceneFont f{i32(b, at + 12), i32(b, at + 16), i32(b, at + 20), i32(b, at + 28), wtext(b, at + 40, 32)};
                f.face = f.face.substr(0, f.face.find(u'\0'));
                slots[emfU32(b, at + 8)] = f;
                scene.fontsCreated.push_back(f);
                break;
            }
            case 37: {
                const uint32_t h = emfU32(b, at + 8);
                // A set high bit marks a stock object: the white and black brushes, the null
                // brush, the black pen and the null pen. Any other stock object keeps the current
                // selection.
                if (h & 0x80000000u) {
                    switch (h & 0x7FFFFFFFu) {
                        case 0: brush = SceneBrush{false, 0, 0xFFFFFF, 0}; break;
                        case 4: brush = SceneBrush{false, 0, 0x000000, 0}; break;
                        case 5: brush = SceneBrush{true, 1, 0, 0}; break;
                        case 7: pen = ScenePen{true, false, 0, 1, 0}; break;
                        case 8: pen = ScenePen{true, true, 5, 0, 0}; break;
                        default: break;
                    }
                } else if (auto it = slots.find(h); it != slots.end()) {
                    if (auto* p = std::get_if<ScenePen>(&it->second)) pen = *p;
                    if (auto* q = std::get_if<SceneBrush>(&it->second)) brush = *q;
                    if (auto* f = std::get_if<SceneFont>(&it->second)) font = *f;
                }
                break;
            }
            case 24: textColour = emfU32(b, at + 8); break;
            case 22: align = emfU32(b, at + 8); break;
            case 33:
                ++depth;
                // The saved level starts with the current count, so exclusions made inside it
                // vanish when it is restored.
                excludedAt.push_back(excludedAt.back());
                break;
            case 34:
                // Each restore pops one level and never the base one.
                if (depth > 0) {
                    --depth;
                    excludedAt.pop_back();
                }
                break;
            case 29: ++excludedAt.back(); break;
            case 27:
                curX = i32(b, at + 8);
                curY = i32(b, at + 12);
                break;
            case 54: {
                SceneShape s;
                s.type = 54;
                // A line runs from the current position to the record's point, which then becomes
                // the current position.
                s.rect = SceneRect{curX, curY, i32(b, at + 8), i32(b, at + 12)};
                s.pen = pen;
                s.brush = brush;
                s.clipDepth = depth;
                s.excluded = excludedAt.back();
                scene.shapes.push_back(s);
                curX = s.rect.r;
                curY = s.rect.b;
                break;
            }
            case 42:
            case 43: {
                SceneShape s;
                s.type = r.type;
                s.rect = rectAt(b, at + 8);
                s.pen = pen;
                s.brush = brush;
                s.clipDepth = depth;
                s.excluded = excludedAt.back();
                scene.shapes.push_back(s);
                break;
            }
            case 87: {
                SceneShape s;
                s.type = 87;
                // The point count sits after the bounds rectangle, and each point is two signed
                // 16-bit values starting at +28.
                const uint32_t n = emfU32(b, at + 24);
                for (uint32_t i = 0; i < n; ++i) {
                    const auto x = static_cast<int16_t>(b[at + 28 + 4 * i] | b[at + 29 + 4 * i] << 8);
                    const auto y = static_cast<int16_t>(b[at + 30 + 4 * i] | b[at + 31 + 4 * i] << 8);
                    s.points.emplace_back(x, y);
                }
                s.pen = pen;
                s.brush = brush;
                scene.shapes.push_back(s);
                break;
            }
            case 84: {
                SceneText t;
                t.x = i32(b, at + 36);
                t.y = i32(b, at + 40);
                // The string's offset at +48 counts from the record's start, and its length at +44
                // is in UTF-16 units.
                t.text = wtext(b, at + emfU32(b, at + 48), emfU32(b, at + 44));
                t.font = font;
                t.colour = textColour;
                t.align = align;
                // Bit 4 of the options marks text clipped to the rectangle at +56.
                t.clipped = (emfU32(b, at + 52) & 4u) != 0;
                t.clip = rectAt(b, at + 56);
                scene.texts.push_back(t);
                break;
            }
            default: break;
        }
    }
    return scene;
}
