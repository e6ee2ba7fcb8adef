/*
 * Plays back the EMF records that the plan writers produce onto a cairo RGB image, and encodes
 * such images as PNG. playEmf checks the header and maps the frame's page units onto the requested
 * pixel size. It then hands the bytes to a Player, which walks the records in order and keeps a
 * GDI-like device state: the selected pen, brush and font handles, background and text colours,
 * alignment, fill mode, the current point, and a stack of saved states paired with cairo's own
 * save stack. Created objects live in a table keyed by handle, while stock handles are built on
 * demand. Text is drawn through one font file that is opened once for the process.
 */
#include "drawing/emf_player.h"

#include <cairo-ft.h>
#include <cairo.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <png.h>

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstring>
#include <map>
#include <string>

#include "drawing/emf_writer.h"
#include "drawing/plan_font.h"

namespace {

constexpr uint32_t kEmfSignatureWord = 0x464D4520;  // " EMF"
constexpr uint32_t kEmrSetPolyFillMode = 19;
constexpr uint32_t kEmrIntersectClipRect = 30;
constexpr uint32_t kEmrPolyPolygon16 = 91;
constexpr double kPi = 3.14159265358979323846;

// ---- Reading ------------------------------------------------------------------

class Reader {
public:
    // Bounds are the caller's job: has tests a range, and the reader methods below do not check.
    Reader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    // The test is written as n <= size_ - at after at <= size_, so a huge n cannot wrap the sum.
    bool has(size_t at, size_t n) const { return at <= size_ && n <= size_ - at; }
    // Fields are little-endian, as EMF stores them: the bytes 01 02 03 04 read as 0x04030201.
    uint32_t u32(size_t at) const {
        return uint32_t{data_[at]} | uint32_t{data_[at + 1]} << 8 | uint32_t{data_[at + 2]} << 16 |
               uint32_t{data_[at + 3]} << 24;
    }
    int32_t i32(size_t at) const { return static_cast<int32_t>(u32(at)); }
    // The sign comes from the 16-bit value, so 0xFFFF reads as -1; the 16-bit point records depend
    // on this.
    int16_t i16(size_t at) const { return static_cast<int16_t>(uint16_t{data_[at]} | uint16_t{data_[at + 1]} << 8); }
    uint16_t u16(size_t at) const { return static_cast<uint16_t>(uint16_t{data_[at]} | uint16_t{data_[at + 1]} << 8); }
    uint8_t u8(size_t at) const { return data_[at]; }
    size_t size() const { return size_; }

private:
    const uint8_t* data_;
    size_t size_;
};

struct Colour {
    double r = 0, g = 0, b = 0;
};

// A COLORREF keeps red in the low byte, so 0x0000FF becomes (1, 0, 0).
Colour colourOf(uint32_t colorref) {
    return Colour{(colorref & 0xFF) / 255.0, ((colorref >> 8) & 0xFF) / 255.0, ((colorref >> 16) & 0xFF) / 255.0};
}

// ---- Objects ------------------------------------------------------------------

struct Pen {
    uint32_t style = 0;   // low 4 bits: the line style; the rest: caps, joins, geometric
    double width = 0;     // page units; 0 or a cosmetic pen: one device pixel
    uint32_t colour = 0;
    bool geometric = false;
    // Line style 5 is the null pen, which strokePath draws as nothing; an extended pen with a null
    // brush is turned into it as well.
    bool null() const { return (style & 0xF) == 5; }
};

struct Brush {
    uint32_t style = 0;  // 0 solid, 1 null, 2 hatched
    uint32_t colour = 0;
    uint32_t hatch = 0;
    // Style 1 is the null brush, which leaves an area unfilled in fillPath.
    bool null() const { return style == 1; }
};

struct Font {
    int32_t height = 0;
    int32_t width = 0;
    int32_t escapement = 0;
    int32_t weight = 400;
    bool italic = false;
};

// Only the member that matches kind means anything; kind -1 marks a stock index this player does
// not know.
struct Object {
    int kind = -1;  // 0 pen, 1 brush, 2 font
    Pen pen;
    Brush brush;
    Font font;
};

// Builds the stock object from the low 31 bits of its handle. Indices 0 to 4 are solid brushes
// from white to black, 5 is the null brush, 6 and 7 are white and black one-pixel pens, 8 is the
// null pen, and 10 to 14, 16 and 17 are a 16-unit normal font. Any other index yields kind -1.
Object stockObject(uint32_t handle) {
    Object o;
    switch (handle & 0x7FFFFFFFu) {
        case 0: o.kind = 1; o.brush = Brush{0, 0xFFFFFF, 0}; break;
        case 1: o.kind = 1; o.brush = Brush{0, 0xC0C0C0, 0}; break;
        case 2: o.kind = 1; o.brush = Brush{0, 0x808080, 0}; break;
        case 3: o.kind = 1; o.brush = Brush{0, 0x404040, 0}; break;
        case 4: o.kind = 1; o.brush = Brush{0, 0x000000, 0}; break;
        case 5: o.kind = 1; o.brush = Brush{1, 0, 0}; break;
        case 6: o.kind = 0; o.pen = Pen{0, 0, 0xFFFFFF, false}; break;
        case 7: o.kind = 0; o.pen = Pen{0, 0, 0x000000, false}; break;
        case 8: o.kind = 0; o.pen = Pen{5, 0, 0, false}; break;
        case 10: case 11: case 12: case 13: case 14: case 16: case 17:
            o.kind = 2;
            o.font = Font{16, 0, 0, 400, false};
            break;
        default: break;
    }
    return o;
}

// ---- The font face ------------------------------------------------------------

// The pinned font file as a cairo face, opened once for the process.
struct PlayerFace {
    FT_Library lib = nullptr;
    FT_Face face = nullptr;
    cairo_font_face_t* cairoFace = nullptr;
    double unitsPerEm = 0;
    double cellUnits = 0;
    double ascentUnits = 0;
    double avgWidthUnits = 0;

