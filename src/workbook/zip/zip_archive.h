#pragma once
// Zip archives in memory (libzip): an archive read wholly into memory, single
// entries read from it, and new archives built in a growing memory block and
// saved atomically.
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/wstr.h"

struct zip;  // libzip's archive handle (zip_t)

// One archive held wholly in memory. The reader works over bytes, which stay
// unchanged while it is open. Every user closes the archive (or lets the
// owning pointer go) on every path.
struct ZipArchive {
    std::vector<uint8_t> bytes;
    zip* reader = nullptr;
    bool opened = false;

    static std::unique_ptr<ZipArchive> create();
    // Ends the reader when opened and frees the bytes; safe to call again.
    void close();

    ZipArchive() = default;
    ZipArchive(const ZipArchive&) = delete;
    ZipArchive& operator=(const ZipArchive&) = delete;
    ~ZipArchive();
};

// Part name -> bytes as text (XML parts, whole files), and part name -> raw
// bytes (pictures). Both ordered bytewise; lookups are exact.
using ZipPartMap = std::map<std::string, std::string>;
using ZipRawPartMap = std::map<std::string, std::vector<uint8_t>>;

// Reads the file into the archive's bytes and opens the reader over them.
// Fails with readFileBytes' text or "not a readable xlsx zip: " + path.
bool zipOpenFile(ZipArchive& archive, const std::filesystem::path& path, WStr& error);

// Opens the reader over bytes already in the archive; false when libzip does
// not accept them.
bool zipOpenBytes(ZipArchive& archive);

// The most bytes one entry may inflate to: far above any workbook part or
// bundle file of this system, far below what a small hostile archive could
// make a reader allocate. An entry that declares more is refused before
// anything is inflated, and no read inflates past the limit whatever size the
// entry declares.
constexpr uint64_t kZipMaxEntrySize = uint64_t{256} << 20;

// The limit in force on this thread: kZipMaxEntrySize unless a
// ZipEntrySizeLimit lives.
uint64_t zipEntrySizeLimit();
// The limit as messages give it: "256 MiB", or bytes ("4000 bytes") when it
// is no whole number of MiB.
WStr zipEntrySizeLimitText();

// Entries read on this thread while a limit lives may inflate to at most its
// number of bytes (tests lower it to try oversized entries cheaply).
class ZipEntrySizeLimit {
public:
    explicit ZipEntrySizeLimit(uint64_t maxBytes);
    ~ZipEntrySizeLimit();
    ZipEntrySizeLimit(const ZipEntrySizeLimit&) = delete;
    ZipEntrySizeLimit& operator=(const ZipEntrySizeLimit&) = delete;

private:
    std::optional<uint64_t> previous_;
};

// How reading an entry ended: its bytes, damaged (unreadable data, a
// declared size its data cannot have, a wrong checksum), or refused as larger
// than zipEntrySizeLimit().
enum class ZipEntryRead { ok, damaged, tooLarge };

// Why a part could not be had. refused: it passes a limit this system keeps
// for its own safety (size, nesting), which a spreadsheet program never
// reaches; the other failures are those of a damaged or incomplete package.
enum class ZipPartFailure { none, missing, damaged, refused };

// Entries by central-directory index: the count, an entry's name as stored
// and whether it is a folder, and its uncompressed bytes. An entry whose
// declared size cannot come from the archive's data is refused before any
// memory is taken for it; bytes is empty on failure.
uint64_t zipEntryCount(const ZipArchive& archive);
bool zipEntryInfo(const ZipArchive& archive, uint64_t index, std::string& name, bool& isFolder);
ZipEntryRead zipReadEntry(const ZipArchive& archive, uint64_t index, std::vector<uint8_t>& bytes);

// Entry lookup by whole path, ASCII letters compared without regard to case.
bool zipHasPart(const ZipArchive& archive, const std::string& name);

// The entry's uncompressed bytes. Fails with "missing xlsx part: ",
// "failed to unzip xlsx part: " (also for an entry whose declared size
// cannot come from the archive's data) or "xlsx part inflates to more than "
// + zipEntrySizeLimitText() + ": " + name. failure, when given, says which.
bool zipReadPart(const ZipArchive& archive, const std::string& name, std::vector<uint8_t>& bytes, WStr& error,
                 ZipPartFailure* failure = nullptr);
bool zipReadPartText(const ZipArchive& archive, const std::string& name, std::string& text, WStr& error);

// "xlsx part inflates to more than 256 MiB: " + name.
WStr zipPartTooLargeText(const std::string& name);

// Writes a new archive holding exactly the parts, in map order, deflated at
// level 9 and stamped with the time of the save, and replaces target with it
// (saveFileAtomic).
bool zipWriteParts(const std::filesystem::path& target, const ZipPartMap& parts, WStr& error);

// Adds one entry to an archive being written; bytes must stay alive until
// the archive is finalised. Fails with "failed to write xlsx part: " + name.
bool zipAddPart(zip* writer, const std::string& name, const std::string& bytes, WStr& error);

// Copies source into a new archive at target: every file entry of the source
// in its order, each replaced by its version in rawParts or parts when one
// exists there (exact name), then the parts, then the rawParts the source
// lacks. Directory entries are dropped. The source stays open and unchanged,
// so target may be the file it was read from.
bool xlsxPatchCopy(const ZipArchive& source, const std::filesystem::path& target, const ZipPartMap& parts,
                   const ZipRawPartMap& rawParts, WStr& error);

// Entries written on this thread while an override lives carry its time in
// place of the time of the save, so that a rebuild gives the same bytes.
class ZipEntryTimeOverride {
public:
    explicit ZipEntryTimeOverride(std::time_t entryTime);
    ~ZipEntryTimeOverride();
    ZipEntryTimeOverride(const ZipEntryTimeOverride&) = delete;
    ZipEntryTimeOverride& operator=(const ZipEntryTimeOverride&) = delete;

private:
    std::optional<std::time_t> previous_;
};
