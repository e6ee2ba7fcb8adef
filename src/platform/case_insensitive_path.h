#pragma once
// Linux names are case-sensitive; the account folders and workbook names the
// system knows are not. Called before such a file or folder is declared
// missing.
#include <filesystem>

#include "core/wstr.h"

// When nothing exists at the path, looks in its parent folder for an entry
// whose name equals the path's last name with ASCII letters compared without
// regard to case, and returns the path to that entry (the first in name
// order when several match). Otherwise, or when there is no such entry,
// returns the path unchanged. A trailing separator is kept.
std::filesystem::path resolvePathCaseInsensitive(const std::filesystem::path& path);
// The same on a path text ("\" or "/"); an unchanged path keeps its text.
WStr resolvePathCaseInsensitive(const WStr& path);
