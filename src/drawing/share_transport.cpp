#include "drawing/share_transport.h"

#include <png.h>
#include <qrcodegen.hpp>
#include <zlib.h>

#include <cmath>
#include <csetjmp>
#include <new>

#include "core/text.h"
#include "platform/path_text.h"
#include "workbook/zip/atomic_save.h"

namespace {

[[noreturn]] void fail(const char* message) { throw LoadPlanShareError(message); }

// Releases the inflater on every way out.
struct Inflater {
    z_stream s{};
    bool open = false;
    ~Inflater() {
        if (open) inflateEnd(&s);
    }
};

// The libpng write callback appends each chunk to the vector set as the io pointer in encodePng.
void pngToVector(png_structp png, png_bytep data, png_size_t n) {
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + n);
}

void pngFlush(png_structp) {}

// PNG bytes of an RGB picture of w × w pixels, rows given; false on a
// libpng failure.
bool encodePng(const std::vector<uint8_t>& pixels, int32_t w, std::vector<uint8_t>& out, bool& noEncoder) {
    // noEncoder is true only when libpng's structures cannot be created. Any later libpng error
    // returns false with noEncoder false.
    noEncoder = false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) {
        noEncoder = true;
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        noEncoder = true;
        return false;
    }
    std::vector<png_bytep> rows(static_cast<size_t>(w));
    // Each row pointer points into pixels at y × w × 3, three bytes per pixel, so no pixel data is
    // copied.
    for (int32_t y = 0; y < w; ++y)
        rows[static_cast<size_t>(y)] = const_cast<png_bytep>(pixels.data() + static_cast<size_t>(y) * w * 3);
    // libpng jumps back here on any error during the write. The structures are freed and false is
    // returned.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, &out, pngToVector, pngFlush);
    png_set_IHDR(png, info, static_cast<png_uint_32>(w), static_cast<png_uint_32>(w), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_rows(png, info, rows.data());
    png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

std::vector<uint8_t> compressSharePayload(const SharePlanDoc& doc) {
    const std::vector<uint8_t> bits = encodeSharePlan(doc);
    // zlib lengths are uLong, so larger inputs are refused before the casts.
    if (bits.size() > 0xFFFFFFFFull) fail("LoadPlanShare bitstream is too large to compress");
    // compressBound gives the worst-case output size, so one compress2 call always has room. The
    // buffer is then cut to the actual length.
    uLongf outLen = compressBound(static_cast<uLong>(bits.size()));
    std::vector<uint8_t> out(outLen);
    if (compress2(out.data(), &outLen, bits.data(), static_cast<uLong>(bits.size()), 9) != Z_OK)
        fail("LoadPlanShare zlib compression failed");
    out.resize(outLen);
    return out;
}

std::vector<uint8_t> inflateSharePayload(const std::vector<uint8_t>& payload) {
    if (payload.empty()) fail("LoadPlanShare payload is empty");
    if (payload.size() > 0xFFFFFFFFull) fail("LoadPlanShare payload is too large");
    Inflater in;
    in.s.next_in = const_cast<Bytef*>(payload.data());
    in.s.avail_in = static_cast<uInt>(payload.size());
    if (inflateInit(&in.s) != Z_OK) fail("LoadPlanShare zlib initialization failed");
    in.open = true;
    std::vector<uint8_t> out;
    // Output is produced in 4096-byte windows.
    uint8_t window[4096];
    for (;;) {
        in.s.next_out = window;
        in.s.avail_out = sizeof window;
        const int rc = inflate(&in.s, Z_NO_FLUSH);
        const size_t produced = sizeof window - in.s.avail_out;
        // The cap is checked before each append, so the output never grows past kShareMaxInflated.
        if (out.size() + produced > kShareMaxInflated) fail("LoadPlanShare inflated bitstream is too large");
        out.insert(out.end(), window, window + produced);
        if (rc == Z_STREAM_END) break;
        if (rc != Z_OK) {
            // A buffer error with all input used up means the stream ended before its end marker.
            if (rc == Z_BUF_ERROR && in.s.avail_in == 0) fail("LoadPlanShare zlib stream is truncated");
            fail("LoadPlanShare payload is not a valid zlib stream");
        }
        // A round that produced nothing with no input left cannot make progress, so the stream is
        // treated as truncated.
        if (produced == 0 && in.s.avail_in == 0) fail("LoadPlanShare zlib stream is truncated");
    }
    // Compressed bytes after the end of the stream are refused rather than ignored.
    if (in.s.avail_in != 0) fail("LoadPlanShare payload has trailing compressed bytes");
    return out;
}

SharePlanDoc SharePlanDoc::fromPayload(const std::vector<uint8_t>& payload) {
    return decodeSharePlan(inflateSharePayload(payload));
}

std::string base64UrlEncode(const std::vector<uint8_t>& bytes) {
    static const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
    std::string out;
    // The output is unpadded, so each 3-byte group gives 4 characters and a tail of 1 or 2 bytes
    // gives 2 or 3. For example FF FF encodes as "__8".
    out.reserve((bytes.size() * 4 + 2) / 3);
    for (size_t i = 0; i < bytes.size(); i += 3) {
        const size_t n = std::min<size_t>(3, bytes.size() - i);
        const uint32_t b0 = bytes[i];
        const uint32_t b1 = n > 1 ? bytes[i + 1] : 0;
        const uint32_t b2 = n > 2 ? bytes[i + 2] : 0;
        out.push_back(kAlphabet[b0 >> 2]);
        out.push_back(kAlphabet[((b0 & 3) << 4) | (b1 >> 4)]);
        if (n > 1) out.push_back(kAlphabet[((b1 & 15) << 2) | (b2 >> 6)]);
        if (n > 2) out.push_back(kAlphabet[b2 & 63]);
    }
    return out;
}

WStr makeShareUrl(const SharePlanDoc& doc, const WStr& host) {
    const std::string text = base64UrlEncode(compressSharePayload(doc));
    WStr url = u"https://" + host + u"/z#";
    for (char c : text) url.push_back(static_cast<char16_t>(c));
    return url;
}

int32_t shareQrModulePixels(double sizeMm, int32_t modules) {
    // The target size is in pixels at 300 per inch. For example 30 mm gives 354 pixels; a
    // 25-module symbol plus 8 quiet modules then gets round(354 / 33) = 11 pixels per module.
    // There are never fewer than 2.
    const int64_t target = std::max<int64_t>(1, std::llround(sizeMm / 25.4 * 300.0));
    const int64_t p = std::llround(static_cast<double>(target) / static_cast<double>(modules + 8));
    return static_cast<int32_t>(std::max<int64_t>(2, p));
}

bool writeShareQrPng(const WStr& url, const WStr& pngPath, double sizeMm, WStr& reason) {
    reason.clear();
    try {
        // The URL goes through the strict UTF-8 conversion. Its LoadPlanShareError, like any QR
        // encoding failure, ends in the catch blocks below.
        const std::string utf8 = shareLabelToUtf8(url);
        const std::vector<uint8_t> data(utf8.begin(), utf8.end());
        const std::vector<qrcodegen::QrSegment> segs{qrcodegen::QrSegment::makeBytes(data)};
        // Uses error correction LOW, any version from 1 to 40, automatic mask choice, and a raised
        // correction level whenever it still fits the same version.
        const qrcodegen::QrCode qr = qrcodegen::QrCode::encodeSegments(segs, qrcodegen::QrCode::Ecc::LOW, 1, 40, -1, true);
        return saveQrPng(qr, pngPath, shareQrModulePixels(sizeMm, qr.getSize()), reason);
    } catch (const std::exception& e) {
        reason = u"LoadPlanShare QR PNG failed: " + utf8ToWStr(e.what());
    } catch (...) {
        reason = u"LoadPlanShare QR PNG failed with an unknown error.";
    }
    return false;
}

bool saveQrPng(const qrcodegen::QrCode& symbol, const WStr& pngPath, int32_t p, WStr& reason) {
    const int32_t n = symbol.getSize();
    // Four quiet modules on each side. For example n = 25 and p = 11 give a 363-pixel square.
    const int32_t w = p * (n + 8);
    std::vector<uint8_t> pixels;
    try {
        // Every pixel starts white (0xFF). A failed allocation is reported through reason instead
        // of escaping.
        pixels.assign(static_cast<size_t>(w) * static_cast<size_t>(w) * 3, 0xFF);
    } catch (const std::bad_alloc&) {
        reason = u"GDI+ could not allocate the QR bitmap.";
        return false;
    }
    for (int32_t y = 0; y < w; ++y) {
        for (int32_t x = 0; x < w; ++x) {
            // Pixel coordinates are divided down to modules and shifted by the quiet zone, so
            // negative or out-of-range modules stay white.
            const int32_t mx = x / p - 4;
            const int32_t my = y / p - 4;
            if (mx >= 0 && my >= 0 && mx < n && my < n && symbol.getModule(mx, my)) {
                uint8_t* px = pixels.data() + (static_cast<size_t>(y) * w + x) * 3;
                px[0] = px[1] = px[2] = 0;
            }
        }
    }
    std::vector<uint8_t> png;
    bool noEncoder = false;
    if (!encodePng(pixels, w, png, noEncoder)) {
        reason = noEncoder ? u"GDI+ PNG encoder is unavailable." : u"GDI+ could not save the QR PNG.";
        return false;
    }
    WStr error;
    // Any failure of the atomic save is reported with the same text as a failed encode.
    if (!saveFileAtomic(pathFromText(pngPath), png.data(), png.size(), error)) {
        reason = u"GDI+ could not save the QR PNG.";
        return false;
    }
    return true;
}
