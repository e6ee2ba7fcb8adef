/*
 * Builds, checks and serialises the LoadPlanShare document. makeSharePlanDoc turns a load's 3-D
 * cargo drawables into a SharePlanDoc, and validate enforces the document's structural rules.
 * encodeSharePlan validates and then writes the bitstream through ShareBitWriter. decodeSharePlan
 * reads the stream back through ShareBitReader, checking each field as it arrives, and then runs
 * validate on the result. Labels travel as strict UTF-8 through the two shareLabel conversions.
 * Every broken rule throws LoadPlanShareError through the local fail helper.
 */
#include "drawing/share_doc.h"

#include <algorithm>
#include <string>
#include <unordered_map>
#include <utility>

#include "core/text.h"
#include "drawing/viz3d_drawables.h"
#include "load/ctr_load.h"
#include "masters/ctr_spec.h"
#include "solver/skeleton/flat_items.h"

namespace {

[[noreturn]] void fail(const char* message) { throw LoadPlanShareError(message); }

struct Widths {
    uint32_t x, z, y, entry;
};

// Widths come from the extents, not from the box values, so every coordinate from 0 to the extent
// fits. For example spaceX = 2350 gives 12 bits. The entry index width is 0 for a single entry;
// five entries give bitLength(4) = 3.
Widths widthsOf(int32_t sx, int32_t sz, int32_t sy, size_t entryCount) {
    return Widths{shareBitLength(static_cast<uint32_t>(sx)), shareBitLength(static_cast<uint32_t>(sz)),
                  shareBitLength(static_cast<uint32_t>(sy)),
                  entryCount <= 1 ? 0u : shareBitLength(static_cast<uint32_t>(entryCount - 1))};
}

// Coordinates go out sign-extended: a negative one never fits its field.
uint32_t field(int16_t v) { return static_cast<uint32_t>(static_cast<int32_t>(v)); }

}  // namespace

// Alpha is never compared, and without colours only the label counts.
bool ShareEntry::equals(const ShareEntry& o, bool qColour) const {
    if (label != o.label) return false;
    return !qColour || (fill.r == o.fill.r && fill.g == o.fill.g && fill.b == o.fill.b);
}

// Counts shifts until v is empty. For example 2350 lies in 2048..4095 and gives 12.
uint32_t shareBitLength(uint32_t v) {
    uint32_t n = 0;
    while (v != 0) {
        ++n;
        v >>= 1;
    }
    return n;
}

// Bits go out most significant first. A fresh zero byte is pushed whenever bits_ reaches a byte
// boundary, so the unused tail of the last byte stays zero. For example put(5, 3) on an empty
// writer yields byte 0xA0 with bits_ = 3.
void ShareBitWriter::put(uint32_t value, uint32_t width) {
    if (width > 32) fail("LoadPlanShare field width is invalid");
    if (width == 0) {
        if (value != 0) fail("LoadPlanShare zero-width field is non-zero");
        return;
    }
    // Width 32 skips this check, since every uint32_t fits and a 32-bit shift would be undefined.
    if (width < 32 && value >= (uint32_t{1} << width)) fail("LoadPlanShare field value does not fit");
    for (uint32_t i = width; i-- > 0;) {
        if (bits_ % 8 == 0) bytes_.push_back(0);
        if ((value >> i) & 1u) bytes_.back() |= static_cast<uint8_t>(0x80u >> (bits_ % 8));
        ++bits_;
    }
}

// Both checks run before anything is read, so a throw leaves pos_ where it was. A width of 0
// returns 0 without touching the bytes.
uint32_t ShareBitReader::get(uint32_t width) {
    if (width > 32) fail("LoadPlanShare field width is invalid");
    if (bitsLeft() < width) fail("LoadPlanShare bitstream is truncated");
    uint32_t v = 0;
    for (uint32_t i = 0; i < width; ++i) {
        const uint8_t byte = bytes_[pos_ / 8];
        v = (v << 1) | ((byte >> (7 - pos_ % 8)) & 1u);
        ++pos_;
    }
    return v;
}

