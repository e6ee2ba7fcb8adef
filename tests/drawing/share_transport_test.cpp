/*
 * Checks how a SharePlanDoc becomes a link and a QR picture. The document is encoded, then
 * zlib-compressed, then base64url-encoded after a fixed https prefix, and the resulting URL is
 * rendered as a PNG. The payload tests check round trips through inflateSharePayload and
 * fromPayload, byte-for-byte determinism, and the exact error text for empty, cut, padded,
 * corrupted and oversized streams. The QR tests check how pixels per module follow the target
 * millimetres and the module count, and that writeShareQrPng reports each failure through its
 * reason argument.
 */
#include "drawing/share_transport.h"

#include <gtest/gtest.h>
#include <qrcodegen.hpp>
#include <zlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "core/text.h"
#include "support/emf_walk.h"

namespace fs = std::filesystem;

namespace {

// Stacks the boxes six high in columns of 780 by 600, three columns across, and ba rises by one
// each time a new column starts. For example, box 7 is column 1, level 1: x 780..1560, z 0..600,
// height 400..800, with ba 1.
SharePlanDoc sampleDoc(int boxes) {
    SharePlanDoc d;
    d.spaceX = 2352;
    d.spaceZ = 12032;
    d.spaceY = 2698;
    d.qColour = true;
    d.entries = {ShareEntry{u"\u6C99\u53D1 3-seat", Rgba(200, 180, 120, 255)},
                 ShareEntry{u"Table 120", Rgba(90, 60, 30, 255)}};
    int32_t ba = 0;
    for (int i = 0; i < boxes; ++i) {
        const int col = i / 6, level = i % 6;
        if (i > 0 && level == 0) ++ba;
        const int x = (col % 3) * 780, z = (col / 3) * 600;
        d.boxes.push_back(ShareBox{Cuboid(x, z, level * 400, x + 780, z + 600, level * 400 + 400),
                                   static_cast<uint8_t>(col % 2), ba, static_cast<uint32_t>(i == 0 ? 0 : col % 2)});
    }
    // With more than six boxes, box 6 is set to entry 1. The loop below resets any entry 1 on
    // boxes 1 to 5, so none of those five refers to the second entry.
    if (boxes > 6) d.boxes[6].iEntry = 1;
    for (size_t i = 1; i < d.boxes.size(); ++i)
        if (d.boxes[i].iEntry == 1 && i < 6) d.boxes[i].iEntry = 0;
    return d;
}

// Returns the what() text of a LoadPlanShareError thrown by f, or "(no error)" when f returns
// normally; any other exception type propagates out of the test.
std::string messageOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const LoadPlanShareError& e) {
        return e.what();
    }
    return "(no error)";
}

TEST(ShareTransport, PayloadRoundTripAndDeterminism) {
    const SharePlanDoc d = sampleDoc(60);
    d.validate();
    const auto payload = compressSharePayload(d);
    // Compressing the same document twice must give identical bytes.
    EXPECT_EQ(compressSharePayload(d), payload);
    EXPECT_EQ(inflateSharePayload(payload), encodeSharePlan(d));
    EXPECT_EQ(SharePlanDoc::fromPayload(payload), d);
    // A zlib stream: header CMF 0x78 and a check that divides 31.
    ASSERT_GE(payload.size(), 6u);
    EXPECT_EQ(payload[0], 0x78);
    EXPECT_EQ((payload[0] * 256 + payload[1]) % 31, 0);
}

TEST(ShareTransport, Base64UrlOfOneTwoThreeBytes) {
    const std::pair<std::vector<uint8_t>, std::string> rows[] = {
        {{}, ""},
        {{0xFB}, "-w"},                 // 111110 11(0000)
        {{0xFB, 0xFF}, "-_8"},          // 111110 111111 1111(00)
        {{0xFB, 0xFF, 0xBF}, "-_-_"},   // 111110 111111 111110 111111
        {{'M', 'a', 'n', 'M'}, "TWFuTQ"},
        {{0x00, 0x10, 0x83}, "ABCD"},
    };
    // Each row pairs its input with the unpadded base64url text: one byte gives two characters,
    // two bytes give three and three bytes give four. The 0xFB and 0xFF rows show '-' and '_' in
    // the alphabet positions 62 and 63.
    for (const auto& [in, out] : rows) EXPECT_EQ(base64UrlEncode(in), out) << out;
}

