/*
 * Parses legacy binary workbook streams (BIFF5 and BIFF8): first the workbook globals, which give
 * the version, code page, sheet list and shared-string table, then one sheet substream, whose cell
 * records fill a map of cells keyed by row and column. RecordCursor walks records with a 4-byte
 * header. SegmentReader joins a record with its CONTINUE payloads so fields and strings can cross
 * record boundaries. TextReader decodes strings in the version's format, using the code page for
 * BIFF5. parseXlsGlobals must run first: parseXlsSheet and SheetReader read the XlsBiffBook it
 * fills, including sheet offsets and shared strings.
 */
#include "workbook/xls_biff.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

#include "core/text.h"
#include "workbook/xls_codepage.h"

namespace {

using Bytes = std::span<const uint8_t>;

// put, remove, mergedCells and the formula STRING wait all drop anything past this column.
constexpr uint32_t kLastColumn = 255;  // BIFF5 and BIFF8 sheets have 256 columns

// Little-endian read; the caller must guarantee two readable bytes. For example, bytes 0x34 0x12
// give 0x1234.
uint16_t le16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}

uint32_t le32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

// Builds the 64 bits from two little-endian halves, then copies them into a double; memcpy
// reinterprets the bits without breaking aliasing rules.
double leDouble(const uint8_t* p) {
    const uint64_t bits = le32(p) | static_cast<uint64_t>(le32(p + 4)) << 32;
    double d;
    std::memcpy(&d, &bits, sizeof d);
    return d;
}

WStr text(const std::string& narrow) {
    return utf8ToWStr(narrow);
}

// Used only for error messages. An unknown id is printed as four hex digits, so 27 gives "0x001B";
// hex[8] holds the largest such text, "0xFFFF", and its terminator.
std::string recordName(uint16_t id) {
    switch (id) {
        case biff::kFormula:
        case biff::kFormulaBiff4: return "FORMULA";
        case biff::kBoundSheet: return "BOUNDSHEET";
        case biff::kMulRk: return "MULRK";
        case biff::kMulBlank: return "MULBLANK";
        case biff::kRString: return "RSTRING";
        case biff::kMergedCells: return "MERGEDCELLS";
        case biff::kSst: return "SST";
        case biff::kLabelSst: return "LABELSST";
        case biff::kBlank: return "BLANK";
        case biff::kNumber: return "NUMBER";
        case biff::kLabel: return "LABEL";
        case biff::kBoolErr: return "BOOLERR";
        case biff::kString: return "STRING";
        case biff::kRk: return "RK";
        case biff::kBof: return "BOF";
        case biff::kCodepage: return "CODEPAGE";
        default: {
            char hex[8];
            std::snprintf(hex, sizeof hex, "0x%04X", id);
            return hex;
        }
    }
}

WStr damaged(uint16_t id, size_t offset) {
    return text("damaged " + recordName(id) + " record at offset " + std::to_string(offset));
}

WStr overrun(size_t offset) {
    return text("record at offset " + std::to_string(offset) + " runs past the end of the stream");
}

// data views the stream's bytes and is valid only as long as that stream.
struct Record {
    uint16_t id = 0;
    size_t offset = 0;  // of the record header
    Bytes data;
};

// Walks the records of the stream from a position.
class RecordCursor {
public:
    // End means the position is at or past the stream's end; Overrun means a header or payload is
    // cut short.
    enum class Step { Ok, End, Overrun };

    RecordCursor(Bytes stream, size_t pos) : stream_(stream), pos_(pos) {}

    size_t pos() const { return pos_; }

