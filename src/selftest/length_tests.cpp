/*
 * Self-tests of length text: parseLenText turns decimal text in a unit into an integer millimetre
 * Len under a rounding role, and lenToText formats a Len back into text. The tests pin how each
 * role rounds, which malformed or out-of-range texts are refused, and that every value of the Len
 * range survives a round trip through inch text. Further tests cover unit words, the names of the
 * quantization modes, and the JSON persistence of the inch display setting. Two tests write xlsx
 * files into the working folder and check that manifests and container rows apply the declared
 * unit, with floor for available space and ceiling for occupied space.
 */
#include "selftest/length_tests.h"

#include <stdexcept>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "config/settings.h"
#include "core/file_functions.h"
#include "core/workbook_manifest.h"
#include "masters/ctr_master.h"
#include "masters/ctr_row.h"
#include "selftest/master_guards.h"
#include "selftest/masterdata_fixtures.h"
#include "selftest/unit_test_check.h"
#include "selftest/unit_test_filter.h"
#include "workbook/exl.h"

namespace {

// The start value of 0 is thrown away; only the parser's failure counts.
bool refused(const WStr& text, int32_t unit, LenRole role) {
    Len value = 0;
    return !parseLenText(text, unit, role, value);
}

// Passes only when the parse succeeds and the value matches exactly.
bool parsesTo(const WStr& text, int32_t unit, LenRole role, Len expected) {
    Len value = 0;
    return parseLenText(text, unit, role, value) && value == expected;
}

// Formats every value of [first, last] in inches under each role and reads
// it back; the first value that does not come back fails.
template <class OnFailure>
void roundTripInches(int32_t first, int32_t last, std::initializer_list<LenRole> roles, OnFailure onFailure) {
    // mm is the Len under test. On a failure the caller receives the formatted text and the
    // parser's error, so it can report them.
    for (LenRole role : roles) {
        for (int32_t mm = first; mm <= last; ++mm) {
            const WStr text = lenToText(static_cast<Len>(mm), kUnitInch, role);
            Len back = 0;
            WStr error;
            if (!parseLenText(text, kUnitInch, role, back, &error) || back != mm) onFailure(mm, text, error);
        }
    }
}

}  // namespace

// The error text is requested so that a refusal throws a different message than a wrong value.
void expectLenParse(const WStr& text, int32_t unit, LenRole role, Len expected, const std::string& message) {
    Len value = 0;
    WStr error;
    if (!parseLenText(text, unit, role, value, &error)) throw std::runtime_error(message + ": " + toAsciiNarrow(error));
    if (value != expected) throw std::runtime_error(message);
}

void testExactLengthBoundaryConversions() {
    const WStr tiny = u"0." + WStr(150, u'0') + u"1";  // 10^-151
    // 3.2 in is 81.28 mm, so role 0 rounds up to 82 and role 1 rounds down to 81. 40 in is exactly
    // 1016 mm, so both roles agree on it.
    expectLenParse(u"3.2", kUnitInch, 0, 82, "3.2 inch occupied extent should ceil to 82 mm");
    expectLenParse(u"3.2", kUnitInch, 1, 81, "3.2 inch available extent should floor to 81 mm");
    expectLenParse(u"40", kUnitInch, 0, 1016, "40 inch occupied extent should be exact");
    expectLenParse(u"40.0000", kUnitInch, 1, 1016, "40 inch available extent should be exact");
    // Padding zeros must not change the exact decimal value that is converted.
    expectLenParse(u"0003.2000", kUnitInch, 0, 82, "leading and trailing zeros should preserve exact conversion");
    // 0.125 in is 3.175 mm, which gives 4 when rounded up and 3 when rounded down. The leading-dot
    // form must parse as well.
    expectLenParse(u".125", kUnitInch, 0, 4, "decimal one-eighth inch occupied extent should ceil");
    expectLenParse(u"0.125", kUnitInch, 1, 3, "decimal one-eighth inch available extent should floor");
    // In millimetres the fraction alone decides: 1.01 rounds up to 2 and 1.99 rounds down to 1.
    expectLenParse(u"1.01", kUnitMm, 0, 2, "decimal millimetre occupied extent should ceil");
    expectLenParse(u"1.99", kUnitMm, 1, 1, "decimal millimetre available extent should floor");
    // A value this far above zero still rounds up to 1 and down to 0, so the conversion must not
    // lose it to limited precision.
    expectLenParse(tiny, kUnitInch, 0, 1, "arbitrarily small positive occupied inch should ceil exactly");
    expectLenParse(tiny, kUnitInch, 1, 0, "arbitrarily small positive available inch should floor exactly");
}

