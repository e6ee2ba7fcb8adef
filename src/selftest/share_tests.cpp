/*
 * Exercises the LoadPlanShare bitstream codec, its compressed payload and URL, and the QR picture
 * writer, all on documents built by hand. Most tests start from shareWorkedExampleDoc and change
 * one field. They then either compare stream sizes in bits with the worked stream's 304, or expect
 * an exact LoadPlanShareError message, which refusal catches. expectShareDocRoundTrip is the
 * shared oracle: it encodes, decodes, re-encodes and compares, then checks the compressed payload
 * as well. The QR tests write PNG files into a scratch folder under the working folder and read
 * their size and pixel format back from the PNG header.
 */
#include "selftest/share_tests.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

#include "core/text.h"
#include "drawing/share_doc.h"
#include "drawing/share_transport.h"
#include "selftest/unit_test_check.h"

namespace {

// A fresh copy of the worked example on each call, so a test can change its copy freely.
SharePlanDoc handDoc() { return shareWorkedExampleDoc(); }

// The message of the LoadPlanShareError f throws, or empty text.
template <class F>
std::string refusal(F f) {
    try {
        f();
    } catch (const LoadPlanShareError& e) {
        return e.what();
    }
    return {};
}

// A file that cannot be opened yields an empty vector, which the size check in
// testShareQrPngRaster then rejects.
std::vector<uint8_t> fileBytes(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Reads four bytes as a big-endian 32-bit value, the byte order of PNG header fields. The caller
// must ensure at + 3 is inside b.
uint32_t be32(const std::vector<uint8_t>& b, size_t at) {
    return uint32_t{b[at]} << 24 | uint32_t{b[at + 1]} << 16 | uint32_t{b[at + 2]} << 8 | b[at + 3];
}

// A scratch folder in the working folder, removed at the end.
struct ScratchFolder {
    std::filesystem::path path;
    // The folder name is fixed, so a folder left behind from an earlier run is reused without
    // error.
    ScratchFolder() : path(std::filesystem::current_path() / "loadplanshare_selftest") {
        std::filesystem::create_directories(path);
    }
    ~ScratchFolder() {
        // The error_code overload keeps the destructor from throwing; a failed removal is ignored.
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
};

}  // namespace

// Fields are compared in a fixed order: extents, colour flag, entry count, each entry, box count,
// each box. The lambda always throws, so the first difference ends the check with a message such
// as "...: entries 2 differ".
void expectSameShareDoc(const SharePlanDoc& want, const SharePlanDoc& got, const std::string& message) {
    auto differ = [&](const std::string& what) { throw std::runtime_error(message + ": " + what + " differ"); };
    if (want.spaceX != got.spaceX || want.spaceZ != got.spaceZ || want.spaceY != got.spaceY) differ("space extents");
    if (want.qColour != got.qColour) differ("colour flags");
    if (want.entries.size() != got.entries.size()) differ("entry counts");
    for (size_t i = 0; i < want.entries.size(); ++i)
        if (!(want.entries[i] == got.entries[i])) differ("entries " + std::to_string(i));
    if (want.boxes.size() != got.boxes.size()) differ("box counts");
    for (size_t i = 0; i < want.boxes.size(); ++i)
        if (!(want.boxes[i] == got.boxes[i])) differ("boxes " + std::to_string(i));
}

// The raw stream is checked twice. Decoding must give doc back, and re-encoding the decoded
// document must give the same bytes, so two streams cannot decode to the same document. The
// compressed payload is then checked on its own. The return value is the raw stream, not the
// payload.
std::vector<uint8_t> expectShareDocRoundTrip(const SharePlanDoc& doc, const std::string& message) {
    const std::vector<uint8_t> bytes = encodeSharePlan(doc);
    const SharePlanDoc back = decodeSharePlan(bytes);
    expectSameShareDoc(doc, back, message);
    unitTestCheck(encodeSharePlan(back) == bytes, (message + ": raw re-encode changed").c_str());
    expectSameShareDoc(doc, SharePlanDoc::fromPayload(compressSharePayload(doc)), message);
    return bytes;
}

// Cuboid arguments run x0, z0, y0, x1, z1, y1, with y vertical. Boxes 0 and 1 stack along y from 0
// to 900 and 900 to 1800. Box 2 stands beside them at x 800 to 1600, with orientation 1 and block
// 1.
SharePlanDoc shareWorkedExampleDoc() {
    SharePlanDoc d;
    d.spaceX = 2352;
    d.spaceZ = 12032;
    d.spaceY = 2698;
    d.qColour = true;
    d.entries = {ShareEntry{u"abc", Rgba(200, 180, 120, 255)}};
    d.boxes = {ShareBox{Cuboid(0, 0, 0, 800, 1200, 900), 0, 0, 0},
               ShareBox{Cuboid(0, 0, 900, 800, 1200, 1800), 0, 0, 0},
               ShareBox{Cuboid(800, 0, 0, 1600, 1200, 900), 1, 1, 0}};
    return d;
}

const std::vector<uint8_t>& shareWorkedExampleBytes() {
    // testShareHandVector compares the encoder's output with these bytes one by one, so any change
    // to the encoding must change this table with it.
    static const std::vector<uint8_t> bytes = {
        0x5A, 0x01, 0x12, 0x60, 0xBC, 0x00, 0x54, 0x54, 0x01, 0x00, 0x1E, 0x45, 0xA3, 0xC3, 0x0B, 0x13, 0x18, 0x04, 0x00,
        0x00, 0x64, 0x00, 0x00, 0x09, 0x60, 0x00, 0x07, 0x08, 0x1F, 0x38, 0x41, 0x31, 0x90, 0x32, 0x00, 0x00, 0x1C, 0x21};
    return bytes;
}

void testShareHandVector() {
    const std::vector<uint8_t>& want = shareWorkedExampleBytes();
    const std::vector<uint8_t> bytes = expectShareDocRoundTrip(handDoc());
    // 304 bits fill exactly 38 bytes, so the worked stream has no padding; testShareRejections
    // switches to a one-box document when it needs padding bits.
    unitTestCheck(bytes.size() == 38, "the hand vector should be 304 bits, 38 bytes");
    unitTestCheck(bytes == want, "the hand vector's bytes should be exactly the worked stream");
}

void testShareIndependentFixtures() {
    SharePlanDoc d;
    d.spaceX = 1200;
    d.spaceZ = 800;
    d.spaceY = 1600;
    d.qColour = true;
    d.entries = {ShareEntry{u"\u6C99\u53D1", Rgba(255, 0, 0, 255)}, ShareEntry{u"\u6C99\u53D1", Rgba(0, 0, 255, 255)},
                 ShareEntry{u"Table", Rgba(0, 128, 0, 255)}};
    int32_t ba = 0;
    for (int i = 0; i < 12; ++i) {
        // Every fourth box starts a new block, giving blocks 0 to 2 of four boxes each. Each block
        // is a column of four 400 mm boxes that fills y up to 1600, x up to 1200 and z up to 800.
        // Orientations cycle through all six allowed values. Entries run 0, 0, 1, 1, 2, 2, ..., so
        // all three are used, including two entries with the same label and different colours.
        if (i > 0 && i % 4 == 0) ++ba;
        const int x = (i / 4) * 400, y = (i % 4) * 400;
        d.boxes.push_back(ShareBox{Cuboid(x, 0, y, x + 400, 800, y + 400), static_cast<uint8_t>(i % 6), ba,
                                   static_cast<uint32_t>(std::min(i / 2, 2))});
    }
    expectShareDocRoundTrip(d);
    SharePlanDoc pallet;
    // Extents of 1 on every axis give one-bit coordinate fields. This is paired with an empty
    // label and the highest orientation, 5.
    pallet.spaceX = 1;
    pallet.spaceZ = 1;
    pallet.spaceY = 1;
    pallet.entries = {ShareEntry{u"", Rgba()}};
    pallet.boxes = {ShareBox{Cuboid(0, 0, 0, 1, 1, 1), 5, 0, 0}};
    expectShareDocRoundTrip(pallet);
}

void testShareRepeatMaskRawBits() {
    // Box 1 repeats all of box 0 (mask 11111), box 2 repeats z0 and z1 of box
    // 1 (00110). Moving box 1 by 1 mm on every axis loses those repeats:
    // 64 bits more for box 1, 28 more for box 2.
    const size_t bits = encodeSharePlan(handDoc()).size() * 8;
    SharePlanDoc moved = handDoc();
    // Moving box 1 by 1 mm on each axis breaks every repeat it had with box 0 and box 2.
    moved.boxes[1].box = Cuboid(1, 1, 901, 801, 1201, 1801);
    const size_t movedBits = expectShareDocRoundTrip(moved).size() * 8;
    // The worked stream has no padding, so bits == 304 is exact. The moved document carries 304 +
    // 64 + 28 = 396 bits of content, which round up to 50 bytes: (396 + 7) / 8 * 8 = 400 bits.
    unitTestCheck(bits == 304 && movedBits == (304 + 64 + 28 + 7) / 8 * 8,
                  "each repeated field should save exactly its width");
    // Box 1 of the worked stream begins at bit 226: its mask, bits 227..231, is 11111.
    const std::vector<uint8_t> b = encodeSharePlan(handDoc());
    // Bits 224 to 231 make up byte 28, so bits 227 to 231 are its low five bits when bits are
    // packed most significant first.
    unitTestCheck((b[28] & 0x1F) == 0x1F, "box 1 of the worked stream should repeat every field");
}

void testShareIBaRecovery() {
    SharePlanDoc d = handDoc();
    // A fourth box in a new block 2, fitted up to the x extent of 2352.
    d.boxes.push_back(ShareBox{Cuboid(1600, 0, 0, 2352, 1200, 900), 2, 2, 0});
    const SharePlanDoc back = decodeSharePlan(encodeSharePlan(d));
    // The decoder must rebuild iBa as 0, 0, 1, 2 from the new-block bits alone.
    unitTestCheck(back.boxes.size() == 4 && back.boxes[0].iBa == 0 && back.boxes[1].iBa == 0 &&
                      back.boxes[2].iBa == 1 && back.boxes[3].iBa == 2,
                  "block numbers should come back from the new-block bits alone");
}

void testShareColourModes() {
    SharePlanDoc plain = handDoc();
    plain.qColour = false;
    // With colour off, the entry's fill is reset so that the decoded document can compare equal to
    // this one.
    plain.entries[0].fill = Rgba();
    const std::vector<uint8_t> withColour = encodeSharePlan(handDoc());
    const std::vector<uint8_t> without = expectShareDocRoundTrip(plain);
    // Byte 10, bit 0x04, carries the has_colour flag in both streams.
    unitTestCheck((without[10] & 0x04) == 0 && (withColour[10] & 0x04) != 0, "has_colour should follow qColour");
    // One entry costs 24 palette bits, exactly 3 bytes. Since 304 bits have no padding, the stream
    // without colour is 280 bits, or 35 bytes.
    unitTestCheck(withColour.size() - without.size() == 3, "the palette should add 24 bits per entry");
    unitTestCheck(decodeSharePlan(without).entries[0].fill == Rgba(0, 0, 0, 255),
                  "an entry without colours should decode to opaque black");
}

void testShareDerivedWidths() {
    const std::pair<uint32_t, uint32_t> rows[] = {{1, 1}, {2, 2}, {3, 2}, {4, 3}, {7, 3}, {2352, 12}, {12032, 14}};
    // Each width is the value's bit length: 2352 lies in 2048 to 4095 and takes 12 bits, and 12032
    // lies in 8192 to 16383 and takes 14 bits.
    for (auto [v, n] : rows) unitTestCheck(shareBitLength(v) == n, "a field width should be its extent's bit length");
    // Smaller extents give a shorter stream of the same boxes.
    SharePlanDoc pallet = handDoc();
    // The extents 1600, 1200 and 1800 each take 11 bits, against 12, 14 and 12 for 2352, 12032 and
    // 2698, so every coordinate field shrinks.
    pallet.spaceX = 1600;
    pallet.spaceZ = 1200;
    pallet.spaceY = 1800;
    unitTestCheck(expectShareDocRoundTrip(pallet).size() < 38, "pallet-sized extents should give shorter fields");
}

void testShareRejections() {
    std::vector<uint8_t> bytes = encodeSharePlan(handDoc());
    std::vector<uint8_t> bad = bytes;
    // The first byte holds the magic; any other value must be refused before anything else is
    // read.
    bad[0] = 0x5B;
    unitTestCheck(refusal([&] { decodeSharePlan(bad); }) == "LoadPlanShare magic is invalid", "magic");
    bad = bytes;
    // The second byte is changed to 2, a version the decoder does not support.
    bad[1] = 2;
    unitTestCheck(refusal([&] { decodeSharePlan(bad); }) == "LoadPlanShare version is unsupported", "version");
    bad = bytes;
    bad.push_back(0);
    unitTestCheck(refusal([&] { decodeSharePlan(bad); }) == "LoadPlanShare bitstream has trailing bytes",
                  "one extra byte should be refused");
    // n starts at 0, so an empty stream must also be refused as truncated and not as a bad magic.
    // Every prefix up to 37 bytes is tried.
    for (size_t n = 0; n < bytes.size(); ++n) {
        const std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + static_cast<long>(n));
        unitTestCheck(refusal([&] { decodeSharePlan(cut); }) == "LoadPlanShare bitstream is truncated",
                      "a stream cut short should be refused as truncated");
    }
    SharePlanDoc d = handDoc();
    d.entries[0].fill.a = 254;
    unitTestCheck(refusal([&] { encodeSharePlan(d); }) == "LoadPlanShare entry alpha must be 255", "alpha");
    d = handDoc();
    // The block numbers would go 0, 0, 2, skipping block 1.
    d.boxes[2].iBa = 2;
    unitTestCheck(refusal([&] { encodeSharePlan(d); }) == "LoadPlanShare Ba indices must be dense and ordered",
                  "a block number jumping by 2 should be refused");
    d = handDoc();
    // Orientations run from 0 to 5, so 6 is the first value out of range.
    d.boxes[1].orient = 6;
    unitTestCheck(refusal([&] { encodeSharePlan(d); }) == "LoadPlanShare box orientation is out of range",
                  "orientation 6 should be refused");
    d = handDoc();
    // The encoder refuses an entry that no box uses, so the decoder can never meet an orphan
    // entry.
    d.entries.push_back(ShareEntry{u"unused", Rgba(1, 2, 3, 255)});
    unitTestCheck(refusal([&] { encodeSharePlan(d); }) == "LoadPlanShare entry table contains an unused entry",
                  "an unused entry should be refused");
    // A 1 bit in the padding of a stream that has some.
    SharePlanDoc one = handDoc();
    // The worked stream fills whole bytes exactly, so it is cut to one box to leave padding bits
    // in the last byte, whose lowest bit is then set.
    one.boxes.resize(1);
    bad = encodeSharePlan(one);
    bad.back() |= 1;
    unitTestCheck(refusal([&] { decodeSharePlan(bad); }) == "LoadPlanShare padding is non-zero",
                  "non-zero padding should be refused");
}

void testShareDeterminism() {
    // Encoding and compression must give identical bytes on every call, and the payload must
    // decode back to the same document.
    unitTestCheck(encodeSharePlan(handDoc()) == encodeSharePlan(handDoc()), "encoding should be deterministic");
    unitTestCheck(compressSharePayload(handDoc()) == compressSharePayload(handDoc()),
                  "compression should be deterministic");
    unitTestCheck(SharePlanDoc::fromPayload(compressSharePayload(handDoc())) == handDoc(),
                  "a payload should give its document back");
    const WStr url = makeShareUrl(handDoc(), u"example.org");
    unitTestCheck(url.rfind(u"https://example.org/z#", 0) == 0 && url.find(u'=') == WStr::npos,
                  "the share URL should be the host's /z# address without padding");
}

void testShareSingleEntryZeroWidth() {
    SharePlanDoc d = handDoc();
    // The worked document has a single entry and its stream is 304 bits.
    const size_t oneEntry = expectShareDocRoundTrip(d).size();
    d.entries.push_back(ShareEntry{u"abd", Rgba(1, 2, 3, 255)});
    d.boxes[2].iEntry = 1;
    // A second entry: 24 palette bits, 32 label bits and one index bit per box.
    unitTestCheck(expectShareDocRoundTrip(d).size() * 8 == (304 + 24 + 32 + 3 + 7) / 8 * 8 &&
                      oneEntry * 8 == 304,
                  "one entry should send no entry index bits");
}

void testShareSingleAndMechanicalYRepeat() {
    SharePlanDoc apart = handDoc();
    apart.boxes[1].box = Cuboid(1600, 2000, 900, 2352, 3000, 1800);  // y0 = previous y1, not resting on it
    SharePlanDoc lower = apart;
    // Lowering y0 by 1 mm breaks the mechanical repeat, so y0 is sent in full. With spaceY 2698
    // that costs 12 bits, which takes the stream from 48 to 50 whole bytes.
    lower.boxes[1].box.y0 = 901;
    const std::vector<uint8_t> a = expectShareDocRoundTrip(apart);
    const std::vector<uint8_t> b = expectShareDocRoundTrip(lower);
    unitTestCheck(a.size() == 48 && b.size() == 50, "the mechanical y repeat should save exactly bits_y");
    // Only mask bit 0 is set: box 1 now repeats just its y0 from box 0's y1 and none of box 0's x
    // or z fields.
    unitTestCheck((a[28] & 0x1F) == 0x01, "a box whose y0 equals the previous y1 should set mask bit 0");
}

void testShareUtf8Labels() {
    // The labels cover CJK text with a space, a character outside the BMP that needs a surrogate
    // pair, and an empty label.
    for (const WStr& label : {WStr(u"\u6C99\u53D1 3\u5EA7"), WStr(u"\U0001F600 box"), WStr(u"")}) {
        SharePlanDoc d = handDoc();
        d.entries[0].label = label;
        expectShareDocRoundTrip(d);
    }
    SharePlanDoc d = handDoc();
    // The explicit length of 3 keeps the NUL in the label; built from the literal alone, the
    // string would stop at it.
    d.entries[0].label = WStr(u"a\0b", 3);
    unitTestCheck(refusal([&] { encodeSharePlan(d); }) == "LoadPlanShare label contains an embedded NUL",
                  "a NUL in a label should be refused");
    // A high surrogate with no low surrogate after it.
    d.entries[0].label = u"a\xD800";
    unitTestCheck(refusal([&] { encodeSharePlan(d); }) == "LoadPlanShare label has an unpaired surrogate",
                  "a lone surrogate should be refused");
    // Each of these three ill-formed byte sequences must be refused by the UTF-8 reader.
    for (const char* bad : {"\xC0\x80", "\xED\xA0\x80", "\xE4\x41\x80"})
        unitTestCheck(refusal([&] { shareLabelFromUtf8(bad); }) == "LoadPlanShare label is not valid UTF-8",
                      "ill-formed UTF-8 should be refused");
}

void testShareQrPngRaster() {
    ScratchFolder dir;
    const std::pair<size_t, uint32_t> rows[] = {{15, 406}, {250, 390}, {2900, 370}};
    for (const auto& [len, side] : rows) {
        const std::filesystem::path file = dir.path / ("qr_" + std::to_string(len) + ".png");
        WStr reason;
        // The prefix is 15 characters long, so each URL is exactly len characters.
        const WStr url = u"https://v.io/z#" + WStr(len - 15, u'A');
        unitTestCheck(writeShareQrPng(url, utf8ToWStr(file.string()), 35, reason), "the QR picture should be written");
        const std::vector<uint8_t> png = fileBytes(file);
        // The PNG header gives the width at byte 16, the height at byte 20, the bit depth at byte
        // 24 and the colour type at byte 25, where type 2 means RGB.
        unitTestCheck(png.size() > 26 && be32(png, 16) == side && be32(png, 20) == side && png[24] == 8 &&
                          png[25] == 2,
                      "a QR picture at 35 mm should be 406, 390 or 370 pixels of 8-bit RGB for versions 1, 10, 40");
    }
    // A version-1 code has 21 modules. At 1 mm the size per module would drop below the floor of 2
    // pixels, so the floor applies.
    unitTestCheck(shareQrModulePixels(1, 21) == 2, "at 1 mm the floor of 2 pixels per module should apply");
}

void testShareQrPngCapacity() {
    ScratchFolder dir;
    const std::filesystem::path file = dir.path / "too_long.png";
    WStr reason;
    // 15 + 3000 = 3015 characters is more than a version-40 code can hold.
    const bool ok = writeShareQrPng(u"https://v.io/z#" + WStr(3000, u'A'), utf8ToWStr(file.string()), 35, reason);
    unitTestCheck(!ok && reason.rfind(u"LoadPlanShare QR PNG failed: ", 0) == 0,
                  "a URL beyond version 40 should fail with the QR failure reason");
    // A refused picture must leave no partly written file behind.
    unitTestCheck(!std::filesystem::exists(file), "a failed QR picture should leave no file");
}
