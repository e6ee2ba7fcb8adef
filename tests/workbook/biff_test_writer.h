#pragma once
// Test-side writer of legacy workbooks: BIFF5 or BIFF8 record streams under
// the test's full control (code pages, rich strings, CONTINUE splits, damaged
// records), stored in an OLE2 compound file by libgsf.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace biff_test {

using ByteVec = std::vector<uint8_t>;

// Little-endian payload builder.
struct Bytes {
    ByteVec b;
    Bytes& u8(unsigned v);
    Bytes& u16(unsigned v);
    Bytes& u32(uint32_t v);
    Bytes& f64(double v);
    Bytes& raw(const ByteVec& v);
    Bytes& raw(std::string_view v);
    // Characters in one byte each (compressed) or as UTF-16LE.
    Bytes& chars(std::u16string_view s, bool wide);
};

// Header (id, length) and payload.
ByteVec record(uint16_t id, const ByteVec& payload);

// BIFF8 string: 16-bit count, flags byte, characters.
ByteVec str8(std::u16string_view s, bool wide);
// BIFF5 string: 16-bit count and the bytes as given (already in the code page).
ByteVec str5(std::string_view bytes);

// Cell records (row, column, XF index first).
ByteVec number(unsigned row, unsigned col, unsigned xf, double value);
ByteVec rk(unsigned row, unsigned col, unsigned xf, uint32_t rkValue);
struct RkItem {
    unsigned xf;
    uint32_t rk;
};
ByteVec mulRk(unsigned row, unsigned firstCol, const std::vector<RkItem>& items);
ByteVec blank(unsigned row, unsigned col, unsigned xf);
ByteVec mulBlank(unsigned row, unsigned firstCol, const std::vector<unsigned>& xfs);
ByteVec boolErr(unsigned row, unsigned col, unsigned xf, unsigned value, bool isError);
ByteVec label(unsigned row, unsigned col, unsigned xf, const ByteVec& str);  // str8 or str5
// RSTRING: the text, then formatting runs (BIFF8: 16-bit count, 4 bytes per
// run; BIFF5: 8-bit count, 2 bytes per run).
ByteVec rstring(unsigned row, unsigned col, unsigned xf, const ByteVec& str, int version, unsigned runs);
ByteVec labelSst(unsigned row, unsigned col, unsigned xf, uint32_t index);
ByteVec formulaNumber(unsigned row, unsigned col, unsigned xf, double value);
// A non-number result: type 0 string (a STRING record follows), 1 bool,
// 2 error, 3 empty string; value is the bool or the error code.
ByteVec formulaSpecial(unsigned row, unsigned col, unsigned xf, unsigned type, unsigned value);
ByteVec stringResult(const ByteVec& str);  // STRING record
ByteVec codepage(unsigned cp);
struct Area {
    unsigned firstRow, lastRow, firstCol, lastCol;
};
ByteVec mergedCells(const std::vector<Area>& areas);

// The shared-string table and its CONTINUE records, split where the test says.
class Sst {
public:
    // A whole plain string in the current record.
    Sst& add(std::u16string_view s, bool wide);
    // String header: count, flags (bit 0 wide, bit 2 phonetic, bit 3 rich),
    // the run count and phonetic size when flagged.
    Sst& head(unsigned count, unsigned flags, unsigned runs = 0, uint32_t phoneticBytes = 0);
    // Characters in the current record.
    Sst& chars(std::u16string_view s, bool wide);
    // Ends the record; a CONTINUE record goes on with a flags byte and the
    // characters.
    Sst& continueChars(std::u16string_view s, bool wide);
    // Raw bytes in the current record (formatting runs, phonetic blocks).
    Sst& raw(const ByteVec& bytes);
    // Ends the record; what follows goes into a CONTINUE record.
    Sst& breakRecord();
    // Declares one more string in the header's counts (head() does not).
    Sst& count(uint32_t n);
    // The SST record and its CONTINUE records; unique overrides the count.
    ByteVec records() const;
    ByteVec records(uint32_t unique) const;

private:
    std::vector<ByteVec> segments_{ByteVec{}};
    uint32_t count_ = 0;
};

// A workbook stream: globals (BOF, the given records, the sheet list, EOF),
// then each sheet's substream (BOF, its records, EOF).
class Book {
public:
    explicit Book(int version);  // 5 or 8

    void global(const ByteVec& records);
    // A sheet whose BOUNDSHEET name field is given as stored (count and
    // text); returns its index.
    size_t sheetRaw(const ByteVec& nameField);
    // A sheet named in UTF-16 (BIFF8) or in Latin-1 bytes (BIFF5).
    size_t sheet(std::u16string_view name);
    void add(size_t sheet, const ByteVec& records);

    // With offsetFix, BOUNDSHEET offsets are moved by it (to point them wrong).
    ByteVec stream(int64_t offsetFix = 0) const;

    int version() const { return version_; }

private:
    int version_;
    ByteVec globals_;
    std::vector<ByteVec> names_;
    std::vector<ByteVec> sheets_;
};

// An OLE2 compound file holding the stream under the name.
ByteVec oleFile(const ByteVec& stream, const char* streamName);
// The book's stream in its file ("Workbook" for BIFF8, "Book" for BIFF5).
ByteVec oleFile(const Book& book);

}  // namespace biff_test
