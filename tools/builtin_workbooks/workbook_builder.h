#pragma once
// Writes a described workbook with the .xlsx patch writer and returns the
// package's bytes.
#include <cstdint>
#include <filesystem>
#include <vector>

#include "workbook_spec.h"

// The package is made at scratchFile (replaced, then removed). Throws
// std::runtime_error with the writer's message when a step fails.
std::vector<uint8_t> buildWorkbook(const WorkbookSpec& spec, const std::filesystem::path& scratchFile);
