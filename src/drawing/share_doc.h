#pragma once
// The LoadPlanShare document: one container load as a self-contained 3-D
// picture (the space's extents, a table of cargo kinds with a label and an
// optional fill, one box per carton), its complete validation and its
// version-1 bitstream.
//
// Bitstream (all fields unsigned, most significant bit first; bit n lies in
// byte n / 8 at bit 7 − n % 8):
//
//   magic 8 (0x5A) | version 8 (1) | spaceX 15 | spaceZ 15 | spaceY 15 |
//   has_colour 1 | entry count 10 | box count 13            (85 bits)
//   palette: r g b, 8 bits each, per entry (only with has_colour)
//   labels: per entry its UTF-8 bytes and one zero byte
//   boxes:  new_ba 1 | repeat mask 5 | x0 x1 (bits_x) | z0 z1 (bits_z) |
//           y0 (bits_y) | height (bits_y) | orient 3 | iEntry (bits_iEntry)
//   zero padding to the byte
//
// The mask bits (4 first) say x0, x1, z0, z1 equal the previous box's and
// y0 equals the previous box's y1; a field whose bit is set is not sent.
// bits_x/z/y are the bit lengths of the extents, bits_iEntry that of
// (entry count − 1), 0 for one entry.
//
// Every check throws LoadPlanShareError with a message that begins
// "LoadPlanShare "; nothing half-built survives a failure. Thread-safe: the
// functions touch only their arguments (but makeSharePlanDoc, which also
// reads the masters: main thread only).
#include <cstdint>
#include <exception>
#include <string>
#include <vector>

#include "core/geometry.h"
#include "core/wstr.h"
#include "drawing/rgba.h"

struct CtrLoad;

class LoadPlanShareError : public std::exception {
public:
    explicit LoadPlanShareError(std::string message) : message_(std::move(message)) {}
    const char* what() const noexcept override { return message_.c_str(); }

private:
    std::string message_;
};

struct ShareEntry {
    WStr label;  // UTF-16 code units
    Rgba fill;   // (0, 0, 0, 255) when the document carries no colours

    // Equal labels and, when colours are carried, equal r, g and b.
    bool equals(const ShareEntry& other, bool qColour) const;
    bool operator==(const ShareEntry&) const = default;
};

struct ShareBox {
    Cuboid box;
    uint8_t orient = 0;   // 0..5
    int32_t iBa = 0;      // block number: 0 first, then +0 or +1 box by box
    uint32_t iEntry = 0;  // index into the entry table
    bool operator==(const ShareBox&) const = default;
};

struct SharePlanDoc {
    int16_t spaceX = 0;  // 1..32767 mm; every box lies within 0..extent
    int16_t spaceZ = 0;
    int16_t spaceY = 0;
    bool qColour = false;
    std::vector<ShareEntry> entries;  // 1..1023, in first-use order
    std::vector<ShareBox> boxes;      // 1..8191, in drawing order

    // Throws at the first rule broken; with labels, fills it with the UTF-8
    // form of every label in entry order.
    void validate(std::vector<std::string>* labels = nullptr) const;
    // The document inside a compressed payload (share_transport.cpp).
    static SharePlanDoc fromPayload(const std::vector<uint8_t>& payload);
    bool operator==(const SharePlanDoc&) const = default;
};

inline constexpr size_t kShareMaxEntries = 1023;
inline constexpr size_t kShareMaxBoxes = 8191;

class ShareBitWriter {
public:
    // Writes the low `width` bits (0..32) of value, most significant first.
    void put(uint32_t value, uint32_t width);
    const std::vector<uint8_t>& bytes() const { return bytes_; }
    std::vector<uint8_t> take() { return std::move(bytes_); }
    uint64_t bitCount() const { return bits_; }

private:
    std::vector<uint8_t> bytes_;
    uint64_t bits_ = 0;
};

class ShareBitReader {
public:
    explicit ShareBitReader(const std::vector<uint8_t>& bytes) : bytes_(bytes) {}
    // Reads width (0..32) bits; a stream too short leaves the position.
    uint32_t get(uint32_t width);
    uint64_t position() const { return pos_; }
    uint64_t bitsLeft() const { return bytes_.size() * 8 - pos_; }

private:
    const std::vector<uint8_t>& bytes_;
    uint64_t pos_ = 0;
};

// The number of binary digits of v (0 gives 0).
uint32_t shareBitLength(uint32_t v);

std::vector<uint8_t> encodeSharePlan(const SharePlanDoc& doc);
SharePlanDoc decodeSharePlan(const std::vector<uint8_t>& bytes);

// Strict conversions: a NUL or an unpaired surrogate is refused going out,
// any ill-formed UTF-8 coming in.
std::string shareLabelToUtf8(const WStr& text);
WStr shareLabelFromUtf8(const std::string& bytes);

// Appends text to a reason, with one blank before it when the reason is not
// empty.
void appendReason(WStr& reason, const WStr& text);

// The LoadPlanShare document of the load, built from its 3-D drawables
// with every step shown and the top corner pieces of the specification:
// one box per cargo drawable in drawing order (corner pieces, dunnage and
// honeycomb left out and counted in a note), entries in first-use order,
// block numbers dense from 0, colours only when every cargo box carries
// an opaque article fill, the space widened to the cargo. True with the
// document moved into doc and the notes of the build in reason (possibly
// empty); false with the cause in reason (after any notes, one blank
// between) and doc untouched. The finished document is encoded once as
// a check; its LoadPlanShareError passes to the caller. The drawables are
// made on a copy, so the load stays exactly as it was (also when the
// gap-fill view would push door-end blocks).
bool makeSharePlanDoc(const CtrLoad& load, SharePlanDoc& doc, WStr& reason);
