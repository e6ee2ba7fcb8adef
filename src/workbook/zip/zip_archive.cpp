/*
 * Reads zip archives held wholly in memory and writes new ones. zipOpenFile loads the file with
 * readFileBytes, and libzip then reads over those bytes in place. Each entry read passes
 * readEntryChecked, which checks the declared size against the compressed data and the thread's
 * size limit before taking memory, and reads at most one byte past that size. zipWriteParts and
 * xlsxPatchCopy add entries to a MemoryZipWriter, take the finished block out, and pass it to
 * saveFileAtomic. Two thread-local overrides, for the size limit and the entry time, are set and
 * restored by the ZipEntrySizeLimit and ZipEntryTimeOverride guards.
 */
#include "workbook/zip/zip_archive.h"

#include <sys/stat.h>
#include <zip.h>

#include <deque>
#include <new>
#include <set>

#include "core/text.h"
#include "platform/path_text.h"
#include "workbook/zip/atomic_save.h"
#include "workbook/zip/file_bytes.h"

namespace {

// Empty means the default: the current time for entries, kZipMaxEntrySize for the limit. Being per
// thread, one thread's guard never changes another thread's reads or saves.
thread_local std::optional<std::time_t> tEntryTime;
thread_local std::optional<uint64_t> tEntrySizeLimit;

// Deflate never expands data by more than this factor (258-byte matches of
// about two bits each); the slack covers the block headers of tiny streams.
constexpr uint64_t kMaxInflateRatio = 1032;
// With a compressed size of 0, an entry may still declare up to 4096 bytes.
constexpr uint64_t kInflateSlack = 4096;

// An empty archive: the end-of-central-directory record alone.
constexpr uint8_t kEmptyZip[22] = {'P', 'K', 5, 6};

// Raw encoding gives the name bytes as stored. An entry missing its name, size or compressed size
// counts as unreadable.
bool statEntry(zip* reader, uint64_t index, zip_stat_t& st) {
    zip_stat_init(&st);
    if (zip_stat_index(reader, index, ZIP_FL_ENC_RAW, &st) != 0) return false;
    return (st.valid & ZIP_STAT_NAME) && (st.valid & ZIP_STAT_SIZE) && (st.valid & ZIP_STAT_COMP_SIZE);
}

// A folder entry: its name ends in "/", or it carries the folder attribute
// (archives made on Windows mark folders so, whatever separator they use).
bool isFolderEntry(zip* reader, uint64_t index, const std::string& name) {
    if (!name.empty() && name.back() == '/') return true;
    constexpr uint32_t kDosFolder = 0x10;
    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    // When the attributes cannot be read, the entry counts as a file.
    if (zip_file_get_external_attributes(reader, index, 0, &system, &attributes) != 0) return false;
    if (attributes & kDosFolder) return true;
    // Unix archives keep the file mode in the upper 16 bits of the external attributes.
    return system == ZIP_OPSYS_UNIX && ((attributes >> 16) & S_IFMT) == S_IFDIR;
}

// Whether the entry's declared size can come from its compressed data.
bool plausibleSize(const zip_stat_t& st, uint64_t archiveSize) {
    // Compressed data longer than the whole archive cannot be real.
    if (st.comp_size > archiveSize) return false;
    if ((st.valid & ZIP_STAT_COMP_METHOD) && st.comp_method == ZIP_CM_STORE) return st.size == st.comp_size;
    // Example: a compressed size of 1000 allows at most 1000 × 1032 + 4096 = 1,036,096 bytes.
    return st.size <= st.comp_size * kMaxInflateRatio + kInflateSlack;
}

// Reads exactly size uncompressed bytes and checks that the data ends there
// and passes its checksum.
bool readEntryData(zip* reader, uint64_t index, uint8_t* out, uint64_t size) {
    zip_file_t* file = zip_fopen_index(reader, index, 0);
    if (file == nullptr) return false;
    bool ok = true;
    uint64_t done = 0;
    while (done < size) {
        const zip_int64_t n = zip_fread(file, out + done, size - done);
        // A read of zero or less before size bytes means the data ended early or failed.
        if (n <= 0) {
            ok = false;
            break;
        }
        done += static_cast<uint64_t>(n);
    }
    if (ok) {
        uint8_t extra = 0;
        // One more byte must be unavailable. Data longer than the declared size fails the entry,
        // so at most size + 1 bytes are ever inflated.
        ok = zip_fread(file, &extra, 1) == 0;
    }
    // The close's result counts too: a failing close fails the read even after all bytes came.
    if (zip_fclose(file) != 0) ok = false;
    return ok;
}

// The declared size is only an upper bound: it must lie within the limit, and
// the read takes at most one byte more before it refuses the entry, so no
// entry inflates past the limit whatever it claims.
ZipEntryRead readEntryChecked(const ZipArchive& archive, uint64_t index, const zip_stat_t& st,
                              std::vector<uint8_t>& bytes) {
    // Swapping with an empty vector frees the capacity as well, so bytes is empty and holds no
    // memory on every failure return.
    std::vector<uint8_t>().swap(bytes);
    // Plausibility is checked first, so an impossible size reports damaged even when it is also
    // above the limit.
    if (!plausibleSize(st, archive.bytes.size())) return ZipEntryRead::damaged;
    if (st.size > zipEntrySizeLimit()) return ZipEntryRead::tooLarge;
    try {
        // bad_alloc or length_error from a huge but plausible size ends as damaged, not as an
        // exception.
        bytes.resize(st.size);
    } catch (const std::exception&) {
        std::vector<uint8_t>().swap(bytes);
        return ZipEntryRead::damaged;
    }
    if (!readEntryData(archive.reader, index, bytes.data(), st.size)) {
        std::vector<uint8_t>().swap(bytes);
        return ZipEntryRead::damaged;
    }
    return ZipEntryRead::ok;
}

bool locate(const ZipArchive& archive, const std::string& name, uint64_t& index) {
    if (!archive.opened) return false;
    // Matches the whole name without regard to ASCII case. A closed archive finds nothing.
    const zip_int64_t i = zip_name_locate(archive.reader, name.c_str(), ZIP_FL_NOCASE | ZIP_FL_ENC_RAW);
    if (i < 0) return false;
    index = static_cast<uint64_t>(i);
    return true;
}

// Without an override, each call takes the current time, so entries added at different moments may
// differ.
std::time_t entryTime() { return tEntryTime ? *tEntryTime : std::time(nullptr); }

// Adds one entry at zlib's default deflate level, dated time. The best level
// costs several times the time on the large metafiles of the drawing sheets
// for a file a few per cent smaller.
bool addEntry(zip* writer, const std::string& name, const void* data, size_t size, std::time_t time) {
    // The data is not copied or freed by libzip and is read when the archive is closed, so it must
    // outlive finish.
    zip_source_t* source = zip_source_buffer(writer, data, size, 0);
    if (source == nullptr) return false;
    const zip_int64_t index = zip_file_add(writer, name.c_str(), source, ZIP_FL_ENC_GUESS);
    if (index < 0) {
        // Only a source that was never added is freed here. Once zip_file_add succeeds, the
        // archive owns it.
        zip_source_free(source);
        return false;
    }
    const auto i = static_cast<zip_uint64_t>(index);
    // If compression or time cannot be set, the entry stays added. The caller then drops the whole
    // writer, whose destructor discards the archive.
    return zip_set_file_compression(writer, i, ZIP_CM_DEFLATE, 6) == 0 && zip_file_set_mtime(writer, i, time, 0) == 0;
}

// A zip archive built in a growing memory block. The data of added entries
// must stay alive until finish.
class MemoryZipWriter {
public:
    MemoryZipWriter() = default;
    MemoryZipWriter(const MemoryZipWriter&) = delete;
    MemoryZipWriter& operator=(const MemoryZipWriter&) = delete;
    ~MemoryZipWriter() {
        if (zip_ != nullptr) zip_discard(zip_);
        if (source_ != nullptr) zip_source_free(source_);
    }

