/*
 * Tests a compact bit-packed share format for load-plan documents: its validation, its encoder and
 * decoder, its bit writer and reader, and its UTF-8 label conversion. Most tests build a
 * SharePlanDoc, encode it, compare the byte count with a bit total traced by hand, and decode it
 * back to an equal document. Refusals are checked by exact message text, which messageOf takes
 * from a thrown LoadPlanShareError. Hand-built streams from Stream reach decoder checks that the
 * encoder itself never produces.
 */
#include "drawing/share_doc.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "selftest/share_tests.h"

namespace {

// Returns a fresh copy on each call, so a test can mutate its own document without touching the
// shared bytes below.
SharePlanDoc workedExample() { return shareWorkedExampleDoc(); }

// The expected encoding of the worked example. It is 304 bits, which is exactly 38 bytes, so the
// stream has no padding bits.
const std::vector<uint8_t>& kWorkedBytes = shareWorkedExampleBytes();

// A small valid document: one entry, one box.
SharePlanDoc oneBox() {
    // Extents of 1000, 1200 and 1500 give X fields of 10 bits and Z and Y fields of 11 bits. With
    // one entry the box's entry index takes 0 bits.
    SharePlanDoc d;
    d.spaceX = 1000;
    d.spaceZ = 1200;
    d.spaceY = 1500;
    d.entries = {ShareEntry{u"A", Rgba()}};
    d.boxes = {ShareBox{Cuboid(0, 0, 0, 100, 200, 300), 0, 0, 0}};
    return d;
}

// Only LoadPlanShareError is caught. Any other exception escapes and fails the test, so a refusal
// must come from this error type with the exact text.
std::string messageOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const LoadPlanShareError& e) {
        return e.what();
    }
    return "(no error)";
}

// Checks both directions against fixed bytes, and checks that re-encoding a decoded document
// reproduces them, so encoding is deterministic.
TEST(ShareBitstream, WorkedExampleBytesBothWays) {
    const SharePlanDoc d = workedExample();
    const std::vector<uint8_t> bytes = encodeSharePlan(d);
    EXPECT_EQ(bytes, kWorkedBytes);
    EXPECT_EQ(bytes.size() * 8, 304u);
    const SharePlanDoc back = decodeSharePlan(kWorkedBytes);
    EXPECT_EQ(back, d);
    EXPECT_EQ(encodeSharePlan(back), kWorkedBytes);
    EXPECT_EQ(encodeSharePlan(d), bytes);  // the same document, the same bytes
}

// shareBitLength is the number of bits needed to hold v. For example 7 needs 3 bits and 8 needs 4,
// while 0 needs none.
TEST(ShareBitstream, DerivedWidths) {
    const std::pair<uint32_t, uint32_t> lengths[] = {{1, 1}, {2, 2}, {3, 2}, {4, 3}, {7, 3}, {8, 4},
                                                     {2352, 12}, {12032, 14}, {32767, 15}, {0, 0}};
    for (auto [v, n] : lengths) EXPECT_EQ(shareBitLength(v), n) << v;
    // Entry index widths: 1 entry 0 bits, 2 -> 1, 3 and 4 -> 2, 1023 -> 10.
    // Each box of a document of E entries and extents 7 (3 bits each) is
    // 6 + 5 x 3 + 3 + 3 + w bits when nothing repeats.
    const std::pair<size_t, uint32_t> entryWidths[] = {{1, 0}, {2, 1}, {3, 2}, {4, 2}, {5, 3}, {1023, 10}};
    // The entry index width follows shareBitLength(E - 1). For example 1023 entries need indices
    // up to 1022, which takes 10 bits, and a single entry needs 0 bits.
    for (auto [nE, w] : entryWidths) {
        SharePlanDoc d;
        d.spaceX = d.spaceZ = d.spaceY = 7;
        for (size_t i = 0; i < nE; ++i) {
            d.entries.push_back(ShareEntry{u"e" + std::u16string(1, static_cast<char16_t>(u'A' + i % 26)) +
                                               std::u16string(1, static_cast<char16_t>(u'A' + i / 26)),
                                           Rgba()});
            // Box i uses entry i, so entries stay in first-use order, and x alternates between 0
            // and 1.
            const int x = static_cast<int>(i % 2);
            d.boxes.push_back(ShareBox{Cuboid(x, 0, 0, x + 1, 1, 1), 0, 0, static_cast<uint32_t>(i)});
        }
        // Alternate x0 and x1 so that no field repeats: x0 0,1,0,..., z0 0 repeats.
        const uint64_t header = 85 + nE * 8 * 4;  // labels of three bytes and a zero
        const std::vector<uint8_t> bytes = encodeSharePlan(d);
        // Box 0: 6 + 15 + 3 + 3 + w; later boxes repeat z0, z1 and (y0 = prev y1? no: 0 vs 1) only.
        uint64_t bits = header + 6 + 5 * 3 + 3 + 3 + w;
        // Later boxes keep z0 = 0 and z1 = 1, so those two mask bits are set. Their y0 of 0
        // differs from the previous y1 of 1, so y0 is still sent.
        bits += (nE - 1) * (6 + 3 * 3 + 3 + 3 + w);  // x0, x1, y0 sent; z0, z1 repeat
        // The bit total is rounded up to whole bytes, with zero padding.
        EXPECT_EQ(bytes.size(), (bits + 7) / 8) << nE;
        EXPECT_EQ(decodeSharePlan(bytes), d) << nE;
    }
}

