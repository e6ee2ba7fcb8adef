#pragma once
// The LoadPlanShare code on its way out and back in: the bitstream
// compressed into one zlib stream (level 9), written as base64url text
// behind the viewer's address (the share URL), and the URL drawn as a QR
// picture (PNG, 24-bit RGB, a quiet zone of 4 light modules).
//
// Compression and inflation throw LoadPlanShareError; the picture reports
// by result and reason and never throws. Thread-safe: nothing is shared.
#include <cstdint>
#include <string>
#include <vector>

#include "core/wstr.h"
#include "drawing/share_doc.h"

namespace qrcodegen {
class QrCode;
}

// The bitstream of the document, compressed; the same document always gives
// the same bytes.
std::vector<uint8_t> compressSharePayload(const SharePlanDoc& doc);
// The bitstream inside a payload that is exactly one complete zlib stream.
// An inflated stream of more than kShareMaxInflated bytes is refused
// ("LoadPlanShare inflated bitstream is too large").
std::vector<uint8_t> inflateSharePayload(const std::vector<uint8_t>& payload);
inline constexpr size_t kShareMaxInflated = size_t{16} << 20;

// RFC 4648 base64url without padding: ceil(4 n / 3) characters.
std::string base64UrlEncode(const std::vector<uint8_t>& bytes);

// "https://" + host + "/z#" + the base64url text of the payload.
WStr makeShareUrl(const SharePlanDoc& doc, const WStr& host);

// Pixels per module of a picture of about sizeMm at 300 dpi for a symbol of
// `modules` modules: target = round(sizeMm / 25.4 × 300), at least 1;
// round(target / (modules + 8)), at least 2.
int32_t shareQrModulePixels(double sizeMm, int32_t modules);

// The URL (strict UTF-8) as one byte segment, level L raised where the
// version allows, smallest version 1..40, mask by penalty; saved as a PNG
// of (n + 8) × p pixels square. False with the cause in reason; no file is
// left on failure.
bool writeShareQrPng(const WStr& url, const WStr& pngPath, double sizeMm, WStr& reason);
// Rasters a symbol at p pixels per module and saves it as PNG (atomic save).
bool saveQrPng(const qrcodegen::QrCode& symbol, const WStr& pngPath, int32_t pixelsPerModule, WStr& reason);