    PlayerFace() {
        const std::string& path = planFontFilePath();
        // If the font path is empty, FreeType cannot start or the face cannot be opened, cairoFace
        // stays null and ok() is false: text records are skipped while shapes still draw.
        if (path.empty() || FT_Init_FreeType(&lib) != 0) return;
        if (FT_New_Face(lib, path.c_str(), 0, &face) != 0) {
            face = nullptr;
            return;
        }
        const PlanFontUnits& units = planFontUnits();
        unitsPerEm = units.unitsPerEm;
        cellUnits = units.cellUnits;
        ascentUnits = units.ascentUnits;
        avgWidthUnits = units.avgWidthUnits;
        cairoFace = cairo_ft_font_face_create_for_ft_face(face, 0);
    }
    // No destructor: the cairo face holds the FreeType face, and cairo's
    // font caches may still refer to it at exit, so both live as long as the
    // process.
    bool ok() const { return cairoFace != nullptr && unitsPerEm > 0 && cellUnits > 0; }
};

// This is a function-local static, so the face is opened at the first text record and shared by
// every later playback.
PlayerFace& playerFace() {
    static PlayerFace f;
    return f;
}

// ---- Playing --------------------------------------------------------------------

struct DcState {
    // The defaults are the stock black pen, the white brush and the font at stock index 13, so
    // drawing before any selection uses those.
    uint32_t pen = 0x80000007u;    // handles as the records name them
    uint32_t brush = 0x80000000u;
    uint32_t font = 0x8000000Du;
    // fillPath and text compare this against kOpaque before painting the background colour.
    int32_t bkMode = 2;
    uint32_t bkColour = 0xFFFFFF;
    uint32_t textColour = 0;
    uint32_t textAlign = 0;
    int32_t polyFillMode = 1;  // ALTERNATE
    double curX = 0, curY = 0;
};

class Player {
public:
    // reach: the largest pen width or text cell, in device pixels, that a
    // record may ask for (the caller derives it from the picture's size).
    Player(cairo_t* cr, double sx, double sy, double ox, double oy, double reach)
        : cr_(cr), sx_(sx), sy_(sy), ox_(ox), oy_(oy), reach_(reach) {}

    // Walks the records from offset 0. Each record must hold its 8-byte type and size, have a size
    // that is a multiple of 4, and fit in the buffer. The first record that breaks this, or an EOF
    // record, ends playback and keeps what was drawn so far. Example: a 20-byte record at offset
    // 100 moves the walk to 120.
    void play(const Reader& r) {
        size_t at = 0;
        while (r.has(at, 8)) {
            const uint32_t type = r.u32(at);
            const uint32_t size = r.u32(at + 4);
            if (size < 8 || size % 4 != 0 || !r.has(at, size)) return;
            if (type == kEmrEof) return;
            record(r, at, size, type);
            at += size;
        }
    }

private:
    // Page units become device pixels by scaling and then offsetting; playEmf chooses the offsets
    // so the frame's top-left lands on pixel (0, 0).
    double dx(double x) const { return x * sx_ + ox_; }
    double dy(double y) const { return y * sy_ + oy_; }
    // The mean of the two axis scales, used for pen widths, which have one size for both axes.
    double scale() const { return (std::fabs(sx_) + std::fabs(sy_)) / 2; }

    // Handles with the high bit set are stock objects, cached in stock_ on first use so each is
    // built only once; other handles are looked up among the created objects. A null result means
    // no usable object.
    const Object* object(uint32_t handle) {
        if (handle & 0x80000000u) {
            auto it = stock_.find(handle);
            if (it == stock_.end()) it = stock_.emplace(handle, stockObject(handle)).first;
            return it->second.kind >= 0 ? &it->second : nullptr;
        }
        auto it = table_.find(handle);
        return it == table_.end() ? nullptr : &it->second;
    }
    // When the selected handle was deleted or now names another kind, this falls back to the stock
    // black pen; brush() and font() fall back to the white brush and the default font in the same
    // way.
    Pen pen() {
        const Object* o = object(state_.pen);
        return o && o->kind == 0 ? o->pen : stockObject(0x80000007u).pen;
    }
    Brush brush() {
        const Object* o = object(state_.brush);
        return o && o->kind == 1 ? o->brush : stockObject(0x80000000u).brush;
    }
    Font font() {
        const Object* o = object(state_.font);
        return o && o->kind == 2 ? o->font : stockObject(0x8000000Du).font;
    }