// Both boxes use the only entry. Its index field has zero width, yet the decoder must still
// restore iEntry 0.
TEST(ShareBitstream, SingleEntryZeroWidth) {
    SharePlanDoc d = oneBox();
    d.boxes.push_back(ShareBox{Cuboid(100, 0, 0, 200, 200, 300), 0, 0, 0});
    // 85 + label 16 + two boxes of 6 + 10+10 + 11+11 + 11 + 11 + 3 (first) and
    // 6 + 10 + 10 + 11 + 3 (second: z0, z1 repeat, y0 0 is not the previous y1).
    const uint64_t bits = 85 + 16 + (6 + 20 + 22 + 11 + 11 + 3) + (6 + 20 + 11 + 11 + 3);
    const auto bytes = encodeSharePlan(d);
    // The total is 85 + 16 + 73 + 51 = 225 bits, which rounds up to 29 bytes.
    EXPECT_EQ(bytes.size(), (bits + 7) / 8);
    const SharePlanDoc back = decodeSharePlan(bytes);
    EXPECT_EQ(back.boxes[1].iEntry, 0u);
    EXPECT_EQ(back, d);
}

// With colours on, two entries may share a label if their fills differ. With colours off, the
// labels alone must tell the entries apart.
TEST(ShareBitstream, ColourModes) {
    SharePlanDoc d = workedExample();
    d.entries.push_back(ShareEntry{u"abc", Rgba(10, 20, 30, 255)});  // same label, other colour
    d.boxes[2].iEntry = 1;
    const size_t withColour = encodeSharePlan(d).size();
    // Without colours the two entries would be equal: give the second its own label.
    d.qColour = false;
    d.entries[1].label = u"abd";
    d.entries[0].fill = d.entries[1].fill = Rgba();
    const auto bytes = encodeSharePlan(d);
    EXPECT_EQ(bytes[10] & 0x04, 0);  // has_colour, bit 84
    // Dropping the colour flag removes 24 bits from each of the two entries. The labels "abc" and
    // "abd" have the same length, so the difference is exactly 48 bits.
    EXPECT_EQ(withColour * 8 - 48, bytes.size() * 8);  // 24 bits per entry, here exactly 6 bytes
    const SharePlanDoc back = decodeSharePlan(bytes);
    // Without colours the decoder gives every entry an opaque black fill. So the expected document
    // sets both fills to Rgba().
    EXPECT_EQ(back.entries[1].fill, Rgba(0, 0, 0, 255));
    EXPECT_EQ(back, d);
    // With colours on, an entry keeps its r, g, b and an alpha of 255.
    SharePlanDoc c = workedExample();
    EXPECT_EQ(decodeSharePlan(encodeSharePlan(c)).entries[0].fill, Rgba(200, 180, 120, 255));
}