    // Call once before handle or add. If opening fails, source_ may still be set, and the
    // destructor frees it.
    bool start() {
        zip_error_t error;
        zip_error_init(&error);
        source_ = zip_source_buffer_create(nullptr, 0, 0, &error);
        if (source_ != nullptr) zip_ = zip_open_from_source(source_, ZIP_CREATE | ZIP_TRUNCATE, &error);
        zip_error_fini(&error);
        if (zip_ == nullptr) return false;
        zip_source_keep(source_);  // the archive's data outlives zip_close
        return true;
    }

    zip* handle() const { return zip_; }

    bool add(const std::string& name, const void* data, size_t size) {
        // Each entry is dated by entryTime() at the moment it is added.
        return addEntry(zip_, name, data, size, entryTime());
    }

    // Writes the central directory and takes the whole archive out.
    bool finish(std::vector<uint8_t>& out) {
        zip* z = zip_;
        // Cleared before closing, so the destructor never closes or discards the archive a second
        // time. After finish, handle() is null.
        zip_ = nullptr;
        if (zip_close(z) != 0) {
            zip_discard(z);
            return false;
        }
        if (zip_source_is_deleted(source_)) {  // libzip drops an archive without entries
            out.assign(std::begin(kEmptyZip), std::end(kEmptyZip));
            return true;
        }
        zip_stat_t st;
        zip_stat_init(&st);
        // The kept source is reopened for reading, and one read must return its whole size.
        if (zip_source_stat(source_, &st) != 0 || !(st.valid & ZIP_STAT_SIZE)) return false;
        if (zip_source_open(source_) != 0) return false;
        bool ok = true;
        try {
            out.resize(st.size);
        } catch (const std::exception&) {
            ok = false;
        }
        if (ok) ok = zip_source_read(source_, out.data(), st.size) == static_cast<zip_int64_t>(st.size);
        zip_source_close(source_);
        return ok;
    }

private:
    zip_source_t* source_ = nullptr;
    zip* zip_ = nullptr;
};

// A finish failure gets its own text. Otherwise the error is saveFileAtomic's, and nothing is
// written when finishing fails.
bool finishAndSave(MemoryZipWriter& writer, const std::filesystem::path& target, WStr& error) {
    std::vector<uint8_t> block;
    if (!writer.finish(block)) {
        error = u"failed to finalize xlsx zip writer";
        return false;
    }
    return saveFileAtomic(target, block.data(), block.size(), error);
}

}  // namespace