TEST(ShareTransport, UrlShape) {
    const WStr url = makeShareUrl(sampleDoc(12), u"view.example.org");
    const WStr head = u"https://view.example.org/z#";
    ASSERT_EQ(url.compare(0, head.size(), head), 0);
    const WStr tail = url.substr(head.size());
    EXPECT_EQ(tail.find(u'='), WStr::npos);
    for (char16_t c : tail)
        EXPECT_TRUE((c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'-' ||
                    c == u'_');
    const size_t payloadLen = compressSharePayload(sampleDoc(12)).size();
    // Unpadded base64 of n bytes has (4n + 2) / 3 characters in integer division. For example, 100
    // bytes give 402 / 3 = 134: 33 full groups make 132 characters, and the leftover byte adds 2.
    EXPECT_EQ(tail.size(), (payloadLen * 4 + 2) / 3);
}

TEST(ShareTransport, InflationRefusals) {
    const auto payload = compressSharePayload(sampleDoc(30));
    // cut(n) keeps the first n payload bytes; the cast is there for the iterator arithmetic.
    auto cut = [&](size_t n) { return std::vector<uint8_t>(payload.begin(), payload.begin() + static_cast<long>(n)); };
    std::vector<uint8_t> extra = payload;
    extra.push_back(0);
    std::vector<uint8_t> badHeader = payload;
    // Flipping the low bit of FLG changes CMF * 256 + FLG by one, so it is no longer a multiple of
    // 31.
    badHeader[1] ^= 0x01;
    std::vector<uint8_t> badSum = payload;
    // The last four bytes of a zlib stream are its Adler-32 check, so flipping the final byte
    // breaks the checksum.
    badSum.back() ^= 0xFF;
    const std::pair<std::vector<uint8_t>, const char*> rows[] = {
        {{}, "LoadPlanShare payload is empty"},
        {cut(1), "LoadPlanShare zlib stream is truncated"},
        {cut(payload.size() - 1), "LoadPlanShare zlib stream is truncated"},
        {extra, "LoadPlanShare payload has trailing compressed bytes"},
        {badHeader, "LoadPlanShare payload is not a valid zlib stream"},
        {badSum, "LoadPlanShare payload is not a valid zlib stream"},
    };
    for (const auto& [bytes, message] : rows)
        EXPECT_EQ(messageOf([&] { inflateSharePayload(bytes); }), message) << bytes.size();
    // Cut anywhere, a payload is refused as truncated or as invalid.
    for (size_t n = 1; n < payload.size(); ++n) {
        // Every prefix from 1 byte up to one byte short must fail with one of these two messages,
        // never with another error and never as a success.
        const std::string m = messageOf([&] { inflateSharePayload(cut(n)); });
        EXPECT_TRUE(m == "LoadPlanShare zlib stream is truncated" ||
                    m == "LoadPlanShare payload is not a valid zlib stream")
            << n << " " << m;
    }
    // A stream that is not a share bitstream inflates but does not decode.
    std::vector<uint8_t> other(64, 'x');
    // Builds a well-formed zlib stream of 64 'x' bytes with zlib's compress2 at level 9. It
    // inflates cleanly, so the refusal has to come from decoding the bitstream.
    uLongf len = compressBound(other.size());
    std::vector<uint8_t> z(len);
    ASSERT_EQ(compress2(z.data(), &len, other.data(), other.size(), 9), Z_OK);
    z.resize(len);
    EXPECT_EQ(messageOf([&] { SharePlanDoc::fromPayload(z); }), "LoadPlanShare magic is invalid");
}

TEST(ShareTransport, InflationIsBounded) {
    // 17 MiB of zeros compress to a few KiB; inflating them stops at 16 MiB.
    std::vector<uint8_t> zeros((size_t{17} << 20), 0);
    uLongf len = compressBound(zeros.size());
    std::vector<uint8_t> z(len);
    ASSERT_EQ(compress2(z.data(), &len, zeros.data(), zeros.size(), 9), Z_OK);
    z.resize(len);
    EXPECT_LT(z.size(), 100000u);
    EXPECT_EQ(messageOf([&] { inflateSharePayload(z); }), "LoadPlanShare inflated bitstream is too large");
    // Exactly 16 MiB is still accepted, so the size limit includes its bound.
    zeros.resize(size_t{16} << 20);
    len = compressBound(zeros.size());
    z.assign(len, 0);
    ASSERT_EQ(compress2(z.data(), &len, zeros.data(), zeros.size(), 9), Z_OK);
    z.resize(len);
    EXPECT_EQ(inflateSharePayload(z).size(), size_t{16} << 20);
}

// At 35 mm the target is 413 pixels: 14, 6 and 2 pixels per module for
// versions 1, 10 and 40; at 1 mm (target 12) the floor of 2 applies.
TEST(ShareQr, ModulePixelsTable) {
    const struct {
        double mm;
        int32_t modules, p, side;
    } rows[] = {{35, 21, 14, 406}, {35, 57, 6, 390}, {35, 177, 2, 370}, {1, 21, 2, 58}, {0, 21, 2, 58}};
    // Side length is p * (modules + 8), which leaves four quiet-zone modules on each side; for
    // example, 14 * 29 = 406. The rows agree with dividing the target by modules + 8 and rounding
    // down: 413 / 29 gives 14, 413 / 185 gives 2.
    for (const auto& r : rows) {
        EXPECT_EQ(shareQrModulePixels(r.mm, r.modules), r.p) << r.modules;
        EXPECT_EQ(shareQrModulePixels(r.mm, r.modules) * (r.modules + 8), r.side) << r.modules;
    }
}

class ShareQrFiles : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id in the folder name keeps concurrently running test processes from sharing
        // a folder.
        dir = fs::temp_directory_path() / ("vuzi_share_qr_" + std::to_string(::getpid()));
        fs::remove_all(dir);  // a leftover of an ended process with our id
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path dir;
};

