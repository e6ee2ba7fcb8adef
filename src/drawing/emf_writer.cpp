/*
 * Builds an enhanced metafile in memory as little-endian bytes, each record appended to bytes_ and
 * counted in records_. The constructor writes the header first, and finish() appends the end
 * record and patches the header's byte, record and handle counts, after which every drawing call
 * does nothing. Pens, brushes and fonts are kept in objects_ under a caller key with their create
 * record ready. The record is written only when the object is first selected, with a free slot of
 * the metafile's object table patched in. deleteObject frees that slot for reuse. Stock handles
 * (bit 31 set) are selected directly and never get a slot.
 */
#include "drawing/emf_writer.h"

#include <algorithm>
#include <cstring>

namespace {

// 8 bytes of type and size, two 16-byte rectangles, then 21 fields of 4 bytes; the description's
// UTF-16 text follows at this offset.
constexpr uint32_t kHeaderSize = 108;  // with the pixel-format and micrometre extensions
constexpr uint32_t kEmfSignature = 0x464D4520;  // " EMF"

// Overwrites four bytes already present at b[at], low byte first; used to patch a slot or a header
// count after the fact.
void put32At(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

void append32(std::vector<uint8_t>& b, uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

void append16(std::vector<uint8_t>& b, uint16_t v) {
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
}

// Points in the 16-bit poly records saturate rather than wrap, so 40000 becomes 32767 and -40000
// becomes -32768.
int16_t clamp16(int32_t v) { return static_cast<int16_t>(std::clamp<int32_t>(v, -32768, 32767)); }

bool isStock(uint32_t h) { return (h & 0x80000000u) != 0; }

// Maps a stock index to the selected_ index used by add: 1 for brushes (0 to 5), 0 for pens (6 to
// 8), 2 for fonts (10 to 17 but not 15). Any other index gives -1, which selectObject refuses.
int stockKind(uint32_t h) {
    switch (h & 0x7FFFFFFFu) {
        case 0: case 1: case 2: case 3: case 4: case 5: return 1;
        case 6: case 7: case 8: return 0;
        case 10: case 11: case 12: case 13: case 14: case 16: case 17: return 2;
        default: return -1;
    }
}

}  // namespace

EmfWriter::EmfWriter(int32_t width, int32_t height, PageRect frame, PagePoint devicePixels, PagePoint deviceMm,
                     const WStr& description) {
    const uint32_t descBytes = static_cast<uint32_t>(description.size() * 2);
    // The description is padded to a multiple of 4 so every later record starts aligned. For
    // example, 5 characters give 10 bytes, padded to 12, for a header size of 120.
    const uint32_t size = kHeaderSize + ((descBytes + 3) & ~3u);
    begin(kEmrHeader, size);
    putRect(PageRect{0, 0, width - 1, height - 1});
    putRect(frame);
    put32(kEmfSignature);
    put32(0x10000);
    // Offset 48 in the header; finish patches this field at 48, the record count at 52 and the
    // slot count at 56.
    put32(0);  // bytes, filled by finish
    put32(0);  // records, filled by finish
    put32(0);  // handles (16 bits) and reserved (16 bits), filled by finish
    put32(static_cast<uint32_t>(description.size()));
    put32(description.empty() ? 0 : kHeaderSize);
    put32(0);  // palette entries
    put32(static_cast<uint32_t>(devicePixels.x));
    put32(static_cast<uint32_t>(devicePixels.y));
    put32(static_cast<uint32_t>(deviceMm.x));
    put32(static_cast<uint32_t>(deviceMm.y));
    put32(0);  // no pixel format
    put32(0);
    put32(0);  // no OpenGL records
    put32(static_cast<uint32_t>(deviceMm.x * 1000));
    put32(static_cast<uint32_t>(deviceMm.y * 1000));
    for (char16_t c : description) append16(bytes_, static_cast<uint16_t>(c));
    while (bytes_.size() % 4 != 0) bytes_.push_back(0);
    // Table slot 0 belongs to the metafile itself, so object slots start at 1. A slot of 0 in an
    // Object therefore means its record has not been written yet.
    slotsUsed_.push_back(true);
}

void EmfWriter::begin(uint32_t type, uint32_t size) {
    append32(bytes_, type);
    append32(bytes_, size);
    ++records_;
}

void EmfWriter::put32(uint32_t v) { append32(bytes_, v); }

void EmfWriter::putRect(PageRect r) {
    put32(static_cast<uint32_t>(r.left));
    put32(static_cast<uint32_t>(r.top));
    put32(static_cast<uint32_t>(r.right));
    put32(static_cast<uint32_t>(r.bottom));
}

void EmfWriter::emit(const std::vector<uint8_t>& rec) {
    bytes_.insert(bytes_.end(), rec.begin(), rec.end());
    ++records_;
}

// Linear search by caller key; keys differ from the table slots written into records.
EmfWriter::Object* EmfWriter::find(uint32_t key) {
    for (Object& o : objects_)
        if (o.key == key) return &o;
    return nullptr;
}

const EmfWriter::Object* EmfWriter::find(uint32_t key) const {
    for (const Object& o : objects_)
        if (o.key == key) return &o;
    return nullptr;
}

uint32_t EmfWriter::add(int kind, std::vector<uint8_t> record) {
    const uint32_t key = nextKey_++;
    // Slot 0 marks the object as not yet written, so creating an object adds nothing to the
    // metafile until it is selected.
    objects_.push_back(Object{key, kind, std::move(record), 0, LogFontW{}});
    return key;
}

uint32_t EmfWriter::createPen(uint32_t style, int32_t width, uint32_t colour) {
    std::vector<uint8_t> r;
    append32(r, kEmrCreatePen);
    append32(r, 28);
    append32(r, 0);  // slot
    append32(r, style);
    append32(r, static_cast<uint32_t>(width));
    append32(r, 0);
    append32(r, colour);
    return add(0, std::move(r));
}

uint32_t EmfWriter::extCreatePen(uint32_t style, int32_t width, uint32_t colour) {
    std::vector<uint8_t> r;
    append32(r, kEmrExtCreatePen);
    append32(r, 52);
    append32(r, 0);  // slot
    // The four zeros are the bitmap offset and size pairs, which keeps the record a fixed 52
    // bytes.
    append32(r, 0);  // no brush bitmap: offsets and sizes 0
    append32(r, 0);
    append32(r, 0);
    append32(r, 0);
    append32(r, style);
    append32(r, static_cast<uint32_t>(width));
    append32(r, kBsSolid);
    append32(r, colour);
    append32(r, 0);  // hatch
    append32(r, 0);  // no style entries
    return add(0, std::move(r));
}

uint32_t EmfWriter::createBrush(uint32_t style, uint32_t colour, uint32_t hatch) {
    std::vector<uint8_t> r;
    append32(r, kEmrCreateBrushIndirect);
    append32(r, 24);
    append32(r, 0);  // slot
    append32(r, style);
    append32(r, colour);
    append32(r, style == kBsHatched ? hatch : 0);
    return add(1, std::move(r));
}

uint32_t EmfWriter::createFont(const LogFontW& f) {
    std::vector<uint8_t> r;
    append32(r, kEmrExtCreateFontIndirectW);
    append32(r, 104);
    append32(r, 0);  // slot
    append32(r, static_cast<uint32_t>(f.height));
    append32(r, static_cast<uint32_t>(f.width));
    append32(r, static_cast<uint32_t>(f.escapement));
    append32(r, static_cast<uint32_t>(f.orientation));
    append32(r, static_cast<uint32_t>(f.weight));
    for (uint8_t b : {f.italic, f.underline, f.strikeOut, f.charSet, f.outPrecision, f.clipPrecision, f.quality,
                      f.pitchAndFamily})
        r.push_back(b);
    // The face name field is always 32 UTF-16 units: at most 31 characters are kept and the last
    // unit is always 0, so longer names are cut.
    for (size_t i = 0; i < 32; ++i)
        append16(r, i < 31 && i < f.faceName.size() ? static_cast<uint16_t>(f.faceName[i]) : 0);
    const uint32_t key = add(2, std::move(r));
    // The LogFontW is kept beside the record so fontOf can hand it back later.
    find(key)->font = f;
    return key;
}

const LogFontW* EmfWriter::fontOf(uint32_t handle) const {
    const Object* o = find(handle);
    return o && o->kind == 2 ? &o->font : nullptr;
}

uint32_t EmfWriter::selectObject(uint32_t handle) {
    if (finished_) return 0;
    int kind = -1;
    uint32_t written = handle;
    if (isStock(handle)) {
        kind = stockKind(handle);
    } else if (Object* o = find(handle)) {
        kind = o->kind;
        if (o->slot == 0) {
            uint32_t slot = 1;
            while (slot < slotsUsed_.size() && slotsUsed_[slot]) ++slot;
            if (slot == slotsUsed_.size()) slotsUsed_.push_back(true);
            else slotsUsed_[slot] = true;
            o->slot = slot;
            put32At(o->record, 8, slot);
            emit(o->record);
        }
        written = o->slot;
    }
    // An unknown key, or a stock index without a kind, writes nothing and returns 0. A finished
    // writer also returns 0 above.
    if (kind < 0) return 0;
    begin(kEmrSelectObject, 12);
    put32(written);
    // Returns the handle previously selected for the same kind (pen, brush or font), so callers
    // can select it back.
    const uint32_t previous = selected_[kind];
    selected_[kind] = handle;
    return previous;
}

bool EmfWriter::deleteObject(uint32_t handle) {
    if (isStock(handle)) return false;
    auto it = std::find_if(objects_.begin(), objects_.end(), [&](const Object& o) { return o.key == handle; });
    if (it == objects_.end()) return false;
    // An object that is still selected cannot be deleted; the caller must select another of its
    // kind first.
    if (selected_[it->kind] == handle) return false;
    // An object never selected, or deleted after finish, is only forgotten here, with no delete
    // record. A freed slot is reused by the next selection, while the header's handle count stays
    // at the table's largest size.
    if (it->slot != 0 && !finished_) {
        begin(kEmrDeleteObject, 12);
        put32(it->slot);
        slotsUsed_[it->slot] = false;
    }
    objects_.erase(it);
    return true;
}

void EmfWriter::setMapMode(int32_t mode) {
    if (finished_) return;
    begin(kEmrSetMapMode, 12);
    put32(static_cast<uint32_t>(mode));
}

int32_t EmfWriter::setBkMode(int32_t mode) {
    const int32_t previous = state_.bkMode;
    if (finished_) return previous;
    state_.bkMode = mode;
    begin(kEmrSetBkMode, 12);
    put32(static_cast<uint32_t>(mode));
    return previous;
}

uint32_t EmfWriter::setBkColor(uint32_t colour) {
    const uint32_t previous = state_.bkColor;
    if (finished_) return previous;
    state_.bkColor = colour;
    begin(kEmrSetBkColor, 12);
    put32(colour);
    return previous;
}

uint32_t EmfWriter::setTextColor(uint32_t colour) {
    const uint32_t previous = state_.textColor;
    if (finished_) return previous;
    state_.textColor = colour;
    begin(kEmrSetTextColor, 12);
    put32(colour);
    return previous;
}

uint32_t EmfWriter::setTextAlign(uint32_t align) {
    const uint32_t previous = state_.textAlign;
    if (finished_) return previous;
    state_.textAlign = align;
    begin(kEmrSetTextAlign, 12);
    put32(align);
    return previous;
}

void EmfWriter::saveDc() {
    if (finished_) return;
    saved_.push_back(state_);
    begin(kEmrSaveDc, 8);
}

void EmfWriter::restoreDc(int32_t relative) {
    if (finished_) return;
    // A negative value counts back from the latest saved state, a positive
    // one names a saved state from the first (1).
    const int64_t n = static_cast<int64_t>(saved_.size());
    // With three saved states, -1 gives keep 2: state_ becomes saved_[2] and two states remain. 1
    // gives keep 0 and empties the stack, and 0 gives -1 and changes nothing. An out-of-range
    // value leaves state_ as it is but still writes the record.
    const int64_t keep = relative < 0 ? n + relative : int64_t{relative} - 1;
    if (keep >= 0 && keep < n) {
        state_ = saved_[static_cast<size_t>(keep)];
        saved_.resize(static_cast<size_t>(keep));
    }
    begin(kEmrRestoreDc, 12);
    put32(static_cast<uint32_t>(relative));
}

void EmfWriter::excludeClipRect(PageRect r) {
    if (finished_) return;
    begin(kEmrExcludeClipRect, 24);
    putRect(r);
}

void EmfWriter::rectangle(PageRect r) {
    if (finished_) return;
    begin(kEmrRectangle, 24);
    putRect(r);
}

void EmfWriter::ellipse(PageRect r) {
    if (finished_) return;
    begin(kEmrEllipse, 24);
    putRect(r);
}

void EmfWriter::moveTo(int32_t x, int32_t y) {
    if (finished_) return;
    begin(kEmrMoveToEx, 16);
    put32(static_cast<uint32_t>(x));
    put32(static_cast<uint32_t>(y));
}

void EmfWriter::lineTo(int32_t x, int32_t y) {
    if (finished_) return;
    begin(kEmrLineTo, 16);
    put32(static_cast<uint32_t>(x));
    put32(static_cast<uint32_t>(y));
}

void EmfWriter::polyRecord(uint32_t type, const std::vector<PagePoint>& pts) {
    if (finished_ || pts.empty()) return;
    // The bounds come from the unclamped 32-bit points, so they can reach past the clamped 16-bit
    // points written below.
    PageRect b{pts[0].x, pts[0].y, pts[0].x, pts[0].y};
    for (const PagePoint& p : pts) {
        b.left = std::min(b.left, p.x);
        b.top = std::min(b.top, p.y);
        b.right = std::max(b.right, p.x);
        b.bottom = std::max(b.bottom, p.y);
    }
    // 28 covers the type, size, bounds and point count; each point adds two 16-bit values.
    const uint32_t size = 28 + 4 * static_cast<uint32_t>(pts.size());
    begin(type, size);
    putRect(b);
    put32(static_cast<uint32_t>(pts.size()));
    for (const PagePoint& p : pts) {
        append16(bytes_, static_cast<uint16_t>(clamp16(p.x)));
        append16(bytes_, static_cast<uint16_t>(clamp16(p.y)));
    }
}

void EmfWriter::polygon(const std::vector<PagePoint>& pts) { polyRecord(kEmrPolygon16, pts); }

void EmfWriter::polyline(const std::vector<PagePoint>& pts) { polyRecord(kEmrPolyline16, pts); }

void EmfWriter::extTextOut(int32_t x, int32_t y, const WStr& text, const std::vector<int32_t>& dx,
                           const PageRect* clip) {
    if (finished_) return;
    // 36 bytes of head, bounds, graphics mode and two scales, then 40 of reference point, count,
    // string offset, options, rectangle and advances offset. The text therefore starts at 76 from
    // the record's start.
    constexpr uint32_t kFixed = 76;  // record head, bounds, mode, scales and the text header
    const uint32_t n = static_cast<uint32_t>(text.size());
    // UTF-16 text padded to 4 bytes: 3 characters take 6 bytes, stored as 8.
    const uint32_t textBytes = (2 * n + 3) & ~3u;
    const bool withDx = !dx.empty();
    const uint32_t size = kFixed + textBytes + (withDx ? 4 * n : 0);
    begin(kEmrExtTextOutW, size);
    putRect(PageRect{0, 0, -1, -1});  // bounds not computed
    put32(1);                          // GM_COMPATIBLE
    // Both scale fields hold the bit pattern of 0.0f.
    float scale = 0.0f;
    uint32_t bits = 0;
    std::memcpy(&bits, &scale, 4);
    put32(bits);
    put32(bits);
    put32(static_cast<uint32_t>(x));
    put32(static_cast<uint32_t>(y));
    put32(n);
    put32(kFixed);
    // Option 4 asks for the text to be clipped to the rectangle that follows; without a clip an
    // all-zero rectangle is written.
    put32(clip ? 4u : 0u);
    putRect(clip ? *clip : PageRect{});
    put32(withDx ? kFixed + textBytes : 0);
    for (char16_t c : text) append16(bytes_, static_cast<uint16_t>(c));
    while (bytes_.size() % 4 != 0) bytes_.push_back(0);
    if (withDx)
        for (uint32_t i = 0; i < n; ++i) put32(static_cast<uint32_t>(i < dx.size() ? dx[i] : 0));
}

std::vector<uint8_t> EmfWriter::finish() {
    if (!finished_) {
        // The end record is 20 bytes: type, size, no palette entries, the palette offset 16 and
        // its own size repeated last.
        begin(kEmrEof, 20);
        put32(0);   // palette entries
        put32(16);  // offset of the (absent) palette
        put32(20);  // the record's size again
        finished_ = true;
        put32At(bytes_, 48, static_cast<uint32_t>(bytes_.size()));
        put32At(bytes_, 52, records_);
        put32At(bytes_, 56, static_cast<uint32_t>(slotsUsed_.size()));
    }
    // Returns a copy of the bytes; later calls return the same bytes and add nothing.
    return bytes_;
}
