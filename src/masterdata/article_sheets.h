#pragma once
// The article sheet of an account's master data workbook, per edition
// family: where its columns are and how its rows become articles of the
// article master (masters/art_master.h). Every family but G7 turns a row's
// unit columns (masters/pallet_columns.h) into a unit entry through
// EMaster::internPalletRow; a row whose unit cannot be made is skipped
// without a message. The G7 family reads its cargo columns into a box type.
//
// The readers work on the open workbook's current sheet, from row 1 while
// the row's key cell has data (Exl::hasData). Unit-load and J7 readers
// append to the given vector, the H7 and G7 readers replace its content.
// They throw as said below; what they appended before a throw stays, so a
// caller that must lose nothing reads into a copy.
#include <array>
#include <cstdint>
#include <vector>

#include "core/wstr.h"
#include "masters/art_master.h"

class Exl;

// Process-wide article column slots (0-based, -1 when the header has none),
// and the header row they were computed from.
struct ArtColumnSlots {
    int32_t colArtNo = -1;        // "货号", "artno", "Art_No"
    int32_t colShortName = -1;    // "中文简称", "Name", "VAMO_Desc", "货名", "产品名称"
    int32_t colFullNameCn = -1;   // "中文全称", "VAMO_Desc"
    int32_t colFullNameEn = -1;   // "英文全称", "VAMO_Desc"
    int32_t colSplit = -1;        // "托拆分", "拆分层数", "层数", "拆托", "Split"
    int32_t colGrossWeight = -1;  // "毛重": one whole unit's gross weight, kg (account quav)
    int32_t colNetVolume = -1;    // "净体积": one whole unit's net volume, m³ (account quav)
    int32_t col50155 = -1;        // yes/no catalogue flag "50155" (account forp)
    int32_t col22737 = -1;        // yes/no catalogue flag "22737" (account forp)
    std::vector<WStr> lastHeaders;
};

extern ArtColumnSlots theArtColumns;

// Fills the slots from a header row, each the leftmost header containing one
// of its synonyms (exact case); a row equal to the last one changes nothing.
void findArtColumns(const std::vector<WStr>& headers);

// Unit-load family (a J7 account hands over to readJ7SkusSheet). Keyed by
// the article number cell: a number already in the vector is skipped (the
// first row wins). The number must read as a decimal integer, else
// std::invalid_argument naming the sheet row and the text. Names fall back
// to the short name (benk and lemo always use it); forp reads its two
// catalogue flags, quav its piece weight and volume.
void readUnitLoadArtSheet(Exl& book, std::vector<Art>& rows);
// J7 "Skus" sheet, keyed by the short name. Articles are numbered by their
// sheet row (skipped rows use up their number), number text eight digits.
// Without a short-name column: std::runtime_error "Skus sheet is missing
// required column: 中文简称", for an account of any edition. Reads nothing
// for an account outside J7. Unit column slots the header row leaves unset
// are filled as readH7UnitColumns does (a "长mm" header is the length).
void readJ7SkusSheet(Exl& book, std::vector<Art>& rows);
// H7: column 0 names the article; keys 1, 2, ... in the order appended.
void readH7ArtSheet(Exl& book, std::vector<Art>& rows);
// G7 cargo sheet: one box-type article per row (ja r - 1, key r); articles
// of equal keys share a box type, whose heavy-first flag any of their rows
// may set. A length cell that is no length throws the length reader's
// std::runtime_error; a size below 1 throws a std::runtime_error naming
// the sheet row and the article in the UI language, that row's article
// already appended. In cache mode every box type's recipes are then read
// from their files or cooked and written, and the pair recipes of every
// pair made sure.
void readG7CargoSheet(Exl& book, std::vector<Art>& rows);

// The unit column slots of an H7 cargo sheet: those of the unit-load sheets
// (readSplitPalletColumns), and where these find no length, width, height
// or weight column, the leftmost header holding "长", "宽", "高" or
// "质量"/"重" (the H7 sheets head them "长/mm" and so on).
void readH7UnitColumns(const std::vector<WStr>& headers);

// 0 (mm) or 1 (inch) as the workbook's manifest declares; mm without one.
// Throws what readLengthMeta throws for a bad declaration.
int32_t workbookLengthUnit(Exl& book);

// g7LengthHeaders, g7WidthHeaders and g7HeightHeaders, in that order.
std::array<std::vector<WStr>, 3> dimensionSynonymLists();

// The G7 cargo columns of row 0. A column not found is kExlUnset, except
// the name column, which is -1.
struct G7CargoColumns {
    int32_t name = -1;
    std::array<int32_t, 5> cols{};  // length, width, height, weight, upright
};
G7CargoColumns findG7CargoColumns(const Exl& book);

// "重货铺底", "Heavy First", "heavy first".
const std::vector<WStr>& heavyFirstSynonyms();
WStr heavyFirstHeader(bool chinese);  // "重货铺底" or "Heavy First"
// The default article headers in the account's language with "/in" (unit 1)
// or "/mm" after the length, width and height headers.
std::vector<WStr> articleHeadersWithUnit(int32_t unit);