TEST(ShareBitstream, RepeatMaskRawBits) {
    // Box 2 repeats x0, x1, z0, z1 of box 1 and starts at its y1: mask 11111
    // and only the height follows. Each repeat saves its field's width.
    SharePlanDoc d = workedExample();
    const size_t all = encodeSharePlan(d).size() * 8;
    SharePlanDoc moved = d;
    // The Cuboid arguments run x0, z0, y0, x1, z1, y1, as the comparisons below show.
    moved.boxes[1].box = Cuboid(1, 1, 901, 801, 1201, 1801);  // nothing repeats any more
    // Box 1 now sends x0, x1 (12 each), z0, z1 (14 each) and y0 (12): 64 bits
    // more; box 2 repeats only z0 of box 0 ... against box 1 it repeats
    // nothing either (x0 800 vs 1, z0 0 vs 1, z1 1200 vs 1201, y0 0 vs 1801):
    // its old mask 00110 saved 28 bits.
    const uint64_t bits = 304 + 64 + 28;
    // 304 + 64 + 28 = 396 bits, which rounds up to 50 bytes.
    EXPECT_EQ(encodeSharePlan(moved).size(), (bits + 7) / 8);
    EXPECT_EQ(all, 304u);
    EXPECT_EQ(decodeSharePlan(encodeSharePlan(moved)), moved);
}

// The y0 repeat bit is set whenever the values are equal, with no check that the boxes touch. The
// other fields still differ here.
TEST(ShareBitstream, SingleAndMechanicalYRepeat) {
    // y0 equals the previous y1 although the boxes stand apart: the mask bit
    // is set all the same, saving exactly bits_y (12), and y0 decodes right.
    SharePlanDoc apart = workedExample();
    apart.boxes[1].box = Cuboid(1600, 2000, 900, 2352, 3000, 1800);
    SharePlanDoc lower = apart;
    lower.boxes[1].box = Cuboid(1600, 2000, 901, 2352, 3000, 1800);
    const auto a = encodeSharePlan(apart);
    const auto b = encodeSharePlan(lower);
    // Header, palette and label 141 bits; box 0 sends all (85 bits); box 1 of
    // `apart` has mask 00001 (73 bits), of `lower` 00000 (85 bits); box 2
    // repeats nothing of either (85 bits): 384 and 396 bits.
    EXPECT_EQ(a.size(), 48u);
    EXPECT_EQ(b.size(), 50u);
    // Byte 28 covers bits 224 to 231, with the first bit stored in the most significant position.
    // Its low five bits are therefore the mask, and the last mask bit is y0.
    EXPECT_EQ(a[28] & 0x1F, 1);  // box 1 begins at bit 226: its mask is bits 227..231
    EXPECT_EQ(decodeSharePlan(a).boxes[1].box.y0, 900);
    EXPECT_EQ(decodeSharePlan(b).boxes[1].box.y0, 901);
}

// The stream carries only a one-bit new-Ba flag per box. So the decoder rebuilds iBa by counting
// those flags from 0.
TEST(ShareBitstream, ThreeBlocksFromNewBaAlone) {
    SharePlanDoc d = workedExample();
    // ShareBox fields run box, orientation, iBa, iEntry. The new box has orientation 2 and starts
    // a new Ba.
    d.boxes.push_back(ShareBox{Cuboid(1600, 0, 0, 2352, 1200, 900), 2, 2, 0});
    const SharePlanDoc back = decodeSharePlan(encodeSharePlan(d));
    ASSERT_EQ(back.boxes.size(), 4u);
    EXPECT_EQ(back.boxes[0].iBa, 0);
    EXPECT_EQ(back.boxes[1].iBa, 0);
    EXPECT_EQ(back.boxes[2].iBa, 1);
    EXPECT_EQ(back.boxes[3].iBa, 2);
}

// Extents of 1600, 1200 and 1800 all fit in 11 bits. The worked example needs 12, 14 and 12 bits,
// so every coordinate field shrinks.
TEST(ShareBitstream, SmallerExtentsGiveShorterStreams) {
    SharePlanDoc pallet = workedExample();
    pallet.spaceX = 1600;  // 11 bits
    pallet.spaceZ = 1200;  // 11 bits
    pallet.spaceY = 1800;  // 11 bits
    EXPECT_LT(encodeSharePlan(pallet).size(), kWorkedBytes.size());
    EXPECT_EQ(decodeSharePlan(encodeSharePlan(pallet)), pallet);
}