    // A header is the id (2 bytes) and the payload length (2 bytes). For a record at position 10
    // with length 8, the payload is bytes 14 to 21 and the position moves to 22. On End or
    // Overrun, neither r nor the position changes.
    Step next(Record& r) {
        if (pos_ >= stream_.size()) return Step::End;
        if (stream_.size() - pos_ < 4) return Step::Overrun;
        const uint8_t* p = stream_.data() + pos_;
        const size_t len = le16(p + 2);
        // Written as a subtraction from the remaining size so that pos_ + 4 + len cannot overflow.
        if (stream_.size() - pos_ - 4 < len) return Step::Overrun;
        r = Record{le16(p), pos_, stream_.subspan(pos_ + 4, len)};
        pos_ += 4 + len;
        return Step::Ok;
    }

    // Appends the payloads of the CONTINUE records that follow and moves past
    // them; false when one of them runs past the end.
    bool continuations(std::vector<Bytes>& segments) {
        // Peeks at the next id without consuming it and stops at the first record that is not a
        // CONTINUE.
        while (stream_.size() - pos_ >= 4 && le16(stream_.data() + pos_) == biff::kContinue) {
            Record r;
            if (next(r) != Step::Ok) return false;
            segments.push_back(r.data);
        }
        return true;
    }

private:
    Bytes stream_;
    size_t pos_;
};

// Reads a record's payload together with its CONTINUE records. Raw fields
// run across record boundaries; characters of a string continued in the next
// record are preceded there by a flags byte whose bit 0 says whether they are
// stored in two bytes (UTF-16) or one (the first 256 code points).
class SegmentReader {
public:
    // Keeps only a span, so the segment list must outlive the reader.
    explicit SegmentReader(std::span<const Bytes> segments) : segs_(segments) {}

    // Passes exhausted and empty segments first, so this is true only when no byte remains at all.
    bool atEnd() {
        skipExhausted();
        return seg_ == segs_.size();
    }

    // Reads n bytes into out (or skips them when out is null).
    bool bytes(size_t n, uint8_t* out) {
        // Copies piece by piece across segment boundaries. On failure, out may be partly written
        // and the position already advanced.
        while (n > 0) {
            skipExhausted();
            if (seg_ == segs_.size()) return false;
            const size_t take = std::min(n, segs_[seg_].size() - pos_);
            if (out) {
                std::memcpy(out, segs_[seg_].data() + pos_, take);
                out += take;
            }
            pos_ += take;
            n -= take;
        }
        return true;
    }

    bool u8(uint8_t& v) { return bytes(1, &v); }

    bool u16(uint16_t& v) {
        uint8_t b[2];
        if (!bytes(2, b)) return false;
        v = le16(b);
        return true;
    }

    bool u32(uint32_t& v) {
        uint8_t b[4];
        if (!bytes(4, b)) return false;
        v = le32(b);
        return true;
    }

    // Appends count characters, starting with the width chosen by the caller. When a segment runs
    // out, the next one's first byte resets the width. For example, 5 compressed characters with 3
    // left in the segment read those 3 bytes; if the next segment begins with 0x01, the last 2 are
    // read as 4 bytes of UTF-16.
    bool chars(size_t count, bool wide, WStr& out) {
        while (count > 0) {
            if (seg_ == segs_.size()) return false;
            // This is handled here rather than by skipExhausted because a string's continuation
            // starts with a flags byte, which raw fields do not have.
            if (pos_ == segs_[seg_].size()) {
                // An empty next segment has no flags byte and is treated as damage.
                if (++seg_ == segs_.size() || segs_[seg_].empty()) return false;
                wide = (segs_[seg_][0] & 1) != 0;
                pos_ = 1;
                continue;
            }
            const Bytes s = segs_[seg_];
            const size_t unit = wide ? 2 : 1;
            // Only whole characters are taken from the current segment.
            const size_t take = std::min(count, (s.size() - pos_) / unit);
            if (take == 0) return false;  // a character cut by a record boundary
            const uint8_t* p = s.data() + pos_;
            for (size_t i = 0; i < take; ++i) {
                // Compressed bytes are widened directly, as code points 0 to 255.
                out.push_back(wide ? static_cast<char16_t>(le16(p + 2 * i)) : static_cast<char16_t>(p[i]));
            }
            pos_ += take * unit;
            count -= take;
        }
        return true;
    }

private:
    // Moves to the start of the next unfinished segment without skipping a flags byte; this path
    // is used for raw fields only.
    void skipExhausted() {
        while (seg_ < segs_.size() && pos_ == segs_[seg_].size()) {
            ++seg_;
            pos_ = 0;
        }
    }

