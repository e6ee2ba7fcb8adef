/*
 * Reads a metafile's bytes as little-endian 32-bit fields and copies the header's bounds, frame,
 * counts, description and device sizes into an EmfWalk. It then steps through the records by their
 * own size fields. Along the way it tracks which object slots are created, selected and deleted.
 * The first structural fault stops the walk and is kept as the error, with the fields read so far
 * still filled in.
 */
#include "support/emf_walk.h"

#include <fstream>
#include <iterator>
#include <set>

// Little-endian; the caller must keep at + 3 inside b, since no bound is checked here.
uint32_t emfU32(const std::vector<uint8_t>& b, size_t at) {
    return uint32_t{b[at]} | uint32_t{b[at + 1]} << 8 | uint32_t{b[at + 2]} << 16 | uint32_t{b[at + 3]} << 24;
}

size_t EmfWalk::count(uint32_t type) const {
    size_t n = 0;
    for (const auto& r : records) n += r.type == type ? 1 : 0;
    return n;
}

// A file that cannot be opened gives an empty vector, which walkEmf then rejects as shorter than a
// header.
std::vector<uint8_t> readFileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

EmfWalk walkEmf(const std::vector<uint8_t>& b) {
    EmfWalk w;
    // Returns a copy of w with ok false, so whatever was read before the fault stays readable in
    // the result.
    auto fail = [&](const std::string& e) {
        w.ok = false;
        w.error = e;
        return w;
    };
    // 88 bytes cover every header field read below, the last ending at offset 87.
    if (b.size() < 88) return fail("shorter than a header");
    if (emfU32(b, 0) != 1) return fail("first record is not a header");
    if (emfU32(b, 40) != 0x464D4520) return fail("no EMF signature");
    for (int i = 0; i < 4; ++i) {
        w.bounds[i] = static_cast<int32_t>(emfU32(b, 8 + 4 * i));
        w.frame[i] = static_cast<int32_t>(emfU32(b, 24 + 4 * i));
    }
    w.nBytes = emfU32(b, 48);
    w.nRecords = emfU32(b, 52);
    // Only the low 16 bits of this header field hold the handle count.
    w.nHandles = emfU32(b, 56) & 0xFFFF;
    const uint32_t nDesc = emfU32(b, 60);
    const uint32_t offDesc = emfU32(b, 64);
    // The description is read only as far as the data reaches; each character is two little-endian
    // bytes.
    for (uint32_t i = 0; i < nDesc && offDesc + 2 * i + 1 < b.size(); ++i)
        w.description.push_back(static_cast<char16_t>(b[offDesc + 2 * i] | b[offDesc + 2 * i + 1] << 8));
    w.devicePx[0] = static_cast<int32_t>(emfU32(b, 72));
    w.devicePx[1] = static_cast<int32_t>(emfU32(b, 76));
    w.deviceMm[0] = static_cast<int32_t>(emfU32(b, 80));
    w.deviceMm[1] = static_cast<int32_t>(emfU32(b, 84));
    if (w.nBytes != b.size()) return fail("byte count differs from the file size");
    std::set<uint32_t> live;
    // The walk starts at offset 0, so the header is the first record and counts toward nRecords.
    size_t at = 0;
    while (at < b.size()) {
        if (at + 8 > b.size()) return fail("record head past the end");
        EmfRecordView r{emfU32(b, at), emfU32(b, at + 4), at};
        // A size of at least 8 keeps each step moving forward, so the loop cannot stall.
        if (r.size < 8 || r.size % 4 != 0) return fail("record size not a multiple of 4");
        if (at + r.size > b.size()) return fail("record past the end");
        const uint32_t t = r.type;
        // Each of the four object-creating record types names its slot in the first field after
        // the record head. Slot 0 and slots at or past nHandles lie outside the handle table.
        if (t == 38 || t == 39 || t == 82 || t == 95) {
            const uint32_t slot = emfU32(b, at + 8);
            if (slot == 0 || slot >= w.nHandles) return fail("object slot outside the handle table");
            if (!live.insert(slot).second) return fail("object slot created twice");
        } else if (t == 37) {
            const uint32_t h = emfU32(b, at + 8);
            // Handles with the top bit set name stock objects, which are never created, so they
            // are not looked up.
            if ((h & 0x80000000u) == 0 && !live.count(h)) return fail("selection of an unknown object");
        } else if (t == 40) {
            // Deletion frees the slot, so a later create may use it again without counting as a
            // duplicate.
            if (live.erase(emfU32(b, at + 8)) == 0) return fail("deletion of an unknown object");
        }
        w.records.push_back(r);
        at += r.size;
    }
    if (w.records.size() != w.nRecords) return fail("record count differs");
    if (w.records.back().type != 14) return fail("last record is not EOF");
    w.objectsLeft = live.size();
    if (!live.empty()) return fail("objects left undeleted");
    w.ok = true;
    return w;
}