void testLengthBoundarySignedAndInvalidInput() {
    // -0.01 in is -0.254 mm. Roles 5 and 8 go to -1, and roles 6 and 7 go to 0. The
    // nearest-rounding role 4 gives 0 here, and gives -1 for -0.02 in, which is -0.508 mm.
    expectLenParse(u"-0.01", kUnitInch, 5, -1, "occupied minimum endpoint should floor outward");
    expectLenParse(u"-0.01", kUnitInch, 6, 0, "occupied maximum endpoint should ceil outward");
    expectLenParse(u"-0.01", kUnitInch, 7, 0, "available minimum endpoint should ceil inward");
    expectLenParse(u"-0.01", kUnitInch, 8, -1, "available maximum endpoint should floor inward");
    expectLenParse(u"-0.01", kUnitInch, 4, 0, "coordinate should use nearest millimetre");
    expectLenParse(u"-0.02", kUnitInch, 4, -1, "negative coordinate nearest rounding should be symmetric");

    // Empty text, a lone sign or point, a doubled sign, two points, exponent form and digit
    // grouping are all refused.
    for (const WStr text : {u"", u" ", u".", u"+", u"--1", u"1.2.3", u"1e3", u"1,000"}) {
        unitTestCheck(refused(text, kUnitInch, 0), "invalid decimal length should be rejected");
    }
    // Role 0 refuses a negative value, while role 4 accepts values down to -32768.
    unitTestCheck(refused(u"-1", kUnitInch, 0), "negative physical dimension should be rejected");
    // The accepted range is 32767 to -32768; one step beyond either end is refused.
    unitTestCheck(parsesTo(u"32767", kUnitMm, 0, 32767), "maximum Len should parse");
    unitTestCheck(refused(u"32768", kUnitMm, 1), "positive Len overflow should be rejected");
    unitTestCheck(parsesTo(u"-32768", kUnitMm, 4, -32768), "minimum signed Len coordinate should parse");
    unitTestCheck(refused(u"-32769", kUnitMm, 4), "negative Len overflow should be rejected");
    // Thirty nines must be refused without overflowing an integer during parsing.
    unitTestCheck(refused(WStr(30, u'9'), kUnitInch, 1), "very large decimal should be rejected without integer overflow");
}

void testStableInchLengthFormatting() {
    // Covers 32768 values under two roles. The first failure throws with the mm value, the text
    // and the error.
    roundTripInches(0, 32767, {0, 1}, [](int32_t mm, const WStr& text, const WStr& error) {
        throw std::runtime_error("stable inch formatter failed at mm=" + std::to_string(mm) +
                                 " text=" + toAsciiNarrow(text) + " error=" + toAsciiNarrow(error));
    });
    // 1001 mm is 39.409 in. "39.40" is 1000.76 mm, which rounds up to 1001, whereas "39.41" would
    // be 1001.014 mm and round up to 1002. 1000 mm is 39.370 in: "39.38" is 1000.252 mm and rounds
    // down to 1000, whereas "39.37" would be 999.998 mm and round down to 999.
    unitTestCheck(lenToText(1001, kUnitInch, 0) == u"39.40", "occupied stable output should stay inside the ceiling preimage");
    unitTestCheck(lenToText(1000, kUnitInch, 1) == u"39.38", "available stable output should stay inside the floor preimage");
}

void testStableSignedCoordinateAndEndpointFormatting() {
    // Covers the full range of 65536 values under the five signed roles, which is 327680 round
    // trips.
    roundTripInches(-32768, 32767, {4, 5, 6, 7, 8}, [](int32_t, const WStr&, const WStr&) {
        throw std::runtime_error("signed coordinate/endpoint inch text should round-trip");
    });
}