    std::span<const Bytes> segs_;
    // seg_ indexes the segment and pos_ is the byte offset inside it.
    size_t seg_ = 0;
    size_t pos_ = 0;
};

// Texts of cell records, sheet names and formula results in the workbook's
// BIFF version: BIFF8 stores a flags byte and UTF-16 or compressed characters,
// BIFF5 bytes of the code page.
class TextReader {
public:
    // The code page is used only when the version is not 8, and must outlive the reader.
    TextReader(int version, XlsCodepage* codepage) : version_(version), codepage_(codepage) {}

    // Appends a string whose character count takes countBytes (1 or 2) bytes.
    bool read(SegmentReader& r, int countBytes, WStr& out) {
        // The count takes 1 byte for sheet names and 2 bytes for cell labels and STRING results.
        uint16_t count = 0;
        if (countBytes == 1) {
            uint8_t c = 0;
            if (!r.u8(c)) return false;
            count = c;
        } else if (!r.u16(count)) {
            return false;
        }
        if (version_ == 8) {
            uint8_t flags = 0;
            // A BIFF8 string of zero characters may end before its flags byte; that succeeds and
            // appends nothing.
            if (!r.u8(flags)) return count == 0;
            return r.chars(count, (flags & 1) != 0, out);
        }
        // bytes_ is a buffer reused across calls; the whole BIFF5 string is decoded in one call.
        bytes_.resize(count);
        if (!r.bytes(count, bytes_.data())) return false;
        out += codepage_->decode(bytes_.data(), bytes_.size());
        return true;
    }

    // For a payload read alone, with no CONTINUE records.
    bool read(Bytes data, int countBytes, WStr& out) {
        const Bytes segment[1] = {data};
        SegmentReader r(segment);
        return read(r, countBytes, out);
    }

private:
    int version_;
    XlsCodepage* codepage_;
    std::vector<uint8_t> bytes_;
};

// One string of the shared-string table: count, flags, then the number of
// formatting runs and the size of the phonetic block when flagged, the
// characters, the runs and the phonetic block.
bool readSstString(SegmentReader& r, WStr& out) {
    uint16_t count = 0;
    uint8_t flags = 0;
    if (!r.u16(count) || !r.u8(flags)) return false;
    uint16_t runs = 0;
    uint32_t phonetic = 0;
    // Flag 0x08 adds a 2-byte run count and flag 0x04 a 4-byte phonetic size, in that order.
    if ((flags & 0x08) && !r.u16(runs)) return false;
    if ((flags & 0x04) && !r.u32(phonetic)) return false;
    // Each formatting run takes 4 bytes and is skipped, so 2 runs skip 8 bytes after the
    // characters.
    return r.chars(count, (flags & 1) != 0, out) && r.bytes(4 * size_t{runs}, nullptr) &&
           r.bytes(phonetic, nullptr);
}

// The total count is read but not used. If the data ends before unique strings have been read, the
// loop stops early and still returns true, so the table can be shorter than declared.
bool readSst(std::span<const Bytes> segments, std::vector<WStr>& sst) {
    SegmentReader r(segments);
    uint32_t total = 0;
    uint32_t unique = 0;
    if (!r.u32(total) || !r.u32(unique)) return false;
    size_t bytes = 0;
    for (const Bytes& s : segments) bytes += s.size();
    // Every string takes at least three bytes: the declared count reserves
    // no more than the data can hold.
    sst.reserve(std::min<size_t>(unique, bytes / 3));
    for (uint32_t i = 0; i < unique && !r.atEnd(); ++i) {
        WStr s;
        if (!readSstString(r, s)) return false;
        sst.push_back(std::move(s));
    }
    return true;
}

