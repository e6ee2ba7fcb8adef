#pragma once
// The JSON form of the exact-layout edit records: readers of the document,
// block and command, writers of documents, results and capabilities.
//
// Triples are written x, z, y and boxes x0, z0, y0, x1, z1, y1. A reader
// returns a whole record or throws: std::runtime_error with its own text
// ("length is outside Len", "unknown edit kind", ...) or the JSON library's
// access and type errors. Those texts never reach a client; the request
// handlers turn every failure into their bad_request answer. Writers build
// objects whose keys come out in ascending byte order.
#include <nlohmann/json.hpp>

#include "cli/serve/g4_queries.h"

int16_t readLen(const nlohmann::json& v);
Idx readIdx(const nlohmann::json& v);
uint8_t readOrient(const nlohmann::json& v);
uint8_t readAxis(const nlohmann::json& v);
Xzy readLen3(const nlohmann::json& v);
Cuboid readLen6(const nlohmann::json& v);
uint8_t editKindFromText(const std::string& text);

G4EditDoc g4EditDocRead(const nlohmann::json& v);
G4EditBlock g4EditBlockRead(const nlohmann::json& v);
G4EditCmd g4EditCommandRead(const nlohmann::json& v);

nlohmann::json g4EditDocWrite(const G4EditDoc& doc);
// "doc", "fingerprint", "i_result", "id", "status", "violations"; when more
// pairs of blocks overlap than the violations list (kG4MaxListedOverlaps),
// also "overlap_count", the number of overlapping pairs in all.
nlohmann::json g4EditResultJson(const nlohmann::json& id, const G4EditResult& result);
nlohmann::json g4EditCapabilitiesJson(const nlohmann::json& id, const G4Capabilities& caps);
nlohmann::json g4EditRowsJson(const G4FaceRows& rows);
// "all" for the all-six set, "upright" for every other.
const char* orientSetName(OrientSet set);
// Eight lower-case hexadecimal digits, zero-filled.
std::string fingerprintText(uint32_t fingerprint);