    void record(const Reader& r, size_t at, uint32_t size, uint32_t type) {
        // need rejects a record too short for the fields it reads, so a truncated record changes
        // nothing. Offsets follow the EMF record layouts, with type and size in the first 8 bytes.
        const auto need = [&](uint32_t n) { return size >= n; };
        switch (type) {
            case kEmrSetBkMode: if (need(12)) state_.bkMode = r.i32(at + 8); break;
            case kEmrSetBkColor: if (need(12)) state_.bkColour = r.u32(at + 8); break;
            case kEmrSetTextColor: if (need(12)) state_.textColour = r.u32(at + 8); break;
            case kEmrSetTextAlign: if (need(12)) state_.textAlign = r.u32(at + 8); break;
            case kEmrSetPolyFillMode: if (need(12)) state_.polyFillMode = r.i32(at + 8); break;
            case kEmrSaveDc:
                // The device state and cairo's state, clip included, are pushed together so that
                // restore can pop both by the same count.
                saved_.push_back(state_);
                cairo_save(cr_);
                break;
            case kEmrRestoreDc: if (need(12)) restore(r.i32(at + 8)); break;
            case kEmrExcludeClipRect: if (need(24)) excludeClip(rectAt(r, at + 8)); break;
            case kEmrIntersectClipRect: if (need(24)) intersectClip(rectAt(r, at + 8)); break;
            case kEmrSelectObject: if (need(12)) select(r.u32(at + 8)); break;
            // Only created objects are erased, and stock handles stay cached. A deleted handle
            // that is still selected makes pen(), brush() or font() fall back to the stock
            // default.
            case kEmrDeleteObject: if (need(12)) table_.erase(r.u32(at + 8)); break;
            case kEmrCreatePen:
                if (need(28)) {
                    Object o;
                    o.kind = 0;
                    // The width is the x of the pen's width point, and the y is never read. A pen
                    // made here is never geometric.
                    o.pen = Pen{r.u32(at + 12), static_cast<double>(r.i32(at + 16)), r.u32(at + 24), false};
                    table_[r.u32(at + 8)] = o;
                }
                break;
            case kEmrExtCreatePen:
                if (need(48)) {
                    Object o;
                    o.kind = 0;
                    const uint32_t style = r.u32(at + 28);
                    // The extended pen's style, width, brush style and colour; a geometric style
                    // bit makes strokePath scale the width with the page.
                    o.pen = Pen{style, static_cast<double>(r.u32(at + 32)), r.u32(at + 40),
                                (style & kPsGeometric) != 0};
                    // A pen whose brush is null draws nothing, so its line style becomes 5 while
                    // the cap and join bits are kept.
                    if (r.u32(at + 36) == kBsNull) o.pen.style = (style & ~0xFu) | 5u;
                    table_[r.u32(at + 8)] = o;
                }
                break;
            case kEmrCreateBrushIndirect:
                if (need(24)) {
                    Object o;
                    o.kind = 1;
                    o.brush = Brush{r.u32(at + 12), r.u32(at + 16), r.u32(at + 20)};
                    table_[r.u32(at + 8)] = o;
                }
                break;
            case kEmrExtCreateFontIndirectW:
                if (need(12 + 28)) {
                    Object o;
                    o.kind = 2;
                    // Height, width, escapement, weight and the italic byte of the logical font;
                    // the orientation field between escapement and weight is skipped.
                    o.font = Font{r.i32(at + 12), r.i32(at + 16), r.i32(at + 20), r.i32(at + 28),
                                  r.u8(at + 32) != 0};
                    table_[r.u32(at + 8)] = o;
                }
                break;
            case kEmrMoveToEx:
                if (need(16)) {
                    // Only the current point moves; nothing is drawn until a LineTo.
                    state_.curX = r.i32(at + 8);
                    state_.curY = r.i32(at + 12);
                }
                break;
            case kEmrLineTo:
                if (need(16)) {
                    const double x = r.i32(at + 8), y = r.i32(at + 12);
                    // Each LineTo strokes its own segment, so consecutive segments are never
                    // joined.
                    cairo_new_path(cr_);
                    cairo_move_to(cr_, dx(state_.curX), dy(state_.curY));
                    cairo_line_to(cr_, dx(x), dy(y));
                    strokePath();
                    state_.curX = x;
                    state_.curY = y;
                }
                break;
            case kEmrRectangle:
                if (need(24)) {
                    const PageRect q = rectAt(r, at + 8);
                    cairo_new_path(cr_);
                    // Width and height are taken after mapping, so a flipped axis gives a negative
                    // size, which cairo still draws.
                    cairo_rectangle(cr_, dx(q.left), dy(q.top), dx(q.right) - dx(q.left), dy(q.bottom) - dy(q.top));
                    fillAndStroke();
                }
                break;
            case kEmrEllipse:
                if (need(24)) {
                    const PageRect q = rectAt(r, at + 8);
                    const double cx = (dx(q.left) + dx(q.right)) / 2, cy = (dy(q.top) + dy(q.bottom)) / 2;
                    const double rx = std::fabs(dx(q.right) - dx(q.left)) / 2;
                    const double ry = std::fabs(dy(q.bottom) - dy(q.top)) / 2;
                    cairo_new_path(cr_);
                    // The unit circle is drawn under a translate and scale inside save and
                    // restore, so the path keeps the ellipse's device shape while the later stroke
                    // width uses the unscaled matrix. A rectangle with no width or height draws
                    // nothing.
                    if (rx > 0 && ry > 0) {
                        cairo_save(cr_);
                        cairo_translate(cr_, cx, cy);
                        cairo_scale(cr_, rx, ry);
                        cairo_arc(cr_, 0, 0, 1, 0, 2 * kPi);
                        cairo_restore(cr_);
                        fillAndStroke();
                    }
                }
                break;
            case kEmrPolygon16:
            case kEmrPolyline16:
                if (need(28)) {
                    const uint32_t n = r.u32(at + 24);
                    // The points must fit after the 28-byte head at 4 bytes each: a 44-byte record
                    // holds at most 4 points, so a count of 5 is skipped.
                    if (n == 0 || n > (size - 28) / 4) break;
                    cairo_new_path(cr_);
                    for (uint32_t i = 0; i < n; ++i) {
                        const double x = dx(r.i16(at + 28 + 4 * i)), y = dy(r.i16(at + 30 + 4 * i));
                        if (i == 0) cairo_move_to(cr_, x, y);
                        else cairo_line_to(cr_, x, y);
                    }
                    // Polygon16 closes the path and fills before stroking, while Polyline16 only
                    // strokes the open path.
                    if (type == kEmrPolygon16) {
                        cairo_close_path(cr_);
                        fillAndStroke();
                    } else {
                        strokePath();
                    }
                }
                break;
            case kEmrPolyPolygon16:
                if (need(32)) polyPolygon(r, at, size);
                break;
            case kEmrExtTextOutW:
                // The 76 bytes cover the fixed part of the text record, up to and including its dx
                // offset.
                if (need(76)) text(r, at, size);
                break;
            default:
                break;  // header, map mode and records we never write
        }
    }

