#pragma once
// Small file functions on path texts ("\" or "/" as separators).
#include <cstdio>

#include "core/wstr.h"

// Deletes the file (or empty folder) at the path; true when it was removed.
bool removeFile(const WStr& path);

// fopen of the path with the mode ("rb", "wb", ...); null on failure.
std::FILE* openFile(const WStr& path, const WStr& mode);

// The path with every run of backslashes replaced by one backslash.
WStr collapseBackslashes(const WStr& path);
