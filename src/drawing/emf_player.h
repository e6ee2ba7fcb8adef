#pragma once
// Our player of enhanced metafiles: it reads the records that our metafile
// writer (drawing/emf_writer.h) emits and draws them with cairo onto a white
// RGB picture, the metafile's frame stretched to the whole picture, as a
// metafile played onto a rectangle would be.
//
// Mapping: the frame (0.01 mm) becomes reference-device pixels through the
// header's device size in pixels and millimetres; that rectangle of page
// units fills the picture, x and y scaled apart. Pens, brushes and fonts go
// through the metafile's object table (slot 0 is the metafile itself; stock
// objects have bit 31 set). Lines, fills, clipping and text are cairo's; text
// is drawn with the pinned CJK font file (drawing/plan_font.h) at the
// record's advances. Records we do not write are skipped; a record whose size
// runs past the data ends the play there (what was drawn stays).
//
// Cost: one pass over the records; the picture takes width x height x 4 bytes
// while drawing. Stateless between calls; any thread may play its own
// metafile, but the font face is shared, so text drawing is main thread only.
#include <cstdint>
#include <vector>

// The largest width or height a picture may have; a larger one is refused
// before anything is allocated.
inline constexpr int32_t kEmfPictureMaxSide = 16384;

// An RGB picture, rows top to bottom, three bytes per pixel.
struct RgbImage {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> pixels;  // width x height x 3

    // 0xRRGGBB of the pixel at (x, y); the caller keeps inside the picture.
    uint32_t rgb(int32_t x, int32_t y) const;
};

// Plays the metafile bytes onto a new white picture of width x height. False
// (image left empty) when width or height is below 1 or above
// kEmfPictureMaxSide, or when the bytes do not begin with a metafile header
// (record type 1, the " EMF" signature, a frame of positive size).
bool playEmf(const std::vector<uint8_t>& bytes, int32_t width, int32_t height, RgbImage& image);

// The picture as PNG file bytes (8-bit RGB, no interlace). False when
// the picture is empty or the encoder fails.
bool encodeRgbPng(const RgbImage& image, std::vector<uint8_t>& png);