std::unique_ptr<ZipArchive> ZipArchive::create() { return std::make_unique<ZipArchive>(); }

void ZipArchive::close() {
    // The reader goes before the bytes, since it reads from them.
    if (opened && reader != nullptr) zip_discard(reader);
    reader = nullptr;
    opened = false;
    std::vector<uint8_t>().swap(bytes);
}

ZipArchive::~ZipArchive() { close(); }

bool zipOpenBytes(ZipArchive& archive) {
    // An archive already open is kept as it is.
    if (archive.opened) return true;
    zip_error_t error;
    zip_error_init(&error);
    // No copy is made: archive.bytes must neither change nor reallocate while the reader is open.
    zip_source_t* source = zip_source_buffer_create(archive.bytes.data(), archive.bytes.size(), 0, &error);
    zip* reader = source != nullptr ? zip_open_from_source(source, ZIP_RDONLY, &error) : nullptr;
    // When opening fails, the source is freed here. After success, the reader owns it and
    // zip_discard in close releases it.
    if (reader == nullptr && source != nullptr) zip_source_free(source);
    zip_error_fini(&error);
    if (reader == nullptr) return false;
    archive.reader = reader;
    archive.opened = true;
    return true;
}

bool zipOpenFile(ZipArchive& archive, const std::filesystem::path& path, WStr& error) {
    // Any earlier reader and bytes are dropped first. readFileBytes refuses an empty file before
    // libzip sees it.
    archive.close();
    if (!readFileBytes(path, archive.bytes, error)) return false;
    if (!zipOpenBytes(archive)) {
        error = u"not a readable xlsx zip: " + pathText(path);
        return false;
    }
    return true;
}