    static PageRect rectAt(const Reader& r, size_t at) {
        return PageRect{r.i32(at), r.i32(at + 4), r.i32(at + 8), r.i32(at + 12)};
    }

    // A negative value counts back from the newest saved state; a positive one names a saved
    // state, counting the oldest as 1. With three saved states, -1 restores the third and keeps
    // two, and 1 restores the first and empties the stack. Out-of-range values change nothing.
    // cairo_restore runs once per dropped level so cairo's stack stays paired with saved_.
    void restore(int32_t relative) {
        const int64_t n = static_cast<int64_t>(saved_.size());
        const int64_t keep = relative < 0 ? n + relative : int64_t{relative} - 1;
        if (keep < 0 || keep >= n) return;
        state_ = saved_[static_cast<size_t>(keep)];
        for (int64_t i = n; i > keep; --i) cairo_restore(cr_);
        saved_.resize(static_cast<size_t>(keep));
    }

    void select(uint32_t handle) {
        const Object* o = object(handle);
        // Selecting an unknown or deleted handle leaves the current selection as it was.
        if (!o) return;
        if (o->kind == 0) state_.pen = handle;
        else if (o->kind == 1) state_.brush = handle;
        else if (o->kind == 2) state_.font = handle;
    }

    // A clip rectangle covers its left and top edges, not its right and
    // bottom ones: whole pixels from left to right - 1.
    void deviceRect(const PageRect& q, double& x0, double& y0, double& x1, double& y1) const {
        // The corners are ordered first, so a rectangle given right to left or bottom to top
        // covers the same pixels.
        x0 = std::round(dx(std::min(q.left, q.right)));
        x1 = std::round(dx(std::max(q.left, q.right)));
        y0 = std::round(dy(std::min(q.top, q.bottom)));
        y1 = std::round(dy(std::max(q.top, q.bottom)));
    }

    // Clips to everything but the rectangle: a huge outer rectangle plus the inner one under the
    // even-odd rule leave a hole. An empty rectangle excludes nothing.
    void excludeClip(const PageRect& q) {
        double x0, y0, x1, y1;
        deviceRect(q, x0, y0, x1, y1);
        if (x1 <= x0 || y1 <= y0) return;
        cairo_new_path(cr_);
        cairo_rectangle(cr_, -1e6, -1e6, 2e6, 2e6);
        cairo_rectangle(cr_, x0, y0, x1 - x0, y1 - y0);
        cairo_set_fill_rule(cr_, CAIRO_FILL_RULE_EVEN_ODD);
        cairo_clip(cr_);
    }

    void intersectClip(const PageRect& q) {
        double x0, y0, x1, y1;
        deviceRect(q, x0, y0, x1, y1);
        cairo_new_path(cr_);
        // An empty or inverted rectangle becomes zero-sized, which clips everything away until the
        // state is restored.
        cairo_rectangle(cr_, x0, y0, std::max(0.0, x1 - x0), std::max(0.0, y1 - y0));
        cairo_clip(cr_);
    }