std::string shareLabelToUtf8(const WStr& text) {
    // This loop only checks the text; the conversion itself is left to wstrToUtf8.
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c == 0) fail("LoadPlanShare label contains an embedded NUL");
        // A low surrogate that arrives here has no high surrogate before it, because the ++i below
        // skips the low half of each valid pair.
        if (c >= 0xDC00 && c <= 0xDFFF) fail("LoadPlanShare label has an unpaired surrogate");
        if (c >= 0xD800 && c <= 0xDBFF) {
            if (i + 1 >= text.size() || text[i + 1] < 0xDC00 || text[i + 1] > 0xDFFF)
                fail("LoadPlanShare label has an unpaired surrogate");
            ++i;
        }
    }
    // Well formed, so the codec replaces nothing.
    return wstrToUtf8(text);
}

WStr shareLabelFromUtf8(const std::string& bytes) {
    WStr out;
    const size_t n = bytes.size();
    for (size_t i = 0; i < n;) {
        const uint8_t lead = static_cast<uint8_t>(bytes[i]);
        size_t len = 0;
        uint32_t cp = 0;
        uint32_t minimum = 0;
        if (lead <= 0x7F) {
            len = 1;
            cp = lead;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            len = 2;
            cp = lead & 0x1Fu;
            minimum = 0x80;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            len = 3;
            cp = lead & 0x0Fu;
            minimum = 0x800;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            len = 4;
            cp = lead & 0x07u;
            minimum = 0x10000;
        } else {
            fail("LoadPlanShare label is not valid UTF-8");
        }
        if (i + len > n) fail("LoadPlanShare label is not valid UTF-8");
        for (size_t k = 1; k < len; ++k) {
            const uint8_t c = static_cast<uint8_t>(bytes[i + k]);
            if (c < 0x80 || c > 0xBF) fail("LoadPlanShare label is not valid UTF-8");
            cp = (cp << 6) | (c & 0x3Fu);
        }
        // minimum rejects overlong forms. For example E0 80 80 decodes to 0, which is below 0x800.
        // Encoded surrogates and code points above 0x10FFFF fail here as well.
        if (cp < minimum || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF)
            fail("LoadPlanShare label is not valid UTF-8");
        if (cp <= 0xFFFF) {
            out.push_back(static_cast<char16_t>(cp));
        } else {
            // For example U+1F600 becomes 0xF600, giving the high unit 0xD800 + 0x3D = 0xD83D and
            // the low unit 0xDC00 + 0x200 = 0xDE00.
            cp -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        }
        i += len;
    }
    return out;
}

void appendReason(WStr& reason, const WStr& text) {
    if (!reason.empty()) reason.push_back(u' ');
    reason += text;
}