uint64_t zipEntryCount(const ZipArchive& archive) {
    if (!archive.opened) return 0;
    const zip_int64_t n = zip_get_num_entries(archive.reader, 0);
    // A closed archive, or a count libzip cannot give, reads as no entries.
    return n < 0 ? 0 : static_cast<uint64_t>(n);
}

bool zipEntryInfo(const ZipArchive& archive, uint64_t index, std::string& name, bool& isFolder) {
    zip_stat_t st;
    if (!archive.opened || !statEntry(archive.reader, index, st)) return false;
    name = st.name;
    isFolder = isFolderEntry(archive.reader, index, name);
    return true;
}

ZipEntryRead zipReadEntry(const ZipArchive& archive, uint64_t index, std::vector<uint8_t>& bytes) {
    zip_stat_t st;
    // A closed archive or unreadable metadata gives damaged with bytes emptied, like the other
    // failures.
    if (!archive.opened || !statEntry(archive.reader, index, st)) {
        std::vector<uint8_t>().swap(bytes);
        return ZipEntryRead::damaged;
    }
    return readEntryChecked(archive, index, st, bytes);
}

bool zipHasPart(const ZipArchive& archive, const std::string& name) {
    uint64_t index = 0;
    return locate(archive, name, index);
}

bool zipReadPart(const ZipArchive& archive, const std::string& name, std::vector<uint8_t>& bytes, WStr& error,
                 ZipPartFailure* failure) {
    // failure and the result both come from why, so they always agree. For a missing part, bytes
    // is left untouched.
    ZipPartFailure why = ZipPartFailure::none;
    uint64_t index = 0;
    if (!locate(archive, name, index)) {
        error = u"missing xlsx part: " + utf8ToWStr(name);
        why = ZipPartFailure::missing;
    } else {
        switch (zipReadEntry(archive, index, bytes)) {
        case ZipEntryRead::ok:
            break;
        case ZipEntryRead::damaged:
            error = u"failed to unzip xlsx part: " + utf8ToWStr(name);
            why = ZipPartFailure::damaged;
            break;
        case ZipEntryRead::tooLarge:
            error = zipPartTooLargeText(name);
            why = ZipPartFailure::refused;
            break;
        }
    }
    if (failure) *failure = why;
    return why == ZipPartFailure::none;
}

WStr zipPartTooLargeText(const std::string& name) {
    return u"xlsx part inflates to more than " + zipEntrySizeLimitText() + u": " + utf8ToWStr(name);
}

bool zipReadPartText(const ZipArchive& archive, const std::string& name, std::string& text, WStr& error) {
    std::vector<uint8_t> bytes;
    if (!zipReadPart(archive, name, bytes, error)) return false;
    // Bytes are taken as they are, with no check of encoding.
    text.assign(bytes.begin(), bytes.end());
    return true;
}

bool zipAddPart(zip* writer, const std::string& name, const std::string& bytes, WStr& error) {
    if (!addEntry(writer, name, bytes.data(), bytes.size(), entryTime())) {
        error = u"failed to write xlsx part: " + utf8ToWStr(name);
        return false;
    }
    return true;
}

bool zipWriteParts(const std::filesystem::path& target, const ZipPartMap& parts, WStr& error) {
    // When an outer override lives, entryTime() returns its time, so the outer time is kept.
    const ZipEntryTimeOverride oneTime(entryTime());  // every entry of the save carries the same time
    MemoryZipWriter writer;
    if (!writer.start()) {
        error = u"failed to initialize xlsx zip writer";
        return false;
    }
    for (const auto& [name, bytes] : parts) {
        // Returning drops the writer, which discards the half-built archive, and target is never
        // touched.
        if (!zipAddPart(writer.handle(), name, bytes, error)) return false;
    }
    return finishAndSave(writer, target, error);
}

