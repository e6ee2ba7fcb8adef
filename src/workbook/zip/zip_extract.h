#pragma once
// Extraction of an archive into a folder under strict entry path rules.
#include <filesystem>
#include <string>

#include "core/wstr.h"

// A safe relative path for an entry name: "\" counts as "/", empty segments
// and "." are skipped; an empty name, an absolute name, a ".." segment and a
// segment holding ":" are refused, as is a name that leaves nothing.
bool zipEntryPathCheck(const std::string& name, std::filesystem::path& relativePath, WStr& error);

// Writes every file entry of the archive below folder (created with its
// missing parents), each through saveFileAtomic. A folder that already exists
// below folder and is a symbolic link is refused, so no entry is written
// outside folder. An entry that would inflate past zipEntrySizeLimit() stops
// the extraction with "zip entry inflates to more than " + the limit + ": " +
// name. Files written before a failure stay.
bool zipExtractToFolder(const std::filesystem::path& zipPath, const std::filesystem::path& folder, WStr& error);