// The labels cover the empty label, text outside ASCII, a character beyond the 16-bit range that
// needs a surrogate pair, and the code points that bound the two- and three-byte UTF-8 lengths.
TEST(ShareLabels, Utf8Labels) {
    const std::u16string labels[] = {u"", u"abc", u"\u6C99\u53D1 A-12", u"\U0001F600x", u"\u00E9\u07FF\u0800\uFFFF"};
    for (const auto& l : labels) {
        // Each label must convert to UTF-8 and back unchanged, both directly and inside a full
        // document.
        EXPECT_EQ(shareLabelFromUtf8(shareLabelToUtf8(l)), l);
        SharePlanDoc d = oneBox();
        d.entries[0].label = l;
        EXPECT_EQ(decodeSharePlan(encodeSharePlan(d)).entries[0].label, l);
    }
    EXPECT_EQ(shareLabelToUtf8(u"\u00E9"), "\xC3\xA9");
    EXPECT_EQ(shareLabelToUtf8(u"\U0001F600"), "\xF0\x9F\x98\x80");
}

// One validation case: a name for failure output, a mutation applied to a fresh worked example,
// and the exact message expected.
struct RuleRow {
    const char* name;
    std::function<void(SharePlanDoc&)> change;
    const char* message;
};

// Every rule of the validation, each broken once on a valid document; the
// encoder refuses with the same message.
TEST(ShareRules, ValidationRefusals) {
    // Each row breaks a single rule. The expected message therefore also shows which check the
    // validator reaches first for that mutation.
    const RuleRow rows[] = {
        {"zero extent", [](SharePlanDoc& d) { d.spaceY = 0; }, "LoadPlanShare space dimensions must be positive"},
        {"negative extent", [](SharePlanDoc& d) { d.spaceX = -5; }, "LoadPlanShare space dimensions must be positive"},
        {"no entries", [](SharePlanDoc& d) { d.entries.clear(); }, "LoadPlanShare entry count is out of range"},
        {"no boxes", [](SharePlanDoc& d) { d.boxes.clear(); }, "LoadPlanShare box count is out of range"},
        {"alpha", [](SharePlanDoc& d) { d.entries[0].fill.a = 254; }, "LoadPlanShare entry alpha must be 255"},
        {"nul", [](SharePlanDoc& d) { d.entries[0].label = std::u16string(u"a\0b", 3); },
         "LoadPlanShare label contains an embedded NUL"},
        {"lone low", [](SharePlanDoc& d) { d.entries[0].label = u"a\xDC00"; },
         "LoadPlanShare label has an unpaired surrogate"},
        {"high at end", [](SharePlanDoc& d) { d.entries[0].label = u"a\xD800"; },
         "LoadPlanShare label has an unpaired surrogate"},
        {"high then other", [](SharePlanDoc& d) { d.entries[0].label = u"\xD800x"; },
         "LoadPlanShare label has an unpaired surrogate"},
        {"duplicate", [](SharePlanDoc& d) {
             d.entries.push_back(d.entries[0]);
             d.boxes[2].iEntry = 1;
         }, "LoadPlanShare entry table is not deduplicated"},
        {"same label other fill without colours", [](SharePlanDoc& d) {
             d.qColour = false;
             d.entries.push_back(ShareEntry{u"abc", Rgba(1, 2, 3, 255)});
             d.boxes[2].iEntry = 1;
         }, "LoadPlanShare entry table is not deduplicated"},
        {"orientation", [](SharePlanDoc& d) { d.boxes[1].orient = 6; }, "LoadPlanShare box orientation is out of range"},
        {"entry index", [](SharePlanDoc& d) { d.boxes[1].iEntry = 1; }, "LoadPlanShare entry index is out of range"},
        {"first use", [](SharePlanDoc& d) {
             d.entries.push_back(ShareEntry{u"b", Rgba()});
             d.boxes[0].iEntry = 1;
         }, "LoadPlanShare entries are not in first-use order"},
        {"first Ba", [](SharePlanDoc& d) { for (auto& b : d.boxes) ++b.iBa; }, "LoadPlanShare first box must start Ba 0"},
        {"Ba jump", [](SharePlanDoc& d) { d.boxes[2].iBa = 2; }, "LoadPlanShare Ba indices must be dense and ordered"},
        {"Ba back", [](SharePlanDoc& d) {
             d.boxes[1].iBa = 1;
             d.boxes[2].iBa = 0;
         }, "LoadPlanShare Ba indices must be dense and ordered"},
        {"x past space", [](SharePlanDoc& d) { d.boxes[2].box.x1 = 2353; }, "LoadPlanShare box X coordinates are invalid"},
        {"x negative", [](SharePlanDoc& d) { d.boxes[0].box.x0 = -1; }, "LoadPlanShare box X coordinates are invalid"},
        {"x empty", [](SharePlanDoc& d) { d.boxes[0].box.x1 = 0; }, "LoadPlanShare box X coordinates are invalid"},
        {"z empty", [](SharePlanDoc& d) { d.boxes[0].box.z0 = 1200; }, "LoadPlanShare box Z coordinates are invalid"},
        {"y past space", [](SharePlanDoc& d) { d.boxes[1].box.y1 = 2699; }, "LoadPlanShare box Y coordinates are invalid"},
        {"unused entry", [](SharePlanDoc& d) { d.entries.push_back(ShareEntry{u"never", Rgba(1, 1, 1, 255)}); },
         "LoadPlanShare entry table contains an unused entry"},
    };
    for (const RuleRow& r : rows) {
        SharePlanDoc d = workedExample();
        r.change(d);
        // The encoder must validate first and refuse with the same message that validate() gives.
        EXPECT_EQ(messageOf([&] { d.validate(); }), r.message) << r.name;
        EXPECT_EQ(messageOf([&] { encodeSharePlan(d); }), r.message) << r.name;
    }
    EXPECT_EQ(messageOf([] { workedExample().validate(); }), "(no error)");
    // validate() fills the given vector with one UTF-8 label per entry and discards the stale
    // content.
    std::vector<std::string> labels{"stale"};
    workedExample().validate(&labels);
    EXPECT_EQ(labels, std::vector<std::string>{"abc"});
}

