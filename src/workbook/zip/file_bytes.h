#pragma once
// Whole-file reads and the C library's error texts in messages.
#include <cstdint>
#include <filesystem>
#include <vector>

#include "core/wstr.h"

// " (" + the C library's text for the current errno + ")", or empty when
// errno is 0.
WStr errnoSuffix();

// The system's text for an error number ("No such file or directory").
WStr systemErrorText(int errorNumber);

// Reads the whole file into bytes. Fails with "cannot open file: ",
// "empty file: " (size zero or unknown) or "failed to read file: " + path.
// Sizes are 64-bit: files of 2 GiB and more are read like any other.
bool readFileBytes(const std::filesystem::path& path, std::vector<uint8_t>& bytes, WStr& error);