// Reads a big-endian 32-bit value, the byte order PNG uses for chunk fields.
uint32_t be32(const std::vector<uint8_t>& b, size_t at) {
    return uint32_t{b[at]} << 24 | uint32_t{b[at + 1]} << 16 | uint32_t{b[at + 2]} << 8 | b[at + 3];
}

// URLs of 15, 250 and 2900 bytes need versions 1, 10 and 40 at level L.
TEST_F(ShareQrFiles, QrPngRaster) {
    const std::pair<size_t, uint32_t> rows[] = {{15, 406}, {250, 390}, {2900, 370}};
    for (const auto& [len, side] : rows) {
        // The prefix is 15 characters long, so adding len - 15 'A's makes a URL of exactly len
        // bytes.
        const WStr url = u"https://v.io/z#" + WStr(len - 15, u'A');
        const fs::path file = dir / ("qr_" + std::to_string(len) + ".png");
        // reason starts non-empty so that the check below shows a successful write clears it.
        WStr reason = u"stale";
        ASSERT_TRUE(writeShareQrPng(url, utf8ToWStr(file.string()), 35, reason)) << wstrToUtf8(reason);
        EXPECT_TRUE(reason.empty());
        const auto png = readFileBytes(file.string());
        // 33 bytes cover the 8-byte signature and the whole IHDR chunk (4 bytes length, 4 type, 13
        // data, 4 CRC). That places width at offset 16, height at 20, bit depth at 24 and colour
        // type at 25.
        ASSERT_GT(png.size(), 33u);
        EXPECT_EQ(be32(png, 16), side) << len;  // IHDR width
        EXPECT_EQ(be32(png, 20), side) << len;  // height
        EXPECT_EQ(png[24], 8);                  // bit depth
        EXPECT_EQ(png[25], 2);                  // RGB
    }
}

TEST_F(ShareQrFiles, QrPngCapacity) {
    const fs::path file = dir / "too_long.png";
    WStr reason;
    // 3015 bytes exceed the 2953 bytes a version-40 QR code holds in byte mode at level L.
    EXPECT_FALSE(writeShareQrPng(u"https://v.io/z#" + WStr(3000, u'A'), utf8ToWStr(file.string()), 35, reason));
    const WStr head = u"LoadPlanShare QR PNG failed: ";
    EXPECT_EQ(reason.compare(0, head.size(), head), 0) << wstrToUtf8(reason);
    EXPECT_NE(reason.find(u"Data length = "), WStr::npos);
    // A failed encoding leaves no file behind.
    EXPECT_FALSE(fs::exists(file));
    // A lone surrogate in the URL fails in the strict conversion.
    EXPECT_FALSE(writeShareQrPng(u"https://v.io/z#\xD800", utf8ToWStr(file.string()), 35, reason));
    EXPECT_EQ(reason, u"LoadPlanShare QR PNG failed: LoadPlanShare label has an unpaired surrogate");
    // A folder in the picture's place: the save fails and says so.
    fs::create_directories(dir / "taken.png");
    EXPECT_FALSE(writeShareQrPng(u"https://v.io/z#A", utf8ToWStr((dir / "taken.png").string()), 35, reason));
    EXPECT_EQ(reason, u"GDI+ could not save the QR PNG.");
}

// Writes the share picture of a realistic load for tests/drawing/qr_check.py:
// share.png, and share.txt with the URL, the module count and the pixels
// per module.
TEST(QrInterop, WritesSharePicture) {
    // Without a non-empty VUZI_QR_CHECK_DIR the test is skipped, so ordinary runs write nothing.
    const char* dirText = std::getenv("VUZI_QR_CHECK_DIR");
    if (dirText == nullptr || *dirText == '\0') GTEST_SKIP() << "run by qr_check.py";
    const fs::path dir(dirText);
    const SharePlanDoc d = sampleDoc(300);
    const WStr url = makeShareUrl(d, u"share.vuzi.example");
    const auto payload = compressSharePayload(d);
    EXPECT_GT(payload.size(), 100u);
    WStr reason;
    ASSERT_TRUE(writeShareQrPng(url, utf8ToWStr((dir / "share.png").string()), 35, reason)) << wstrToUtf8(reason);
    const std::string u8 = wstrToUtf8(url);
    // Encodes the URL's UTF-8 bytes as one byte segment, at level L, versions 1 to 40, with
    // automatic mask and ECC boosting. This gives the module count recorded in share.txt.
    const auto qr = qrcodegen::QrCode::encodeSegments({qrcodegen::QrSegment::makeBytes(std::vector<uint8_t>(u8.begin(), u8.end()))},
                                                      qrcodegen::QrCode::Ecc::LOW, 1, 40, -1, true);
    std::ofstream(dir / "share.txt") << u8 << "\n" << qr.getSize() << "\n" << shareQrModulePixels(35, qr.getSize()) << "\n";
}

}  // namespace