bool xlsxPatchCopy(const ZipArchive& source, const std::filesystem::path& target, const ZipPartMap& parts,
                   const ZipRawPartMap& rawParts, WStr& error) {
    const ZipEntryTimeOverride oneTime(entryTime());
    MemoryZipWriter writer;
    if (!writer.start()) {
        error = u"failed to initialize xlsx zip writer";
        return false;
    }
    // Names already produced from the source, so that the later passes add only parts the source
    // lacks.
    std::set<std::string> written;
    std::deque<std::vector<uint8_t>> kept;  // data of copied entries, alive until finish
    const uint64_t count = zipEntryCount(source);
    for (uint64_t i = 0; i < count; ++i) {
        zip_stat_t st;
        // One unreadable entry ends the whole copy rather than leaving it out.
        if (!statEntry(source.reader, i, st)) {
            error = u"failed to read xlsx zip entry metadata";
            return false;
        }
        const std::string name = st.name;
        // Folders are neither written nor recorded.
        if (isFolderEntry(source.reader, i, name)) continue;
        // rawParts are checked first, so a name in both maps takes its raw bytes.
        if (const auto raw = rawParts.find(name); raw != rawParts.end()) {
            if (!writer.add(name, raw->second.data(), raw->second.size())) {
                error = u"failed to write xlsx binary override: " + utf8ToWStr(name);
                return false;
            }
        } else if (const auto part = parts.find(name); part != parts.end()) {
            if (!zipAddPart(writer.handle(), name, part->second, error)) return false;
        } else {
            // The slot is made before the read. Only its bytes, not the reference, must stay
            // alive, and a deque keeps earlier elements in place when one is appended.
            std::vector<uint8_t>& bytes = kept.emplace_back();
            // Copied entries pass the same plausibility and size checks as zipReadEntry.
            const ZipEntryRead read = readEntryChecked(source, i, st, bytes);
            if (read != ZipEntryRead::ok) {
                error = read == ZipEntryRead::tooLarge ? zipPartTooLargeText(name)
                                                       : u"failed to unzip xlsx part: " + utf8ToWStr(name);
                return false;
            }
            if (!writer.add(name, bytes.data(), bytes.size())) {
                error = u"failed to copy xlsx zip entry: " + utf8ToWStr(name);
                return false;
            }
        }
        written.insert(name);
    }
    // New parts follow the source's entries, in map order.
    for (const auto& [name, bytes] : parts) {
        if (written.count(name) == 0 && !zipAddPart(writer.handle(), name, bytes, error)) return false;
    }
    for (const auto& [name, bytes] : rawParts) {
        if (written.count(name) != 0) continue;
        if (!writer.add(name, bytes.data(), bytes.size())) {
            error = u"failed to write new xlsx binary part: " + utf8ToWStr(name);
            return false;
        }
    }
    return finishAndSave(writer, target, error);
}

uint64_t zipEntrySizeLimit() { return tEntrySizeLimit ? *tEntrySizeLimit : kZipMaxEntrySize; }

WStr zipEntrySizeLimitText() {
    constexpr uint64_t kMiB = uint64_t{1} << 20;
    const uint64_t limit = zipEntrySizeLimit();
    // Example: 256 << 20 gives "256 MiB" and 4000 gives "4000 bytes". A limit of 0 gives "0 MiB".
    if (limit % kMiB == 0) return intText64(static_cast<int64_t>(limit / kMiB), false, 1) + u" MiB";
    return intText64(static_cast<int64_t>(limit), false, 1) + u" bytes";
}

// The previous value, possibly empty, is saved and restored by the destructor, so guards nest when
// destroyed in reverse order.
ZipEntrySizeLimit::ZipEntrySizeLimit(uint64_t maxBytes) : previous_(tEntrySizeLimit) { tEntrySizeLimit = maxBytes; }

ZipEntrySizeLimit::~ZipEntrySizeLimit() { tEntrySizeLimit = previous_; }

// Saved and restored as ZipEntrySizeLimit does, so an inner override ends back at the outer time.
ZipEntryTimeOverride::ZipEntryTimeOverride(std::time_t entryTime) : previous_(tEntryTime) { tEntryTime = entryTime; }

ZipEntryTimeOverride::~ZipEntryTimeOverride() { tEntryTime = previous_; }