// Reads the BOF's first field; the caller must have checked that at least 2 bytes exist.
bool versionOf(const Record& bof, int& version, WStr& error) {
    const uint16_t vers = le16(bof.data.data());
    if (vers == 0x0600) {
        version = 8;
    } else if (vers == 0x0500) {
        version = 5;
    } else {
        error = text("unsupported BIFF version " + std::to_string(vers) +
                     " (BIFF5 and BIFF8 workbooks are read)");
        return false;
    }
    return true;
}

// Cell records of one sheet substream.
class SheetReader {
public:
    // texts_ keeps a pointer to codepage, so the code page must outlive the reader.
    SheetReader(const XlsBiffBook& book, XlsCodepage& codepage, XlsBiffSheet& sheet)
        : book_(book), texts_(book.version, &codepage), sheet_(sheet) {}

    // Reads one record of the sheet (cells, formula strings, merged areas;
    // others pass). False: the record is damaged.
    bool sheetRecord(const Record& r, RecordCursor& cursor, WStr& error) {
        const uint8_t* p = r.data.data();
        const size_t len = r.data.size();
        // STRING is tested before isCellRecord, so it consumes the pending formula instead of
        // cancelling it.
        if (r.id == biff::kString) {
            // The string result of the formula just before it.
            std::vector<Bytes> segments{r.data};
            // CONTINUE records are consumed even when no formula is waiting, so the cursor always
            // moves past them.
            if (!cursor.continuations(segments)) {
                error = overrun(cursor.pos());
                return false;
            }
            if (!pendingString_) return true;
            XlsCell& cell = sheet_.cells[*pendingString_];
            // Reset before reading, so a damaged STRING does not leave the wait in place.
            pendingString_.reset();
            SegmentReader reader(segments);
            if (!texts_.read(reader, 2, cell.text)) {
                error = damaged(r.id, r.offset);
                return false;
            }
            cell.value = XlsValue::Text;
            return true;
        }
        if (r.id == biff::kMergedCells) return mergedCells(r, error);
        // Records other than cells, STRING and MERGEDCELLS keep the pending formula, so its STRING
        // may still arrive after them.
        if (!isCellRecord(r.id)) return true;
        // Any cell record ends the wait for an earlier formula's STRING.
        pendingString_.reset();
        if (len < minimumSize(r.id)) {
            error = damaged(r.id, r.offset);
            return false;
        }
        const uint16_t row = le16(p);
        const uint16_t col = le16(p + 2);
        XlsCell cell;
        cell.id = r.id;
        cell.xf = le16(p + 4);
        switch (r.id) {
            case biff::kNumber:
                cell.value = XlsValue::Number;
                cell.number = leDouble(p + 6);
                break;
            case biff::kRk:
                cell.value = XlsValue::Number;
                cell.number = xlsRkNumber(le32(p + 6));
                break;
            case biff::kMulRk:
            case biff::kMulBlank:
                return multiple(r, error);
            case biff::kBlank:
                // BLANK erases an earlier cell at this position instead of storing an empty one;
                // any later record at the same position replaces the earlier one through put.
                remove(row, col);
                return true;
            case biff::kBoolErr:
                // Byte 7 set means an error. Byte 6 holds the bool, or the error code, so for an
                // error boolValue only says whether that code is nonzero.
                cell.value = p[7] ? XlsValue::Error : XlsValue::Bool;
                cell.boolValue = p[6] != 0;
                break;
            case biff::kLabel:
            case biff::kRString:
                // RSTRING's formatting runs follow the text and are not read.
                if (!texts_.read(r.data.subspan(6), 2, cell.text)) {
                    error = damaged(r.id, r.offset);
                    return false;
                }
                cell.value = XlsValue::Text;
                break;
            case biff::kLabelSst: {
                const uint32_t index = le32(p + 6);
                // An index past the table leaves the cell's value at None, but the cell is still
                // stored with its XF.
                if (index < book_.sst.size()) {
                    cell.value = XlsValue::Text;
                    cell.text = book_.sst[index];
                }
                break;
            }
            // Reached by both FORMULA ids.
            default:  // FORMULA
                formulaResult(p + 6, cell);
                // A result of None means type 0, or a type byte above 3: the cell waits for a
                // following STRING to set its text.
                if (col <= kLastColumn && cell.value == XlsValue::None) {
                    pendingString_ = XlsBiffSheet::key(row, col);
                }
                break;
        }
        put(row, col, std::move(cell));
        return true;
    }

private:
    static bool isCellRecord(uint16_t id) {
        switch (id) {
            case biff::kNumber:
            case biff::kRk:
            case biff::kMulRk:
            case biff::kMulBlank:
            case biff::kBlank:
            case biff::kBoolErr:
            case biff::kLabel:
            case biff::kRString:
            case biff::kLabelSst:
            case biff::kFormula:
            case biff::kFormulaBiff4: return true;
            default: return false;
        }
    }

