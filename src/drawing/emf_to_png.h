#pragma once
// A metafile file turned into a PNG picture: read, played onto a white
// picture of the asked size with the drawing stretched to fill it
// (drawing/emf_player.h) and written as an 8-bit RGB PNG.
#include <cstdint>

#include "core/wstr.h"

// True when the PNG was written at pngPath. False, with nothing written to
// any stream and no file touched, when width or height is below 1 or above
// kEmfPictureMaxSide or the metafile cannot be read or is no metafile; false
// when the PNG cannot be written (a folder that does not exist included).
// Paths take "\" or "/" between their parts.
bool emfToPng(const WStr& emfPath, const WStr& pngPath, int32_t width, int32_t height);