// Checks run in a fixed order: extents, counts, the entries (alpha, label, duplicates), each box
// in turn, and finally unused entries. The first failure decides the message.
void SharePlanDoc::validate(std::vector<std::string>* labels) const {
    if (spaceX <= 0 || spaceZ <= 0 || spaceY <= 0) fail("LoadPlanShare space dimensions must be positive");
    if (entries.empty() || entries.size() > kShareMaxEntries) fail("LoadPlanShare entry count is out of range");
    if (boxes.empty() || boxes.size() > kShareMaxBoxes) fail("LoadPlanShare box count is out of range");
    if (labels) labels->clear();
    for (size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].fill.a != 255) fail("LoadPlanShare entry alpha must be 255");
        std::string utf8 = shareLabelToUtf8(entries[i].label);
        if (labels) labels->push_back(std::move(utf8));
        // Each entry is compared with all earlier ones, with the same equality that
        // makeSharePlanDoc's key lookup uses.
        for (size_t j = 0; j < i; ++j)
            if (entries[j].equals(entries[i], qColour)) fail("LoadPlanShare entry table is not deduplicated");
    }
    std::vector<bool> used(entries.size(), false);
    uint32_t nextEntry = 0;
    for (size_t k = 0; k < boxes.size(); ++k) {
        const ShareBox& b = boxes[k];
        if (b.orient > 5) fail("LoadPlanShare box orientation is out of range");
        if (b.iEntry >= entries.size()) fail("LoadPlanShare entry index is out of range");
        // Each entry must first appear in index order. For example iEntry 0, 1, 0, 2 passes, while
        // 0, 2 fails at the second box.
        if (!used[b.iEntry]) {
            if (b.iEntry != nextEntry) fail("LoadPlanShare entries are not in first-use order");
            used[b.iEntry] = true;
            ++nextEntry;
        }
        if (k == 0) {
            if (b.iBa != 0) fail("LoadPlanShare first box must start Ba 0");
        } else {
            const int32_t prev = boxes[k - 1].iBa;
            // The comparison is done in int64_t so that prev + 1 cannot overflow. Each box either
            // keeps the previous block number or goes up by exactly one.
            if (b.iBa != prev && static_cast<int64_t>(b.iBa) != int64_t{prev} + 1)
                fail("LoadPlanShare Ba indices must be dense and ordered");
        }
        const Cuboid& c = b.box;
        // Each axis must satisfy 0 <= low < high <= extent. Zero-thickness and negative
        // coordinates are refused.
        if (c.x0 < 0 || c.x0 > spaceX || c.x1 < 0 || c.x1 > spaceX || c.x0 >= c.x1)
            fail("LoadPlanShare box X coordinates are invalid");
        if (c.z0 < 0 || c.z0 > spaceZ || c.z1 < 0 || c.z1 > spaceZ || c.z0 >= c.z1)
            fail("LoadPlanShare box Z coordinates are invalid");
        if (c.y0 < 0 || c.y0 > spaceY || c.y1 < 0 || c.y1 > spaceY || c.y0 >= c.y1)
            fail("LoadPlanShare box Y coordinates are invalid");
    }
    if (nextEntry != entries.size()) fail("LoadPlanShare entry table contains an unused entry");
}

std::vector<uint8_t> encodeSharePlan(const SharePlanDoc& doc) {
    std::vector<std::string> labels;
    // Validation comes first, so the labels already hold their UTF-8 form and the counts fit their
    // 10- and 13-bit fields.
    doc.validate(&labels);
    ShareBitWriter w;
    w.put(0x5A, 8);
    w.put(1, 8);
    w.put(field(doc.spaceX), 15);
    w.put(field(doc.spaceZ), 15);
    w.put(field(doc.spaceY), 15);
    w.put(doc.qColour ? 1 : 0, 1);
    w.put(static_cast<uint32_t>(doc.entries.size()), 10);
    w.put(static_cast<uint32_t>(doc.boxes.size()), 13);
    if (doc.qColour)
        for (const ShareEntry& e : doc.entries) {
            w.put(e.fill.r, 8);
            w.put(e.fill.g, 8);
            w.put(e.fill.b, 8);
        }
    for (const std::string& l : labels) {
        // Each label ends with a zero byte. validate has refused embedded NULs, and the UTF-8 of
        // any other code point contains no zero byte, so the terminator cannot be mistaken for
        // text.
        for (char c : l) w.put(static_cast<uint8_t>(c), 8);
        w.put(0, 8);
    }
    const Widths wd = widthsOf(doc.spaceX, doc.spaceZ, doc.spaceY, doc.entries.size());
    for (size_t k = 0; k < doc.boxes.size(); ++k) {
        const ShareBox& b = doc.boxes[k];
        const Cuboid& c = b.box;
        uint32_t mask = 0;
        if (k > 0) {
            const Cuboid& p = doc.boxes[k - 1].box;
            // Bit 0 compares y0 with the previous box's y1, not its y0. A box stacked directly on
            // the previous one in the same column gets mask 31 and sends only its height,
            // orientation and entry.
            mask = (c.x0 == p.x0 ? 16u : 0u) | (c.x1 == p.x1 ? 8u : 0u) | (c.z0 == p.z0 ? 4u : 0u) |
                   (c.z1 == p.z1 ? 2u : 0u) | (c.y0 == p.y1 ? 1u : 0u);
        }
        // The new_ba bit is 1 for the first box and whenever the block number changes. validate
        // guarantees such a change is +1, which is all the decoder can rebuild.
        w.put(k == 0 || b.iBa != doc.boxes[k - 1].iBa ? 1 : 0, 1);
        w.put(mask, 5);
        if (!(mask & 16u)) w.put(field(c.x0), wd.x);
        if (!(mask & 8u)) w.put(field(c.x1), wd.x);
        if (!(mask & 4u)) w.put(field(c.z0), wd.z);
        if (!(mask & 2u)) w.put(field(c.z1), wd.z);
        if (!(mask & 1u)) w.put(field(c.y0), wd.y);
        // Height is sent instead of y1. It is at least 1 because y0 < y1 was validated, and it
        // fits bits_y since y1 <= spaceY.
        w.put(static_cast<uint32_t>(int32_t{c.y1} - c.y0), wd.y);
        w.put(b.orient, 3);
        w.put(b.iEntry, wd.entry);
    }
    return w.take();
}