    // Payload bytes before any variable part: row, column, XF and the value.
    static size_t minimumSize(uint16_t id) {
        switch (id) {
            case biff::kNumber: return 14;
            case biff::kRk: return 10;
            case biff::kMulRk: return 12;
            case biff::kMulBlank: return 8;
            case biff::kBlank: return 6;
            case biff::kBoolErr: return 8;
            case biff::kLabelSst: return 10;
            case biff::kLabel:
            case biff::kRString: return 8;
            default: return 14;  // FORMULA: its result
        }
    }

    // The cached result: a number, or after the marker 0xFFFF in its last two
    // bytes a type (0 string in a following STRING record, 1 bool, 2 error,
    // 3 empty string).
    static void formulaResult(const uint8_t* result, XlsCell& cell) {
        // A 0xFFFF in bytes 6 and 7 marks a typed result rather than a number; the type is in byte
        // 0, and a bool's value is in byte 2.
        if (le16(result + 6) != 0xFFFF) {
            cell.value = XlsValue::Number;
            cell.number = leDouble(result);
            return;
        }
        switch (result[0]) {
            case 1:
                cell.value = XlsValue::Bool;
                cell.boolValue = result[2] != 0;
                break;
            case 2: cell.value = XlsValue::Error; break;
            // Type 3 marks the cell as text and leaves cell.text empty.
            case 3: cell.value = XlsValue::Text; break;
            default: break;  // the string arrives in the STRING record
        }
    }

    // MULRK: row, first column, (XF, RK) per cell, last column.
    // MULBLANK: row, first column, XF per cell, last column.
    bool multiple(const Record& r, WStr& error) {
        const uint8_t* p = r.data.data();
        const size_t len = r.data.size();
        const size_t each = r.id == biff::kMulRk ? 6 : 2;
        // The row, the first column and the trailing last column take 6 bytes; len is at least
        // minimumSize, so len - 6 cannot wrap. A MULRK of 24 bytes gives (24 - 6) / 6 = 3 cells,
        // whose last column must be first + 2.
        const size_t count = (len - 6) / each;
        const uint32_t row = le16(p);
        const uint32_t first = le16(p + 2);
        // The payload must hold only whole entries, and its trailing last column must match the
        // count.
        if ((len - 6) % each != 0 || le16(p + len - 2) != first + count - 1) {
            error = damaged(r.id, r.offset);
            return false;
        }
        for (size_t i = 0; i < count; ++i) {
            const uint32_t col = first + static_cast<uint32_t>(i);
            if (r.id == biff::kMulBlank) {
                remove(row, col);
                continue;
            }
            XlsCell cell;
            // Each MULRK entry is stored as if it were a single RK record.
            cell.id = biff::kRk;
            // Entry i starts at 4 + each * i with its XF; a MULRK entry's RK value follows 2 bytes
            // later.
            cell.xf = le16(p + 4 + each * i);
            cell.value = XlsValue::Number;
            cell.number = xlsRkNumber(le32(p + 6 + each * i));
            put(row, col, std::move(cell));
        }
        return true;
    }

