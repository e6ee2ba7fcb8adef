#pragma once
// Replacing a file so that it is never seen half-written: the bytes go into
// a new temporary sibling, which is synced and renamed over the target.
#include <cstddef>
#include <filesystem>

#include "core/wstr.h"

// True when target holds exactly the bytes. Creates missing parent folders.
// A target that stands and is not a regular file (a folder, a device, a
// pipe) is refused before anything is written: "cannot replace file: " +
// path + " (Is a directory)" or " (not a regular file)". On failure the
// former target is untouched, and neither a temporary file nor a folder the
// save made is left.
bool saveFileAtomic(const std::filesystem::path& target, const void* data, size_t size, WStr& error);

// The first free name target + ".tmp_" + n (n = 1 .. 99,999) beside the
// target; a name whose existence cannot be told counts as taken. Empty when
// none is free.
std::filesystem::path chooseTempSibling(const std::filesystem::path& target);

// Creates path (O_EXCL|O_NOFOLLOW: it must not exist yet, and a link in its
// place is never followed), writes the bytes and syncs them to disk. When the
// file mode of modeFrom can be read, the new file takes that mode. On failure
// the new file is removed.
bool writeFileBytes(const std::filesystem::path& path, const void* data, size_t size, WStr& error,
                    const std::filesystem::path& modeFrom = {});

// Renames temporary over target and syncs the folder. A target that is not
// a regular file is refused as saveFileAtomic refuses it. On failure the
// temporary file is removed and target keeps its former content.
bool replaceFile(const std::filesystem::path& temporary, const std::filesystem::path& target, WStr& error);