void testLengthUnitMetadataAndSetting() {
    int32_t unit = -1;
    // unit is reset to -1 before each parse, so a value left over from an earlier call cannot pass
    // the check.
    unitTestCheck(lengthUnitFromWord(u" inch ", unit) && unit == kUnitInch, "inch unit key should parse");
    unit = -1;
    unitTestCheck(lengthUnitFromWord(u"MILLIMETERS", unit) && unit == kUnitMm,
          "millimetre unit key should parse case-insensitively");
    unitTestCheck(!lengthUnitFromWord(u"cm", unit), "unsupported unit key should be rejected");
    unitTestCheck(WStr(kLengthQuantizationCanonical) == u"CanonicalMmV1",
          "new workbook millimetre contract should remain explicit");
    unitTestCheck(WStr(kLengthQuantizationLegacy) == u"ConservativeMmV1",
          "legacy conservative workbook contract should remain explicit");

    // The setting is written to JSON and then read into a fresh object, so the true value seen
    // afterwards must have come from the JSON.
    UiSettings ui = UiSettings::accountDefaults();
    unitTestCheck(!ui.qUseInches.value, "QX5 display/input length unit should default to millimetres");
    ui.qUseInches.value = true;
    nlohmann::json out;
    ui.writeJson(out);
    unitTestCheck(out.is_object() && out.contains("UI") && out["UI"].is_object() && out["UI"].contains("qUseInches") &&
              out["UI"]["qUseInches"].get<bool>(),
          "inch display preference should be persisted under UI.qUseInches");
    UiSettings reread;
    reread.readJson(out);
    unitTestCheck(reread.qUseInches.value, "inch display preference should reload from UI.qUseInches");
}

void testWorkbookLengthBoundary() {
    using Rows = std::vector<std::pair<WStr, WStr>>;
    struct Case {
        Rows rows;
        bool rejected;
        const char* message;
    };
    // The table expects both keys or neither. Inches are accepted only together with
    // ConservativeMmV1, and CanonicalMmV1 is accepted with mm.
    const Case cases[] = {
        {{}, false, "a manifest without a length declaration should read as millimetres"},
        {{{u"LengthQuantization", u"ConservativeMmV1"}}, true, "a quantization without a length unit should be refused"},
        {{{u"LengthUnit", u"inch"}}, true, "a length unit without a quantization should be refused"},
        {{{u"LengthUnit", u"inches_typo"}, {u"LengthQuantization", u"ConservativeMmV1"}}, true,
         "an unknown length unit word should be refused"},
        {{{u"LengthUnit", u"inch"}, {u"LengthQuantization", u"CanonicalMmV1"}}, true,
         "the canonical millimetre quantization should refuse inches"},
        {{{u"LengthUnit", u"inch"}, {u"LengthQuantization", u"DualIntegerLatticeV1"}}, true,
         "the retired dual integer lattice should be refused"},
        {{{u"LengthUnit", u"mm"}, {u"LengthQuantization", u"UnknownVersion"}}, true,
         "an unknown length quantization should be refused"},
        {{{u"LengthUnit", u"inch"}, {u"LengthQuantization", u"ConservativeMmV1"}}, false,
         "legacy conservative inches should be accepted"},
        {{{u"LengthUnit", u"mm"}, {u"LengthQuantization", u"CanonicalMmV1"}}, false,
         "canonical millimetres should be accepted"},
    };
    for (const Case& c : cases) unitTestCheck(isLengthMetaRejected(c.rows) == c.rejected, c.message);

    // Left in place when a check fails; the next run removes it first.
    const WStr path = u"workbook_length_boundary_test.xlsx";
    // Removed before the file is created, so a file left by an earlier failed run cannot
    // interfere.
    removeFile(path);
    if (!Exl::createNew(path, u"containers")) throw std::runtime_error("failed to create workbook length boundary test file");
    {
        Exl book(ExlRef(path, 0));
        // One header row, then a single data row with an id and six cells of "3.2".
        writeTestHeaderRow(book, {u"型号", u"内长", u"内宽", u"内高", u"角件长", u"角件宽", u"角件高"});
        book.setText(1, 0, u"InchCtr");
        for (int32_t col = 1; col <= 6; ++col) book.setNumberText(1, col, u"3.2");
        // Declares inches with the conservative quantization. Without this manifest the sheet
        // would read as millimetres, as the first table case expects.
        if (!writeFileManifest(book, {{u"LengthUnit", u"inch"}, {u"LengthQuantization", u"ConservativeMmV1"}}))
            throw std::runtime_error("failed to create workbook length boundary test file");
    }
    {
        // The import uses theCtrMaster only inside this scope, and it must yield exactly one row.
        CtrMastersGuard masters;
        unitTestCheck(theCtrMaster.import(ExlRef(path, 0)) && theCtrMaster.count == 1,
                      "the inch container sheet should import one container");
        const CtrRow& row = theCtrMaster.rows[0];
        // Under the declared inch unit, inside sizes round down to 81 and corner fittings round up
        // to 82.
        unitTestCheck(row.lz == 81 && row.lx == 81 && row.ly == 81,
                      "3.2 inch container inside sizes should read as 81 mm under the declared inch unit");
        unitTestCheck(row.dzNose == 82 && row.dxNose == 82 && row.dyNose == 82,
                      "3.2 inch corner fittings should read as 82 mm under the declared inch unit");
    }
    // The manifest is read again after the book and the masters scope have closed.
    unitTestCheck(readWorkbookMetaValue(path, u"LengthUnit") == u"inch",
                  "the workbook manifest should give the declared length unit back");
    unitTestCheck(readWorkbookMetaValue(path, u"LengthQuantization") == u"ConservativeMmV1",
                  "the workbook manifest should give the declared length quantization back");
    removeFile(path);
}