    // The polygon counts start at offset 32 and all the points follow them. The size check runs in
    // 64 bits so large counts cannot wrap, and a polygon that would run past nPoints stops the
    // record before anything is filled. All polygons go into one path, so the fill rule decides
    // their overlaps.
    void polyPolygon(const Reader& r, size_t at, uint32_t size) {
        const uint32_t nPolys = r.u32(at + 24);
        const uint32_t nPoints = r.u32(at + 28);
        const uint64_t need = 32 + 4ull * nPolys + 4ull * nPoints;
        if (nPolys == 0 || need > size) return;
        cairo_new_path(cr_);
        size_t p = at + 32 + 4ull * nPolys;
        uint64_t used = 0;
        for (uint32_t k = 0; k < nPolys; ++k) {
            const uint32_t count = r.u32(at + 32 + 4ull * k);
            if (used + count > nPoints) return;
            for (uint32_t i = 0; i < count; ++i, p += 4) {
                const double x = dx(r.i16(p)), y = dy(r.i16(p + 2));
                if (i == 0) cairo_move_to(cr_, x, y);
                else cairo_line_to(cr_, x, y);
            }
            used += count;
            if (count > 0) cairo_close_path(cr_);
        }
        fillAndStroke();
    }

    void setSource(uint32_t colorref) {
        const Colour c = colourOf(colorref);
        cairo_set_source_rgb(cr_, c.r, c.g, c.b);
    }

    // The brush's pattern: solid, or an 8 x 8 device-pixel hatch (over the
    // background colour in opaque mode).
    void fillPath() {
        const Brush b = brush();
        if (b.null()) return;
        // The fill rule follows the poly-fill mode: 2 gives winding and any other value gives
        // even-odd. fill_preserve keeps the path for the stroke that follows.
        cairo_set_fill_rule(cr_, state_.polyFillMode == 2 ? CAIRO_FILL_RULE_WINDING : CAIRO_FILL_RULE_EVEN_ODD);
        if (b.style != kBsHatched) {
            setSource(b.colour);
            cairo_fill_preserve(cr_);
            return;
        }
        // In opaque mode the background colour goes under the hatch first, so the gaps between
        // hatch lines are not left unpainted.
        if (state_.bkMode == kOpaque) {
            setSource(state_.bkColour);
            cairo_fill_preserve(cr_);
        }
        // The tile is 8 x 8 pixels. Lines sit on half-pixel centres with antialiasing off, so each
        // is exactly one pixel wide. The tile repeats from the device origin, so the hatches of
        // touching shapes line up.
        cairo_surface_t* tile = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 8, 8);
        cairo_t* t = cairo_create(tile);
        const Colour c = colourOf(b.colour);
        cairo_set_source_rgb(t, c.r, c.g, c.b);
        cairo_set_line_width(t, 1);
        cairo_set_antialias(t, CAIRO_ANTIALIAS_NONE);
        const auto line = [t](double x0, double y0, double x1, double y1) {
            cairo_move_to(t, x0, y0);
            cairo_line_to(t, x1, y1);
        };
        const uint32_t h = b.hatch;
        // Hatch 0 is horizontal, 1 vertical, 2 the diagonal from top-left to bottom-right, 3 the
        // other diagonal, 4 both straight lines and 5 both diagonals; other values draw no lines.
        if (h == 0 || h == 4) line(0, 3.5, 8, 3.5);
        if (h == 1 || h == 4) line(3.5, 0, 3.5, 8);
        if (h == 2 || h == 5) line(0, 0, 8, 8);
        if (h == 3 || h == 5) line(0, 8, 8, 0);
        cairo_stroke(t);
        cairo_destroy(t);
        cairo_pattern_t* pattern = cairo_pattern_create_for_surface(tile);
        cairo_pattern_set_extend(pattern, CAIRO_EXTEND_REPEAT);
        cairo_set_source(cr_, pattern);
        cairo_fill_preserve(cr_);
        cairo_pattern_destroy(pattern);
        cairo_surface_destroy(tile);
    }

