#pragma once
// An independent reader of the metafiles we write: walks the records,
// reads the header and checks the structure (sizes, end record, objects).
#include <cstdint>
#include <string>
#include <vector>

struct EmfRecordView {
    uint32_t type = 0;
    uint32_t size = 0;
    size_t offset = 0;
};

struct EmfWalk {
    bool ok = false;
    std::string error;  // the first structural fault found
    int32_t bounds[4] = {};
    int32_t frame[4] = {};
    uint32_t nBytes = 0;
    uint32_t nRecords = 0;
    uint32_t nHandles = 0;
    std::u16string description;  // with its NULs
    int32_t devicePx[2] = {};
    int32_t deviceMm[2] = {};
    std::vector<EmfRecordView> records;
    size_t objectsLeft = 0;  // created and never deleted

    size_t count(uint32_t type) const;
};

// Reads the bytes; ok when the header's byte and record counts match the
// data, every record's size is a multiple of 4 and within the data, the last
// record is EOF, selections and deletions name created slots, and every
// created object has been deleted by the end.
EmfWalk walkEmf(const std::vector<uint8_t>& bytes);
std::vector<uint8_t> readFileBytes(const std::string& path);
uint32_t emfU32(const std::vector<uint8_t>& b, size_t at);