// 8191 boxes and 1023 entries are the most a document holds.
TEST(ShareRules, BoxAndEntryLimits) {
    // A 300 by 300 grid of 90 columns keeps every box inside the 32767 extent: 8191 boxes reach x
    // 27000 and z 27600.
    auto boxesDoc = [](size_t n) {
        SharePlanDoc d;
        d.spaceX = d.spaceZ = d.spaceY = 32767;
        d.entries = {ShareEntry{u"A", Rgba()}};
        for (size_t i = 0; i < n; ++i) {
            const int x = static_cast<int>(i % 90) * 300, z = static_cast<int>(i / 90) * 300;
            d.boxes.push_back(ShareBox{Cuboid(x, z, 0, x + 300, z + 300, 500), 0, 0, 0});
        }
        return d;
    };
    const SharePlanDoc most = boxesDoc(8191);
    EXPECT_EQ(decodeSharePlan(encodeSharePlan(most)), most);
    // 8191 is the largest value a 13-bit count holds, so 8192 boxes is the first count refused.
    EXPECT_EQ(messageOf([&] { encodeSharePlan(boxesDoc(8192)); }), "LoadPlanShare box count is out of range");
    auto entriesDoc = [](size_t n) {
        SharePlanDoc d;
        d.spaceX = d.spaceZ = d.spaceY = 32767;
        for (size_t i = 0; i < n; ++i) {
            const std::string digits = std::to_string(i);
            // Labels E0, E1 and so on are distinct, so the table is deduplicated. Box i uses entry
            // i, which keeps first-use order.
            d.entries.push_back(ShareEntry{u"E" + std::u16string(digits.begin(), digits.end()), Rgba()});
            d.boxes.push_back(ShareBox{Cuboid(0, 0, static_cast<int>(i) * 10, 10, 10, static_cast<int>(i) * 10 + 10),
                                       0, 0, static_cast<uint32_t>(i)});
        }
        return d;
    };
    const SharePlanDoc many = entriesDoc(1023);
    EXPECT_EQ(decodeSharePlan(encodeSharePlan(many)), many);
    // The entry count is a 10-bit field, so 1023 is accepted and 1024 is refused.
    EXPECT_EQ(messageOf([&] { encodeSharePlan(entriesDoc(1024)); }), "LoadPlanShare entry count is out of range");
}