    void strokePath() {
        const Pen p = pen();
        // A null pen only clears the path.
        if (p.null()) {
            cairo_new_path(cr_);
            return;
        }
        // Cosmetic pens up to width 1 are one device pixel. Other pens are scaled by the mean
        // scale and held between 1 and reach: width 3 at scale 2 strokes 6 pixels, and a width of
        // 1e9 strokes reach pixels.
        const bool wide = p.geometric || p.width > 1;
        const double w = wide ? std::clamp(p.width * scale(), 1.0, reach_) : 1.0;
        cairo_set_line_width(cr_, w);
        cairo_line_cap_t cap = CAIRO_LINE_CAP_ROUND;
        // The end-cap bits pick square, flat or, by default, round; one-pixel pens always use flat
        // ends.
        if ((p.style & 0xF00) == 0x100) cap = CAIRO_LINE_CAP_SQUARE;
        else if ((p.style & 0xF00) == kPsEndcapFlat) cap = CAIRO_LINE_CAP_BUTT;
        if (!wide) cap = CAIRO_LINE_CAP_BUTT;
        cairo_set_line_cap(cr_, cap);
        cairo_line_join_t join = CAIRO_LINE_JOIN_ROUND;
        // The join bits pick bevel, miter or, by default, round.
        if ((p.style & 0xF000) == 0x1000) join = CAIRO_LINE_JOIN_BEVEL;
        else if ((p.style & 0xF000) == 0x2000) join = CAIRO_LINE_JOIN_MITER;
        cairo_set_line_join(cr_, join);
        const double u = wide ? w : 1.0;
        std::vector<double> dashes;
        // The four dashed styles scale with a wide pen's width, while one-pixel pens use fixed
        // pixel patterns. Example: a dashed pen 4 pixels wide draws 12 on and 4 off.
        switch (p.style & 0xF) {
            case 1: dashes = wide ? std::vector<double>{3 * u, u} : std::vector<double>{18, 6}; break;
            case 2: dashes = wide ? std::vector<double>{u, u} : std::vector<double>{3, 3}; break;
            case 3: dashes = wide ? std::vector<double>{3 * u, u, u, u} : std::vector<double>{9, 6, 3, 6}; break;
            case 4:
                dashes = wide ? std::vector<double>{3 * u, u, u, u, u, u} : std::vector<double>{9, 3, 3, 3, 3, 3};
                break;
            default: break;
        }
        cairo_set_dash(cr_, dashes.empty() ? nullptr : dashes.data(), static_cast<int>(dashes.size()), 0);
        setSource(p.colour);
        cairo_stroke(cr_);
        // The dash is cleared so that later strokes start solid.
        cairo_set_dash(cr_, nullptr, 0, 0);
    }

    void fillAndStroke() {
        fillPath();
        strokePath();
        // Clears any path that is left, including the one kept by the fill when the pen is null.
        cairo_new_path(cr_);
    }

    // Reads the reference point at 36, the character count at 44, the string offset at 48, the
    // options at 52, the clip rectangle at 56 and the dx offset at 72, all counted from the
    // record's start.
    void text(const Reader& r, size_t at, uint32_t size) {
        const double refX = r.i32(at + 36);
        const double refY = r.i32(at + 40);
        const uint32_t n = r.u32(at + 44);
        const uint32_t offString = r.u32(at + 48);
        const uint32_t options = r.u32(at + 52);
        const PageRect clip = rectAt(r, at + 56);
        const uint32_t offDx = r.u32(at + 72);
        // Rejects an empty or oversized count, and a string that starts inside the fixed part or
        // runs past the record. A dx array that does not fit is ignored, and the advances then
        // come from the font.
        if (n == 0 || n > size || offString < 76 || uint64_t{offString} + 2ull * n > size) return;
        const bool withDx = offDx != 0 && offDx >= 76 && uint64_t{offDx} + 4ull * n <= size;
        PlayerFace& face = playerFace();
        // Without the font face no text is drawn.
        if (!face.ok()) return;

        const Font f = font();
        // Cell height and em size in page units; neither grows past the
        // reach on the picture.
        const double height = f.height;
        // A positive height is the cell height, a negative one is the em size turned into a cell,
        // and 0 means 16. Example with 1000 units per em and a 1150-unit cell: height -20 gives a
        // cell of 23 and an em of 20.
        double cell = height > 0 ? height : height < 0 ? -height * face.cellUnits / face.unitsPerEm : 16;
        cell = std::min(cell, reach_ / std::fabs(sy_));
        const double em = cell * face.unitsPerEm / face.cellUnits;
        const double ascent = cell * face.ascentUnits / face.cellUnits;
        const double descent = cell - ascent;
        // A positive width sets the horizontal em from the font's average character width: width
        // 10 with 1000 units per em and a 500-unit average gives emX 20, held within reach.
        // Otherwise glyphs keep the em in both directions.
        const double emX =
            f.width > 0 ? std::min(f.width * face.unitsPerEm / face.avgWidthUnits, reach_ / std::fabs(sx_)) : em;

        // Code points with the advance of each (page units).
        std::vector<std::pair<char32_t, double>> glyphs;
        double total = 0;
        for (uint32_t i = 0; i < n; ++i) {
            char32_t cp = r.u16(at + offString + 2 * i);
            double adv = withDx ? r.i32(at + offDx + 4 * i) : -1;
            // A high surrogate followed by a low one forms one code point, and its advance is the
            // sum of both dx entries.
            if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < n) {
                const char16_t low = r.u16(at + offString + 2 * (i + 1));
                if (low >= 0xDC00 && low <= 0xDFFF) {
                    cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                    ++i;
                    if (withDx) adv += r.i32(at + offDx + 4 * i);
                }
            }
            // A missing or negative dx entry falls back to the glyph's own advance at emX, or to
            // half an em when the font cannot load the glyph.
            if (adv < 0) {
                adv = em / 2;
                if (FT_Load_Char(face.face, cp, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING) == 0)
                    adv = face.face->glyph->metrics.horiAdvance * emX / face.unitsPerEm;
            }
            glyphs.emplace_back(cp, adv);
            total += adv;
        }

