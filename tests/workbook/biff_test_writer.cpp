/*
 * Builds BIFF workbook bytes for reader tests. Bytes appends little-endian integers, doubles and
 * characters. Free functions wrap payloads in records made of a 16-bit id, a 16-bit length and the
 * payload, one function for each cell kind. Sst gathers a shared string table in segments: the
 * first becomes the table record and each later one a continuation record. Book holds global
 * records and per-sheet records and lays them out behind a sheet list whose entries hold each
 * sheet's byte offset. oleFile wraps the result in an OLE compound file through libgsf.
 */
#include "workbook/biff_test_writer.h"

#include <gsf/gsf.h>

#include <cstring>
#include <stdexcept>

namespace biff_test {

Bytes& Bytes::u8(unsigned v) {
    b.push_back(static_cast<uint8_t>(v));
    return *this;
}

Bytes& Bytes::u16(unsigned v) {
    // Low byte first: u16(0x1234) appends 0x34, then 0x12.
    return u8(v & 0xFF).u8((v >> 8) & 0xFF);
}

Bytes& Bytes::u32(uint32_t v) {
    return u16(v & 0xFFFF).u16(v >> 16);
}

Bytes& Bytes::f64(double v) {
    uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    // Copies the double's bit pattern and writes it as two 32-bit halves, low half first, giving
    // eight little-endian bytes.
    return u32(static_cast<uint32_t>(bits)).u32(static_cast<uint32_t>(bits >> 32));
}

Bytes& Bytes::raw(const ByteVec& v) {
    b.insert(b.end(), v.begin(), v.end());
    return *this;
}

Bytes& Bytes::raw(std::string_view v) {
    b.insert(b.end(), v.begin(), v.end());
    return *this;
}

Bytes& Bytes::chars(std::u16string_view s, bool wide) {
    for (char16_t c : s) {
        if (wide) {
            u16(c);
        } else {
            // Narrow text keeps only the low byte of each code unit, so characters above 0xFF lose
            // their high byte.
            u8(c & 0xFF);
        }
    }
    return *this;
}

ByteVec record(uint16_t id, const ByteVec& payload) {
    return Bytes().u16(id).u16(static_cast<unsigned>(payload.size())).raw(payload).b;
}

ByteVec str8(std::u16string_view s, bool wide) {
    // 16-bit character count, a flag byte (1 for 16-bit characters, 0 for 8-bit), then the
    // characters. "ab" narrow gives 02 00 00 61 62.
    return Bytes().u16(static_cast<unsigned>(s.size())).u8(wide ? 1 : 0).chars(s, wide).b;
}

ByteVec str5(std::string_view bytes) {
    // 16-bit byte count and the raw bytes, with no flag byte.
    return Bytes().u16(static_cast<unsigned>(bytes.size())).raw(bytes).b;
}

namespace {

Bytes cellHead(unsigned row, unsigned col, unsigned xf) {
    // Six bytes shared by every cell record: row, column and format index.
    return Bytes().u16(row).u16(col).u16(xf);
}

}  // namespace

ByteVec number(unsigned row, unsigned col, unsigned xf, double value) {
    return record(0x0203, cellHead(row, col, xf).f64(value).b);
}

ByteVec rk(unsigned row, unsigned col, unsigned xf, uint32_t rkValue) {
    return record(0x027E, cellHead(row, col, xf).u32(rkValue).b);
}

ByteVec mulRk(unsigned row, unsigned firstCol, const std::vector<RkItem>& items) {
    Bytes p;
    p.u16(row).u16(firstCol);
    for (const RkItem& i : items) p.u16(i.xf).u32(i.rk);
    // The record ends with the last column it covers: a first column of 2 with three items gives
    // 4.
    p.u16(firstCol + static_cast<unsigned>(items.size()) - 1);
    return record(0x00BD, p.b);
}

ByteVec blank(unsigned row, unsigned col, unsigned xf) {
    return record(0x0201, cellHead(row, col, xf).b);
}

ByteVec mulBlank(unsigned row, unsigned firstCol, const std::vector<unsigned>& xfs) {
    Bytes p;
    p.u16(row).u16(firstCol);
    for (unsigned xf : xfs) p.u16(xf);
    p.u16(firstCol + static_cast<unsigned>(xfs.size()) - 1);
    return record(0x00BE, p.b);
}

ByteVec boolErr(unsigned row, unsigned col, unsigned xf, unsigned value, bool isError) {
    return record(0x0205, cellHead(row, col, xf).u8(value).u8(isError ? 1 : 0).b);
}

ByteVec label(unsigned row, unsigned col, unsigned xf, const ByteVec& str) {
    return record(0x0204, cellHead(row, col, xf).raw(str).b);
}

ByteVec rstring(unsigned row, unsigned col, unsigned xf, const ByteVec& str, int version, unsigned runs) {
    Bytes p = cellHead(row, col, xf).raw(str);
    if (version == 8) {
        p.u16(runs);
        // Each run is written as the pair (i, 1), as 16-bit values in version 8 and 8-bit values
        // otherwise.
        for (unsigned i = 0; i < runs; ++i) p.u16(i).u16(1);
    } else {
        p.u8(runs);
        for (unsigned i = 0; i < runs; ++i) p.u8(i).u8(1);
    }
    return record(0x00D6, p.b);
}

ByteVec labelSst(unsigned row, unsigned col, unsigned xf, uint32_t index) {
    return record(0x00FD, cellHead(row, col, xf).u32(index).b);
}

namespace {

// Result, option flags, unused field, and a one-token formula (an integer).
ByteVec formula(Bytes head) {
    return record(0x0006, head.u16(0).u32(0).u16(3).u8(0x1E).u16(1).b);
}

}  // namespace

ByteVec formulaNumber(unsigned row, unsigned col, unsigned xf, double value) {
    return formula(cellHead(row, col, xf).f64(value));
}

ByteVec formulaSpecial(unsigned row, unsigned col, unsigned xf, unsigned type, unsigned value) {
    // The eight result bytes carry the type and value and end in 0xFFFF, so they cannot be read as
    // a double.
    return formula(cellHead(row, col, xf).u8(type).u8(0).u8(value).u8(0).u16(0).u16(0xFFFF));
}

ByteVec stringResult(const ByteVec& str) {
    return record(0x0207, str);
}

ByteVec codepage(unsigned cp) {
    return record(0x0042, Bytes().u16(cp).b);
}

ByteVec mergedCells(const std::vector<Area>& areas) {
    Bytes p;
    p.u16(static_cast<unsigned>(areas.size()));
    for (const Area& a : areas) p.u16(a.firstRow).u16(a.lastRow).u16(a.firstCol).u16(a.lastCol);
    return record(0x00E5, p.b);
}

Sst& Sst::add(std::u16string_view s, bool wide) {
    // Every add counts one unique string toward the totals that records() writes.
    count(1);
    return head(static_cast<unsigned>(s.size()), wide ? 1 : 0).chars(s, wide);
}

Sst& Sst::head(unsigned count, unsigned flags, unsigned runs, uint32_t phoneticBytes) {
    Bytes p;
    p.u16(count).u8(flags);
    // The optional fields follow the flags in order: a 16-bit run count when 0x08 is set, then a
    // 32-bit phonetic size when 0x04 is set.
    if (flags & 0x08) p.u16(runs);
    if (flags & 0x04) p.u32(phoneticBytes);
    return raw(p.b);
}

Sst& Sst::chars(std::u16string_view s, bool wide) {
    return raw(Bytes().chars(s, wide).b);
}

Sst& Sst::continueChars(std::u16string_view s, bool wide) {
    // The new segment becomes its own continuation record, which opens again with the
    // character-width flag byte.
    breakRecord();
    return raw(Bytes().u8(wide ? 1 : 0).chars(s, wide).b);
}

Sst& Sst::raw(const ByteVec& bytes) {
    segments_.back().insert(segments_.back().end(), bytes.begin(), bytes.end());
    return *this;
}

Sst& Sst::breakRecord() {
    segments_.emplace_back();
    return *this;
}

Sst& Sst::count(uint32_t n) {
    count_ += n;
    return *this;
}

ByteVec Sst::records() const {
    return records(count_);
}

ByteVec Sst::records(uint32_t unique) const {
    // Both 32-bit totals in the table record get the same value, followed by the first segment.
    // Each further segment is wrapped in its own 0x003C record, in order.
    ByteVec out = record(0x00FC, Bytes().u32(unique).u32(unique).raw(segments_.front()).b);
    for (size_t i = 1; i < segments_.size(); ++i) {
        const ByteVec r = record(0x003C, segments_[i]);
        out.insert(out.end(), r.begin(), r.end());
    }
    return out;
}

Book::Book(int version) : version_(version) {}

void Book::global(const ByteVec& records) {
    globals_.insert(globals_.end(), records.begin(), records.end());
}

size_t Book::sheetRaw(const ByteVec& nameField) {
    names_.push_back(nameField);
    sheets_.emplace_back();
    // Returns the new sheet's index for add(). The name field is stored exactly as given, so a
    // test can pass a malformed one.
    return sheets_.size() - 1;
}

size_t Book::sheet(std::u16string_view name) {
    Bytes field;
    field.u8(static_cast<unsigned>(name.size()));
    if (version_ == 8) field.u8(1);
    field.chars(name, version_ == 8);
    return sheetRaw(field.b);
}

void Book::add(size_t sheet, const ByteVec& records) {
    // at() rejects an unknown sheet index before anything is inserted.
    sheets_.at(sheet).insert(sheets_[sheet].end(), records.begin(), records.end());
}

namespace {

ByteVec bof(int version, unsigned type) {
    Bytes p;
    // Version 8 writes 0x0600 and eight more bytes, so its BOF is 20 bytes; version 5 writes
    // 0x0500 and a 12-byte BOF.
    p.u16(version == 8 ? 0x0600 : 0x0500).u16(type).u16(0x0DBB).u16(0x07CC);
    if (version == 8) p.u32(0).u32(6);
    return record(0x0809, p.b);
}

const ByteVec kEof = record(0x000A, {});

}  // namespace

ByteVec Book::stream(int64_t offsetFix) const {
    const ByteVec head = bof(version_, 0x0005);
    size_t sheetListSize = 0;
    // Each sheet-list record is 4 bytes of header, 4 of offset, 2 flag bytes and the name field.
    // The records are summed first so the first sheet's offset is known before any is written.
    for (const ByteVec& n : names_) sheetListSize += 4 + 6 + n.size();
    // The first sheet's BOF follows the globals' BOF, the global records, every sheet-list record
    // and the globals' EOF.
    size_t offset = head.size() + globals_.size() + sheetListSize + kEof.size();
    ByteVec out = head;
    out.insert(out.end(), globals_.begin(), globals_.end());
    const ByteVec sheetBof = bof(version_, 0x0010);
    for (size_t i = 0; i < names_.size(); ++i) {
        // offsetFix shifts every written offset by the same amount, and the result is cut to 32
        // bits.
        const auto at = static_cast<uint32_t>(static_cast<int64_t>(offset) + offsetFix);
        const ByteVec r = record(0x0085, Bytes().u32(at).u8(0).u8(0).raw(names_[i]).b);
        out.insert(out.end(), r.begin(), r.end());
        // A sheet takes its BOF, its records and its EOF. In version 8 a sheet with 30 bytes of
        // records moves the next offset by 20 + 30 + 4 = 54.
        offset += sheetBof.size() + sheets_[i].size() + kEof.size();
    }
    out.insert(out.end(), kEof.begin(), kEof.end());
    for (const ByteVec& s : sheets_) {
        out.insert(out.end(), sheetBof.begin(), sheetBof.end());
        out.insert(out.end(), s.begin(), s.end());
        out.insert(out.end(), kEof.begin(), kEof.end());
    }
    return out;
}

ByteVec oleFile(const ByteVec& stream, const char* streamName) {
    gsf_init();
    GsfOutput* memory = gsf_output_memory_new();
    GsfOutfile* ole = gsf_outfile_msole_new(memory);
    GsfOutput* child = gsf_outfile_new_child(ole, streamName, FALSE);
    // The write result is only checked after the memory output has been copied and every object
    // released, so throwing leaks nothing.
    const bool written = gsf_output_write(child, stream.size(), stream.data());
    gsf_output_close(child);
    g_object_unref(child);
    // Closing the compound file writes it into the memory output, so its bytes are read only after
    // this.
    gsf_output_close(GSF_OUTPUT(ole));
    g_object_unref(ole);
    const guint8* bytes = gsf_output_memory_get_bytes(GSF_OUTPUT_MEMORY(memory));
    ByteVec out(bytes, bytes + gsf_output_size(memory));
    g_object_unref(memory);
    if (!written) throw std::runtime_error("libgsf refused the test stream");
    return out;
}

ByteVec oleFile(const Book& book) {
    // The stream is named "Workbook" for version 8 and "Book" otherwise, and is written with no
    // offset shift.
    return oleFile(book.stream(), book.version() == 8 ? "Workbook" : "Book");
}

}  // namespace biff_test
