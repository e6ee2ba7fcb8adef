#pragma once
// Paths from the system's texts. A path text may use "\" or "/" between its
// parts; both become the platform's separator. Texts are UTF-8 on disk.
#include <filesystem>
#include <string>

#include "core/wstr.h"

std::filesystem::path pathFromText(const WStr& text);
std::filesystem::path pathFromText(const std::string& utf8);

// The path as wide text for messages and records.
WStr pathText(const std::filesystem::path& path);