        // The baseline's start in page units, along the escapement.
        const double angle = f.escapement / 10.0 * kPi / 180.0;
        const double ux = std::cos(angle), uy = -std::sin(angle);  // along the baseline (y down)
        const double vx = -uy, vy = ux;                             // down from the baseline
        double along = 0;
        // Only the horizontal alignment bits are read: right puts the reference point at the
        // text's end, centre at its middle.
        const uint32_t h = state_.textAlign & 6u;
        if (h == kTaRight) along = -total;
        else if (h == kTaCenter) along = -total / 2;
        double down = ascent;  // TA_TOP: the reference point is the cell's top
        const uint32_t v = state_.textAlign & 24u;
        // Baseline alignment puts the reference point on the baseline, and bottom alignment puts
        // it one descent below.
        if (v == kTaBaseline) down = 0;
        else if (v == kTaBottom) down = -descent;
        // Example: top-left alignment at (100, 50) with ascent 18 and no escapement starts the
        // baseline at (100, 68).
        const double bx = refX + along * ux + down * vx;
        const double by = refY + along * uy + down * vy;

        // The save keeps this record's clip and font settings from reaching later records.
        cairo_save(cr_);
        // Option bit 4 clips the text to the record's rectangle.
        if (options & 4u) intersectClip(clip);
        if (options & 2u) {  // ETO_OPAQUE: the rectangle in the background colour
            double x0, y0, x1, y1;
            deviceRect(clip, x0, y0, x1, y1);
            cairo_new_path(cr_);
            cairo_rectangle(cr_, x0, y0, x1 - x0, y1 - y0);
            setSource(state_.bkColour);
            cairo_fill(cr_);
        }
        if (state_.bkMode == kOpaque) {  // the text's cells in the background colour
            cairo_new_path(cr_);
            // The cell area starts one ascent above the baseline and spans the whole advance and
            // one cell height, turned with the baseline.
            const double tx = bx - ascent * vx, ty = by - ascent * vy;
            cairo_move_to(cr_, dx(tx), dy(ty));
            cairo_line_to(cr_, dx(tx + total * ux), dy(ty + total * uy));
            cairo_line_to(cr_, dx(tx + total * ux + cell * vx), dy(ty + total * uy + cell * vy));
            cairo_line_to(cr_, dx(tx + cell * vx), dy(ty + cell * vy));
            cairo_close_path(cr_);
            setSource(state_.bkColour);
            cairo_fill(cr_);
        }

        cairo_set_font_face(cr_, face.cairoFace);
        // Font matrix: the em box, turned by the escapement, stretched as the
        // page is.
        cairo_matrix_t m;
        const double c = std::cos(angle), s = std::sin(angle);
        // Glyph space (x right, y down) -> page: x along the baseline, y down from it.
        const double a = emX * c, b = -emX * s, cc = em * s, d = em * c;
        // Each axis of the turned em box is then stretched by the page's x and y scales, just as
        // points are by dx and dy.
        cairo_matrix_init(&m, a * sx_, b * sy_, cc * sx_, d * sy_, 0, 0);
        cairo_set_font_matrix(cr_, &m);
        cairo_font_options_t* fo = cairo_font_options_create();
        cairo_font_options_set_hint_metrics(fo, CAIRO_HINT_METRICS_OFF);
        cairo_set_font_options(cr_, fo);
        cairo_font_options_destroy(fo);

        std::vector<cairo_glyph_t> out;
        out.reserve(glyphs.size());
        double pen = 0;
        for (const auto& [cp, adv] : glyphs) {
            // Glyphs go at the advances computed above rather than cairo's own; a code point the
            // font lacks gets glyph index 0.
            const unsigned long index = FT_Get_Char_Index(face.face, cp);
            const double gx = bx + pen * ux, gy = by + pen * uy;
            out.push_back(cairo_glyph_t{index, dx(gx), dy(gy)});
            pen += adv;
        }
        setSource(state_.textColour);
        cairo_show_glyphs(cr_, out.data(), static_cast<int>(out.size()));
        cairo_restore(cr_);
    }

    cairo_t* cr_;
    double sx_, sy_, ox_, oy_;
    double reach_;
    DcState state_;
    std::vector<DcState> saved_;
    std::map<uint32_t, Object> table_;
    std::map<uint32_t, Object> stock_;
};

struct PngSink {
    std::vector<uint8_t>* out;
};

// Appends each chunk that libpng emits to the output vector; the flush callback has nothing to do
// for memory output.
void pngWrite(png_structp png, png_bytep data, png_size_t n) {
    auto* sink = static_cast<PngSink*>(png_get_io_ptr(png));
    sink->out->insert(sink->out->end(), data, data + n);
}

void pngFlush(png_structp) {}

}  // namespace

// Returns the colour as 0xRRGGBB; x and y must lie inside the image, since nothing here checks
// them.
uint32_t RgbImage::rgb(int32_t x, int32_t y) const {
    const size_t at = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 3;
    return uint32_t{pixels[at]} << 16 | uint32_t{pixels[at + 1]} << 8 | pixels[at + 2];
}