SharePlanDoc decodeSharePlan(const std::vector<uint8_t>& bytes) {
    ShareBitReader r(bytes);
    if (r.get(8) != 0x5A) fail("LoadPlanShare magic is invalid");
    if (r.get(8) != 1) fail("LoadPlanShare version is unsupported");
    SharePlanDoc doc;
    // A 15-bit value always fits int16_t as a non-negative number, so only zero can break the
    // positive-extent rule.
    doc.spaceX = static_cast<int16_t>(r.get(15));
    doc.spaceZ = static_cast<int16_t>(r.get(15));
    doc.spaceY = static_cast<int16_t>(r.get(15));
    doc.qColour = r.get(1) == 1;
    const uint32_t nEntries = r.get(10);
    const uint32_t nBoxes = r.get(13);
    if (doc.spaceX == 0 || doc.spaceZ == 0 || doc.spaceY == 0)
        fail("LoadPlanShare space dimensions must be positive");
    // The field widths cap the counts at 1023 and 8191, so only zero needs checking.
    if (nEntries == 0) fail("LoadPlanShare entry count is out of range");
    if (nBoxes == 0) fail("LoadPlanShare box count is out of range");
    doc.entries.resize(nEntries);
    if (doc.qColour)
        for (ShareEntry& e : doc.entries) {
            e.fill.r = static_cast<uint8_t>(r.get(8));
            e.fill.g = static_cast<uint8_t>(r.get(8));
            e.fill.b = static_cast<uint8_t>(r.get(8));
        }
    for (ShareEntry& e : doc.entries) {
        std::string utf8;
        // Bytes are collected until a zero byte appears. A label that runs past the end throws
        // from get.
        for (uint32_t c = r.get(8); c != 0; c = r.get(8)) utf8.push_back(static_cast<char>(c));
        e.label = shareLabelFromUtf8(utf8);
    }
    const Widths wd = widthsOf(doc.spaceX, doc.spaceZ, doc.spaceY, nEntries);
    doc.boxes.reserve(nBoxes);
    for (uint32_t k = 0; k < nBoxes; ++k) {
        const uint32_t newBa = r.get(1);
        const uint32_t mask = r.get(5);
        // The encoder always writes new_ba 1 and mask 0 for the first box. This also guarantees
        // prev is never dereferenced at k = 0.
        if (k == 0 && newBa == 0) fail("LoadPlanShare first box must start a new Ba");
        if (k == 0 && mask != 0) fail("LoadPlanShare first box repeat mask must be zero");
        // prev is read before this iteration's push_back, so it still points to the previous box.
        const ShareBox* prev = k == 0 ? nullptr : &doc.boxes.back();
        const int64_t x0 = (mask & 16u) ? prev->box.x0 : r.get(wd.x);
        const int64_t x1 = (mask & 8u) ? prev->box.x1 : r.get(wd.x);
        const int64_t z0 = (mask & 4u) ? prev->box.z0 : r.get(wd.z);
        const int64_t z1 = (mask & 2u) ? prev->box.z1 : r.get(wd.z);
        const int64_t y0 = (mask & 1u) ? prev->box.y1 : r.get(wd.y);
        const int64_t height = r.get(wd.y);
        const uint32_t orient = r.get(3);
        const uint32_t iEntry = r.get(wd.entry);
        // Unsigned reads are never negative, so only the upper bounds and the ordering are
        // checked. Holding the values in int64_t keeps y0 + height from overflowing.
        if (x0 > doc.spaceX || x1 > doc.spaceX || x0 >= x1) fail("LoadPlanShare box X coordinates are invalid");
        if (z0 > doc.spaceZ || z1 > doc.spaceZ || z0 >= z1) fail("LoadPlanShare box Z coordinates are invalid");
        if (y0 > doc.spaceY || height < 1 || y0 + height > doc.spaceY)
            fail("LoadPlanShare box Y coordinates are invalid");
        if (orient > 5) fail("LoadPlanShare box orientation is out of range");
        if (iEntry >= nEntries) fail("LoadPlanShare entry index is out of range");
        ShareBox b;
        b.box = Cuboid(static_cast<int>(x0), static_cast<int>(z0), static_cast<int>(y0), static_cast<int>(x1),
                       static_cast<int>(z1), static_cast<int>(y0 + height));
        b.orient = static_cast<uint8_t>(orient);
        // The block number is rebuilt from the new_ba bits: 0 for the first box, then the previous
        // number plus 0 or 1.
        b.iBa = k == 0 ? 0 : prev->iBa + static_cast<int32_t>(newBa);
        b.iEntry = iEntry;
        doc.boxes.push_back(b);
    }
    const uint64_t left = r.bitsLeft();
    // Fewer than 8 leftover bits can only be the padding of the last byte. The writer leaves those
    // bits zero, so any set bit is rejected.
    if (left >= 8) fail("LoadPlanShare bitstream has trailing bytes");
    if (left > 0 && r.get(static_cast<uint32_t>(left)) != 0) fail("LoadPlanShare padding is non-zero");
    // The final validate covers the rules no field check enforces: duplicate entries, first-use
    // order and unused entries. Decoded fills keep their default alpha of 255.
    doc.validate(nullptr);
    return doc;
}