TEST(ShareRules, FieldWriterAndReader) {
    ShareBitWriter w;
    // Widths above 32 are refused, and a zero-width field must carry 0. A value must fit its
    // width: 8 does not fit in 3 bits.
    EXPECT_EQ(messageOf([&] { w.put(0, 33); }), "LoadPlanShare field width is invalid");
    EXPECT_EQ(messageOf([&] { w.put(1, 0); }), "LoadPlanShare zero-width field is non-zero");
    EXPECT_EQ(messageOf([&] { w.put(8, 3); }), "LoadPlanShare field value does not fit");
    EXPECT_EQ(messageOf([&] { w.put(static_cast<uint32_t>(-1), 15); }), "LoadPlanShare field value does not fit");
    w.put(0, 0);
    w.put(0xFFFFFFFFu, 32);
    w.put(5, 3);
    EXPECT_EQ(w.bitCount(), 35u);
    // Bits are packed with the most significant first. The 3-bit value 5 (101) plus five zero
    // padding bits make the last byte 0xA0.
    EXPECT_EQ(w.bytes(), (std::vector<uint8_t>{0xFF, 0xFF, 0xFF, 0xFF, 0xA0}));
    const std::vector<uint8_t> bytes = w.bytes();
    ShareBitReader r(bytes);
    EXPECT_EQ(messageOf([&] { r.get(33); }), "LoadPlanShare field width is invalid");
    EXPECT_EQ(r.get(0), 0u);
    EXPECT_EQ(r.get(32), 0xFFFFFFFFu);
    // After 32 bits only 8 remain, so a 9-bit read is refused.
    EXPECT_EQ(messageOf([&] { r.get(9); }), "LoadPlanShare bitstream is truncated");
    // A refused read leaves the position unchanged, so the next 3-bit read still returns 5.
    EXPECT_EQ(r.position(), 32u);
    EXPECT_EQ(r.get(3), 5u);
}

// Streams built bit by bit: header fields, then raw box fields.
struct Stream {
    ShareBitWriter w;
    // Writes the 85-bit header in encoder order: an 8-bit magic, an 8-bit version, three 15-bit
    // extents, the colour flag, a 10-bit entry count and a 13-bit box count. No colour bits
    // follow, so callers pass colour 0.
    Stream(uint32_t sx, uint32_t sz, uint32_t sy, uint32_t colour, uint32_t nE, uint32_t nB) {
        w.put(0x5A, 8);
        w.put(1, 8);
        w.put(sx, 15);
        w.put(sz, 15);
        w.put(sy, 15);
        w.put(colour, 1);
        w.put(nE, 10);
        w.put(nB, 13);
    }
    // Writes the label's bytes unchanged, followed by a zero terminator byte. Invalid UTF-8 can
    // therefore reach the decoder.
    Stream& label(const std::string& s) {
        for (char c : s) w.put(static_cast<uint8_t>(c), 8);
        w.put(0, 8);
        return *this;
    }
    // A box in extents of 7 (3 bits each), sending every field.
    Stream& box(uint32_t newBa, uint32_t x0, uint32_t x1, uint32_t z0, uint32_t z1, uint32_t y0, uint32_t h,
                uint32_t orient, uint32_t entry, uint32_t entryBits) {
        // Writes the new-Ba flag and an all-zero mask, so all six 3-bit fields follow. The fifth
        // field is y0 and the sixth is the height, not y1.
        w.put(newBa, 1);
        w.put(0, 5);
        for (uint32_t v : {x0, x1, z0, z1, y0, h}) w.put(v, 3);
        w.put(orient, 3);
        w.put(entry, entryBits);
        return *this;
    }
    std::vector<uint8_t> bytes() const { return w.bytes(); }
};