    // Count, then (first row, last row, first column, last column) per area.
    bool mergedCells(const Record& r, WStr& error) {
        const uint8_t* p = r.data.data();
        // Checks for 8 bytes per declared area; size is checked to be at least 2 first, so the
        // subtraction cannot wrap.
        if (r.data.size() < 2 || r.data.size() - 2 < 8 * size_t{le16(p)}) {
            error = damaged(r.id, r.offset);
            return false;
        }
        for (size_t i = 0, n = le16(p); i < n; ++i) {
            const uint8_t* q = p + 2 + 8 * i;
            const XlsxMerge m{le16(q), le16(q + 2), le16(q + 4), le16(q + 6)};
            // Reversed areas and areas past the last column are skipped.
            const bool valid = m.firstRow <= m.lastRow && m.firstCol <= m.lastCol &&
                               m.lastCol <= static_cast<int32_t>(kLastColumn);
            // A one-cell area is not stored as a merge.
            const bool single = m.firstRow == m.lastRow && m.firstCol == m.lastCol;
            if (valid && !single) sheet_.merges.push_back(m);
        }
        return true;
    }

    void put(uint32_t row, uint32_t col, XlsCell&& cell) {
        if (col <= kLastColumn) sheet_.cells.insert_or_assign(XlsBiffSheet::key(row, col), std::move(cell));
    }

    void remove(uint32_t row, uint32_t col) {
        if (col <= kLastColumn) sheet_.cells.erase(XlsBiffSheet::key(row, col));
    }

    const XlsBiffBook& book_;
    TextReader texts_;
    XlsBiffSheet& sheet_;
    std::optional<uint32_t> pendingString_;  // the formula awaiting its STRING
};

}  // namespace

// Bit 1 set means a signed integer in the upper 30 bits; otherwise those bits are the top 30 bits
// of a double whose lower 34 bits are zero. Bit 0 set divides the result by 100. For example, 0xF
// has both bits set and gives 3 / 100 = 0.03, while 0x3FF00000 gives 1.0.
double xlsRkNumber(uint32_t rk) {
    double d;
    if (rk & 2) {
        d = static_cast<int32_t>(rk) >> 2;
    } else {
        const uint64_t bits = static_cast<uint64_t>(rk & 0xFFFFFFFCu) << 32;
        std::memcpy(&d, &bits, sizeof d);
    }
    return (rk & 1) ? d / 100 : d;
}