void testContainerLengthFieldClassifications() {
    // Left in place when a check fails; the next run removes it first.
    const WStr path = u"container_length_field_classifications_test.xlsx";
    removeFile(path);
    if (!Exl::createNew(path, u"containers"))
        throw std::runtime_error("failed to create container length classification test file");
    {
        Exl book(ExlRef(path, 0));
        book.setText(1, 0, u"TestCtr");
        // Twelve cells of 3.2 in fill every length column, so only the rounding role of each field
        // changes the result.
        for (int32_t col = 1; col <= 12; ++col) book.setNumberText(1, col, u"3.2");
        if (!book.save()) throw std::runtime_error("failed to create container length classification test file");
    }

    CtrRow row;
    {
        Exl book(ExlRef(path, 0));
        // Maps each column role to its sheet column. kCtrColRcvs points at column 20, which was
        // never written.
        const std::pair<int32_t, int32_t> columns[] = {
            {kCtrColId, 0},         {kCtrColLength, 1},     {kCtrColWidth, 2},      {kCtrColHeight, 3},
            {kCtrColNoseLength, 4}, {kCtrColNoseWidth, 5},  {kCtrColNoseHeight, 6}, {kCtrColDoorDepth, 7},
            {kCtrColDoorWidth, 8},  {kCtrColDoorHeight, 9}, {kCtrColMarginZ, 10},   {kCtrColMarginX, 11},
            {kCtrColMarginY, 12},   {kCtrColRcvs, 20}};
        for (const auto& [role, col] : columns) row.cols[role] = col;
        row.readRow(book, 1, false, kUnitInch);  // 3.2 in = 81.28 mm
    }
    unitTestCheck(row.lz == 81 && row.lx == 81 && row.ly == 81,
          "container internal dimensions should floor as available space");
    unitTestCheck(row.dzNose == 82 && row.dxNose == 82 && row.dyNose == 82,
          "corner obstruction dimensions should ceil as occupied space");
    // 81.28 mm gives 82 where a field is occupied space and 81 where it is an allowance.
    unitTestCheck(row.dzDoor == 82, "door restricted-zone depth should ceil as occupied space");
    unitTestCheck(row.lxb == 81 && row.lyb == 81, "door apertures should floor as maximum allowances");
    unitTestCheck(row.clearanceZ == 82 && row.clearanceX == 82 && row.clearanceY == 82,
          "required container clearances should ceil");
    removeFile(path);
}