// Each row is a stream that breaks exactly one rule, so each message pins down the decoder check
// that fires.
TEST(ShareRules, DecodingRefusals) {
    struct Row {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* message;
    };
    std::vector<uint8_t> badMagic = kWorkedBytes, badVersion = kWorkedBytes, extra = kWorkedBytes;
    badMagic[0] = 0x5B;
    badVersion[1] = 2;
    extra.push_back(0);
    std::vector<uint8_t> padded = encodeSharePlan(oneBox());
    // oneBox encodes to 174 bits in 22 bytes. The lowest bit of the last byte is therefore
    // padding, which must be zero.
    padded.back() |= 1;
    std::vector<uint8_t> firstMask = Stream(7, 7, 7, 0, 1, 1).label("A").bytes();
    {
        // The first box sets a non-zero mask, which is refused before any of the fields that
        // follow are checked.
        Stream s(7, 7, 7, 0, 1, 1);
        s.label("A");
        s.w.put(1, 1);
        s.w.put(1, 5);
        for (int i = 0; i < 6; ++i) s.w.put(1, 3);
        s.w.put(0, 3);
        firstMask = s.bytes();
    }
    const Row rows[] = {
        {"magic", badMagic, "LoadPlanShare magic is invalid"},
        {"version", badVersion, "LoadPlanShare version is unsupported"},
        {"empty", {}, "LoadPlanShare bitstream is truncated"},
        {"trailing", extra, "LoadPlanShare bitstream has trailing bytes"},
        {"padding", padded, "LoadPlanShare padding is non-zero"},
        {"zero extent", Stream(0, 7, 7, 0, 1, 1).label("A").box(1, 0, 1, 0, 1, 0, 1, 0, 0, 0).bytes(),
         "LoadPlanShare space dimensions must be positive"},
        {"zero entries", Stream(7, 7, 7, 0, 0, 1).box(1, 0, 1, 0, 1, 0, 1, 0, 0, 0).bytes(),
         "LoadPlanShare entry count is out of range"},
        {"zero boxes", Stream(7, 7, 7, 0, 1, 0).label("A").bytes(), "LoadPlanShare box count is out of range"},
        {"first not new", Stream(7, 7, 7, 0, 1, 1).label("A").box(0, 0, 1, 0, 1, 0, 1, 0, 0, 0).bytes(),
         "LoadPlanShare first box must start a new Ba"},
        {"first mask", firstMask, "LoadPlanShare first box repeat mask must be zero"},
        {"x", Stream(7, 7, 7, 0, 1, 1).label("A").box(1, 3, 3, 0, 1, 0, 1, 0, 0, 0).bytes(),
         "LoadPlanShare box X coordinates are invalid"},
        {"z", Stream(7, 6, 7, 0, 1, 1).label("A").box(1, 0, 1, 0, 7, 0, 1, 0, 0, 0).bytes(),
         "LoadPlanShare box Z coordinates are invalid"},
        {"y height 0", Stream(7, 7, 7, 0, 1, 1).label("A").box(1, 0, 1, 0, 1, 0, 0, 0, 0, 0).bytes(),
         "LoadPlanShare box Y coordinates are invalid"},
        {"y over", Stream(7, 7, 7, 0, 1, 1).label("A").box(1, 0, 1, 0, 1, 4, 4, 0, 0, 0).bytes(),
         "LoadPlanShare box Y coordinates are invalid"},
        {"orientation 6", Stream(7, 7, 7, 0, 1, 1).label("A").box(1, 0, 1, 0, 1, 0, 1, 6, 0, 0).bytes(),
         "LoadPlanShare box orientation is out of range"},
        {"entry index", Stream(7, 7, 7, 0, 3, 1).label("A").label("B").label("C").box(1, 0, 1, 0, 1, 0, 1, 0, 3, 2).bytes(),
         "LoadPlanShare entry index is out of range"},
        {"overlong label", Stream(7, 7, 7, 0, 1, 1).label("\xC0\x80").box(1, 0, 1, 0, 1, 0, 1, 0, 0, 0).bytes(),
         "LoadPlanShare label is not valid UTF-8"},
        {"surrogate label", Stream(7, 7, 7, 0, 1, 1).label("\xED\xA0\x80").box(1, 0, 1, 0, 1, 0, 1, 0, 0, 0).bytes(),
         "LoadPlanShare label is not valid UTF-8"},
        {"bad continuation", Stream(7, 7, 7, 0, 1, 1).label("\xE4\x41\x80").box(1, 0, 1, 0, 1, 0, 1, 0, 0, 0).bytes(),
         "LoadPlanShare label is not valid UTF-8"},
        {"duplicate entries", Stream(7, 7, 7, 0, 2, 2).label("A").label("A")
             .box(1, 0, 1, 0, 1, 0, 1, 0, 0, 1).box(0, 1, 2, 0, 1, 0, 1, 0, 1, 1).bytes(),
         "LoadPlanShare entry table is not deduplicated"},
        {"first use order", Stream(7, 7, 7, 0, 2, 2).label("A").label("B")
             .box(1, 0, 1, 0, 1, 0, 1, 0, 1, 1).box(0, 1, 2, 0, 1, 0, 1, 0, 0, 1).bytes(),
         "LoadPlanShare entries are not in first-use order"},
        {"unused entry", Stream(7, 7, 7, 0, 2, 1).label("A").label("B").box(1, 0, 1, 0, 1, 0, 1, 0, 0, 1).bytes(),
         "LoadPlanShare entry table contains an unused entry"},
    };
    for (const Row& r : rows) EXPECT_EQ(messageOf([&] { decodeSharePlan(r.bytes); }), r.message) << r.name;
    // Cut short anywhere: every proper prefix is refused as truncated (the
    // stream has no padding, so no prefix ends in a whole document).
    for (size_t n = 0; n < kWorkedBytes.size(); ++n) {
        // Each shorter prefix ends before the 304th bit, so the decoder runs out of bits rather
        // than meeting a complete document.
        const std::vector<uint8_t> cut(kWorkedBytes.begin(), kWorkedBytes.begin() + static_cast<long>(n));
        EXPECT_EQ(messageOf([&] { decodeSharePlan(cut); }), "LoadPlanShare bitstream is truncated") << n;
    }
    // The valid hand-built stream decodes (the rows above each break one thing).
    EXPECT_EQ(messageOf([] { decodeSharePlan(Stream(7, 7, 7, 0, 1, 1).label("A").box(1, 0, 1, 0, 1, 0, 1, 0, 0, 0).bytes()); }),
              "(no error)");
}