// Reads the globals up to their EOF. Sheet names are decoded only after the loop, because BIFF5
// names need the code page, which is known only once every record has been seen.
bool parseXlsGlobals(std::span<const uint8_t> stream, XlsBiffBook& book, WStr& error) {
    RecordCursor cursor(stream, 0);
    Record r;
    const RecordCursor::Step first = cursor.next(r);
    if (first != RecordCursor::Step::Ok || r.id != biff::kBof || r.data.size() < 4) {
        error = text("the workbook stream does not begin with a BOF record");
        return false;
    }
    if (!versionOf(r, book.version, error)) return false;
    // The second BOF field is the substream type; 0x0005 marks the workbook globals.
    if (le16(r.data.data() + 2) != 0x0005) {
        error = text("the workbook stream does not begin with the workbook globals");
        return false;
    }
    std::vector<Record> boundSheets;
    std::vector<Bytes> sst;
    bool seenCodepage = false;
    while (true) {
        const RecordCursor::Step step = cursor.next(r);
        if (step == RecordCursor::Step::Overrun) {
            error = overrun(cursor.pos());
            return false;
        }
        if (step == RecordCursor::Step::End) {
            error = text("the workbook globals end without an EOF record");
            return false;
        }
        if (r.id == biff::kEof) break;
        switch (r.id) {
            case biff::kFilePass:
                error = text("the workbook is encrypted");
                return false;
            case biff::kCodepage:
                if (r.data.size() < 2) {
                    error = damaged(r.id, r.offset);
                    return false;
                }
                // Only the first CODEPAGE counts; a later one is still checked for size.
                if (!seenCodepage) book.codepage = le16(r.data.data());
                seenCodepage = true;
                break;
            case biff::kBoundSheet:
                boundSheets.push_back(r);
                break;
            case biff::kSst: {
                // Only the first SST is parsed. A later SST's continuations go into more and are
                // thrown away, so the cursor still moves past them.
                const bool firstSst = sst.empty();
                if (firstSst) sst.push_back(r.data);
                std::vector<Bytes> more;
                if (!cursor.continuations(firstSst ? sst : more)) {
                    error = overrun(cursor.pos());
                    return false;
                }
                if (firstSst && !readSst(sst, book.sst)) {
                    error = damaged(r.id, r.offset);
                    return false;
                }
                break;
            }
            default: break;
        }
    }
    // A BIFF8 workbook never opens the code page; its TextReader does not use it.
    XlsCodepage codepage;
    if (book.version == 5 && !codepage.open(book.codepage)) {
        error = text("unsupported code page " + std::to_string(book.codepage));
        return false;
    }
    TextReader texts(book.version, &codepage);
    for (const Record& b : boundSheets) {
        XlsBoundSheet sheet;
        // A BOUNDSHEET holds the 4-byte offset of the sheet's BOF, an unread byte 4, the type in
        // byte 5, and from byte 6 the name with a 1-byte count.
        if (b.data.size() < 7 || !texts.read(b.data.subspan(6), 1, sheet.name)) {
            error = damaged(b.id, b.offset);
            return false;
        }
        // An absolute position in the stream, used by parseXlsSheet as its starting point.
        sheet.offset = le32(b.data.data());
        sheet.type = b.data[5];
        book.sheets.push_back(std::move(sheet));
    }
    return true;
}

// An index out of range makes at() throw std::out_of_range. The sheet is filled as records are
// read, so on Damaged it keeps the cells read up to that point.
XlsSheetParse parseXlsSheet(std::span<const uint8_t> stream, const XlsBiffBook& book,
                            size_t index, XlsBiffSheet& sheet, WStr& error) {
    RecordCursor cursor(stream, book.sheets.at(index).offset);
    Record r;
    // The version of the sheet's own BOF is not checked; book.version decides how text is read.
    if (cursor.next(r) != RecordCursor::Step::Ok || r.id != biff::kBof) {
        error = text("the sheet list points at no BOF record");
        return XlsSheetParse::NoSubstream;
    }
    XlsCodepage codepage;
    if (book.version == 5 && !codepage.open(book.codepage)) {
        error = text("unsupported code page " + std::to_string(book.codepage));
        return XlsSheetParse::Damaged;
    }
    SheetReader reader(book, codepage, sheet);
    // Embedded substreams (charts on a worksheet) nest their own BOF and EOF;
    // only the records of the sheet itself are read.
    int depth = 1;
    while (true) {
        const RecordCursor::Step step = cursor.next(r);
        if (step == RecordCursor::Step::Overrun) {
            error = overrun(cursor.pos());
            return XlsSheetParse::Damaged;
        }
        if (step == RecordCursor::Step::End) {
            error = text("the sheet ends without an EOF record");
            return XlsSheetParse::Damaged;
        }
        if (r.id == biff::kBof) {
            ++depth;
        } else if (r.id == biff::kEof) {
            // Only the EOF that closes the sheet's own BOF ends the loop; one that closes an
            // embedded substream only lowers the depth.
            if (--depth == 0) break;
        } else if (depth == 1 && !reader.sheetRecord(r, cursor, error)) {
            return XlsSheetParse::Damaged;
        }
    }
    return XlsSheetParse::Ok;
}