namespace {

WStr decimal(int64_t v) { return utf8ToWStr(std::to_string(v)); }

// The entry table's lookup: the label, behind the fill's r, g, b (two code
// units, so the key splits one way only) when colours are carried.
WStr entryKey(const ShareEntry& e, bool qColour) {
    if (!qColour) return e.label;
    WStr key;
    key.reserve(e.label.size() + 2);
    // For example r = 0x12 and g = 0x34 pack into the unit 0x1234, with b alone in the second
    // unit. The label starts after exactly two units.
    key.push_back(static_cast<char16_t>(e.fill.r << 8 | e.fill.g));
    key.push_back(static_cast<char16_t>(e.fill.b));
    key += e.label;
    return key;
}

}  // namespace

bool makeSharePlanDoc(const CtrLoad& load, SharePlanDoc& doc, WStr& reason) {
    reason.clear();
    // A load with neither blocks nor flat-list items is refused before any drawables are made.
    if (load.baMap.empty() && flatListsItemCount(load.flatLists) == 0) {
        reason = u"LoadPlanShare plan is empty.";
        return false;
    }
    const CtrSpec& spec = load.ctrSpec();
    if (spec.lx <= 0 || spec.lz <= 0 || spec.ly <= 0) {
        reason = u"LoadPlanShare container space dimensions are not positive.";
        return false;
    }

    // The drawables refresh the view cache and the blocks' support links and
    // may run the gap fill: all of that happens to a copy.
    CtrLoad view = load;
    const Viz3dDrawables drawables =
        makeViz3dDrawables(view.viewCache, view, true, spec.topCornerBox(0), spec.topCornerBox(1));
    if (drawables.list.empty()) {
        reason = u"LoadPlanShare drawable plan is empty.";
        return false;
    }

    std::vector<const Viz3dDrawable*> kept;
    kept.reserve(drawables.list.size());
    int64_t skipped = 0, unfilled = 0, translucent = 0;
    for (const Viz3dDrawable& d : drawables.list) {
        // Only kViz3dS8 drawables become boxes. The others are counted for the note below.
        if (d.kind != kViz3dS8) {
            ++skipped;
            continue;
        }
        kept.push_back(&d);
        if (!d.cargo.hasColour) ++unfilled;
        if (d.cargo.fill.a != 255) ++translucent;
    }
    if (skipped > 0) appendReason(reason, u"LoadPlanShare skipped " + decimal(skipped) + u" non-cargo drawable(s).");
    if (kept.empty()) {
        appendReason(reason, u"LoadPlanShare has zero cargo boxes.");
        return false;
    }
    if (kept.size() > kShareMaxBoxes) {
        appendReason(reason, u"LoadPlanShare has more than 8191 cargo boxes.");
        return false;
    }

    SharePlanDoc built;
    built.spaceX = spec.lx;
    built.spaceZ = spec.lz;
    built.spaceY = spec.ly;
    // Colours are kept for the whole document or for none of it: a single unfilled or translucent
    // cargo box drops them all.
    built.qColour = unfilled == 0 && translucent == 0;
    if (!built.qColour)
        appendReason(reason, u"LoadPlanShare colour omitted for the whole document: " + decimal(unfilled) +
                                 u" cargo block(s) have no fill and " + decimal(translucent) +
                                 u" have non-opaque fill.");
    for (const Viz3dDrawable* d : kept) {
        // The space starts from the specification's extents and grows to cover any cargo box that
        // reaches past them.
        built.spaceX = std::max(built.spaceX, d->box.x1);
        built.spaceZ = std::max(built.spaceZ, d->box.z1);
        built.spaceY = std::max(built.spaceY, d->box.y1);
    }

    std::unordered_map<WStr, uint32_t> entryIndex;
    built.boxes.reserve(kept.size());
    int32_t previousGroup = 0;
    for (const Viz3dDrawable* d : kept) {
        const Cuboid& b = d->box;
        // A box must satisfy 0 <= low < high on every axis before it is numbered. The failure
        // message lists its six coordinates.
        if (!(0 <= b.x0 && b.x0 < b.x1 && 0 <= b.z0 && b.z0 < b.z1 && 0 <= b.y0 && b.y0 < b.y1)) {
            appendReason(reason, u"LoadPlanShare cargo box has invalid extents. box=" + decimal(b.x0) + u"," +
                                     decimal(b.z0) + u"," + decimal(b.y0) + u".." + decimal(b.x1) + u"," +
                                     decimal(b.z1) + u"," + decimal(b.y1));
            return false;
        }
        ShareEntry entry;
        entry.label = d->cargo.label;
        if (built.qColour) entry.fill = d->cargo.fill;
        // try_emplace offers the next free index. If the key already exists, the earlier index
        // comes back and this entry is dropped, which keeps entries in first-use order with no
        // duplicates.
        const auto [at, added] =
            entryIndex.try_emplace(entryKey(entry, built.qColour), static_cast<uint32_t>(built.entries.size()));
        if (added) {
            // The limit is checked only when an entry would be added, so repeats of existing
            // entries never trip it.
            if (built.entries.size() >= kShareMaxEntries) {
                appendReason(reason, u"LoadPlanShare has more than 1023 distinct entries.");
                return false;
            }
            built.entries.push_back(std::move(entry));
        }
        ShareBox box;
        box.box = b;
        box.orient = d->cargo.orientation;
        box.iEntry = at->second;
        if (built.boxes.empty())
            box.iBa = 0;
        else
            box.iBa = built.boxes.back().iBa + (d->groupIndex != previousGroup ? 1 : 0);
        previousGroup = d->groupIndex;
        built.boxes.push_back(box);
    }

    // The encode result is discarded: it runs the full validation and field-fit checks. A throw
    // leaves doc untouched because the move comes after it.
    encodeSharePlan(built);
    doc = std::move(built);
    return true;
}