// Each row pairs a byte string with whether strict decoding accepts it.
TEST(ShareLabels, StrictUtf8Table) {
    const std::pair<std::string, bool> rows[] = {
        {"\x7F", true},          {"\xC2\x80", true},     {"\xC1\xBF", false},        {"\xE0\x9F\xBF", false},
        {"\xE0\xA0\x80", true},  {"\xF0\x8F\xBF\xBF", false}, {"\xF4\x8F\xBF\xBF", true}, {"\xF4\x90\x80\x80", false},
        {"\xF5\x80\x80\x80", false}, {"\x80", false},     {"\xE4\xB8", false},        {"\xED\xBF\xBF", false},
    };
    // Only acceptance or refusal is compared here. The failure output names the row by its byte
    // length.
    for (const auto& [bytes, ok] : rows)
        EXPECT_EQ(messageOf([&] { shareLabelFromUtf8(bytes); }) == "(no error)", ok) << bytes.size();
    // Checks that the largest accepted four-byte sequence decodes to the highest code point, which
    // is stored as a surrogate pair.
    EXPECT_EQ(shareLabelFromUtf8("\xF4\x8F\xBF\xBF"), u"\U0010FFFF");
}

// Appending to an empty text adds no leading blank. Later reasons are joined with exactly one
// space.
TEST(ShareRules, AppendReasonJoinsWithOneBlank) {
    WStr r;
    appendReason(r, u"A.");
    EXPECT_EQ(r, u"A.");
    appendReason(r, u"B.");
    EXPECT_EQ(r, u"A. B.");
}

TEST(ShareBitstream, IndependentFixtures) {
    // Documents built by hand, not from a load: many labels, colours, blocks.
    SharePlanDoc d;
    d.spaceX = 1200;
    d.spaceZ = 800;
    d.spaceY = 1600;
    d.qColour = true;
    // Two entries share a label and differ only in fill. This is allowed because qColour is on.
    d.entries = {ShareEntry{u"\u6C99\u53D1", Rgba(255, 0, 0, 255)}, ShareEntry{u"\u6C99\u53D1", Rgba(0, 0, 255, 255)},
                 ShareEntry{u"Table", Rgba(0, 128, 0, 255)}};
    int32_t ba = 0;
    for (int i = 0; i < 12; ++i) {
        // Every fourth box starts a new Ba, giving three Ba of four boxes that climb in Y.
        if (i > 0 && i % 4 == 0) ++ba;
        const int x = (i / 4) * 400, y = (i % 4) * 400;
        // The orientation cycles through all six values 0 to 5. The entry index min(i / 2, 2)
        // gives 0, 0, 1, 1, 2, 2, so entries appear in first-use order. The boxes reach exactly
        // 1200, 800 and 1600, which shows that an edge equal to the extent is accepted.
        d.boxes.push_back(ShareBox{Cuboid(x, 0, y, x + 400, 800, y + 400), static_cast<uint8_t>(i % 6), ba,
                                   static_cast<uint32_t>(std::min(i / 2, 2))});
    }
    const auto bytes = encodeSharePlan(d);
    EXPECT_EQ(decodeSharePlan(bytes), d);
    // Decoding and then re-encoding must reproduce the original bytes exactly.
    EXPECT_EQ(encodeSharePlan(decodeSharePlan(bytes)), bytes);
}

}  // namespace