bool playEmf(const std::vector<uint8_t>& bytes, int32_t width, int32_t height, RgbImage& image) {
    // The image is reset first, so a false return leaves it empty.
    image = RgbImage{};
    if (width < 1 || height < 1 || width > kEmfPictureMaxSide || height > kEmfPictureMaxSide) return false;
    const Reader r(bytes.data(), bytes.size());
    // The first record must be the header, at least 88 bytes long, with the EMF signature at
    // offset 40.
    if (!r.has(0, 88) || r.u32(0) != kEmrHeader || r.u32(40) != kEmfSignatureWord) return false;
    const uint32_t headerSize = r.u32(4);
    if (headerSize < 88 || !r.has(0, headerSize)) return false;
    const PageRect frame{r.i32(24), r.i32(28), r.i32(32), r.i32(36)};
    const double devPxX = r.i32(72), devPxY = r.i32(76), devMmX = r.i32(80), devMmY = r.i32(84);
    double fx0, fy0, fx1, fy1;
    // The frame is in 0.01 mm, and the device fields give pixels per mm. Example: a right edge of
    // 21000 with 1920 pixels over 508 mm is 210 mm x 1920 / 508, about 793.7 page units.
    if (devPxX > 0 && devPxY > 0 && devMmX > 0 && devMmY > 0) {
        // 0.01 mm -> reference pixels (page units).
        fx0 = frame.left / 100.0 * devPxX / devMmX;
        fx1 = frame.right / 100.0 * devPxX / devMmX;
        fy0 = frame.top / 100.0 * devPxY / devMmY;
        fy1 = frame.bottom / 100.0 * devPxY / devMmY;
    } else {  // no device size: the bounds stand for the frame
        fx0 = r.i32(8);
        fy0 = r.i32(12);
        // Bounds are inclusive, hence the + 1: bounds 0 to 99 cover 100 units.
        fx1 = r.i32(16) + 1.0;
        fy1 = r.i32(20) + 1.0;
    }
    // An empty or inverted frame yields no picture.
    if (!(fx1 > fx0) || !(fy1 > fy0)) return false;

    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return false;
    }
    cairo_t* cr = cairo_create(surface);
    // The surface is painted white first, so areas that no record touches come out white.
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    // Example: a frame 793.7 units wide on an 800-pixel image gives sx of about 1.008, and the
    // offset -fx0 * sx puts the frame's left edge on pixel 0.
    const double sx = width / (fx1 - fx0), sy = height / (fy1 - fy0);
    // Pens and text cells are held to twice the picture's diagonal: past
    // that they span the whole picture already, and a wider one only costs
    // time and memory.
    const double reach = 2 * std::hypot(static_cast<double>(width), static_cast<double>(height));
    Player player(cr, sx, sy, -fx0 * sx, -fy0 * sy, reach);
    player.play(r);
    cairo_destroy(cr);
    // The surface is flushed before its bytes are read directly below.
    cairo_surface_flush(surface);

    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    image.width = width;
    image.height = height;
    image.pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 3);
    // RGB24 keeps each pixel in a 32-bit word with red in bits 16 to 23 and the top byte unused;
    // rows lie stride bytes apart, which can exceed width x 4.
    for (int32_t y = 0; y < height; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride);
        uint8_t* out = image.pixels.data() + static_cast<size_t>(y) * width * 3;
        for (int32_t x = 0; x < width; ++x) {
            const uint32_t px = row[x];
            out[3 * x] = static_cast<uint8_t>(px >> 16);
            out[3 * x + 1] = static_cast<uint8_t>(px >> 8);
            out[3 * x + 2] = static_cast<uint8_t>(px);
        }
    }
    cairo_surface_destroy(surface);
    return true;
}

bool encodeRgbPng(const RgbImage& image, std::vector<uint8_t>& png) {
    png.clear();
    // Fails on an empty image or a pixel buffer that is not exactly width x height x 3; png is
    // empty after any failure.
    if (image.width < 1 || image.height < 1 ||
        image.pixels.size() != static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 3)
        return false;
    png_structp writer = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!writer) return false;
    png_infop info = png_create_info_struct(writer);
    if (!info) {
        png_destroy_write_struct(&writer, nullptr);
        return false;
    }
    std::vector<png_bytep> rows(static_cast<size_t>(image.height));
    for (int32_t y = 0; y < image.height; ++y)
        rows[static_cast<size_t>(y)] =
            const_cast<png_bytep>(image.pixels.data() + static_cast<size_t>(y) * image.width * 3);
    PngSink sink{&png};
    // libpng reports errors by jumping back here, where the structures are freed and any partial
    // output is dropped.
    if (setjmp(png_jmpbuf(writer))) {
        png_destroy_write_struct(&writer, &info);
        png.clear();
        return false;
    }
    png_set_write_fn(writer, &sink, pngWrite, pngFlush);
    png_set_IHDR(writer, info, static_cast<png_uint_32>(image.width), static_cast<png_uint_32>(image.height), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_rows(writer, info, rows.data());
    // The whole image is written in one call as 8-bit RGB without interlacing.
    png_write_png(writer, info, PNG_TRANSFORM_IDENTITY, nullptr);
    png_destroy_write_struct(&writer, &info);
    return true;
}
