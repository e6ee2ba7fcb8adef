#pragma once
// Bodies of the LoadPlanShare self-tests (category "LoadPlanShare") whose
// documents are built by hand: the bitstream's worked vector, repeats,
// block numbers, colours, widths, refusals, determinism, labels, and the QR
// picture. Each throws std::runtime_error with one English sentence at the
// first failed check.
#include <cstdint>
#include <string>
#include <vector>

struct SharePlanDoc;

// The worked example: extents 2352 x 12032 x 2698, colours on, one entry
// "abc" (200, 180, 120), two boxes of block 0 stacked and one of block 1
// beside them; and the 38 bytes (304 bits) of its version-1 stream.
SharePlanDoc shareWorkedExampleDoc();
const std::vector<uint8_t>& shareWorkedExampleBytes();

// Throws the message, with the first difference named after it, when the
// documents differ in extents, colour flag, entries or boxes.
void expectSameShareDoc(const SharePlanDoc& want, const SharePlanDoc& got, const std::string& message);
// Encodes, decodes and re-encodes doc: the decoded document must equal doc
// and the second stream the first (else the message + ": raw re-encode
// changed"); the compressed payload must read back as doc too. Errors of the
// codec pass through. Returns the stream.
std::vector<uint8_t> expectShareDocRoundTrip(const SharePlanDoc& doc,
                                             const std::string& message = "a share document should round-trip");

void testShareHandVector();
void testShareIndependentFixtures();
void testShareRepeatMaskRawBits();
void testShareIBaRecovery();
void testShareColourModes();
void testShareDerivedWidths();
void testShareRejections();
void testShareDeterminism();
void testShareSingleEntryZeroWidth();
void testShareSingleAndMechanicalYRepeat();
void testShareUtf8Labels();
void testShareQrPngRaster();
void testShareQrPngCapacity();
