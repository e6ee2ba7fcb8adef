#pragma once
// One container type of the account as the container sheet describes it: ID
// and names, inner sizes, corner fittings at the nose, the door frame, the
// margins to keep free, the weight limit and the receivers it serves. Rows
// are read from and written to a sheet of a workbook; the solver never plans
// against a row but against the container specification (CtrSpec) the row
// folds into.
//
// Frame: lz runs along the length from the nose to the door, lx across the
// width, ly upward. Lengths are Len (whole millimetres); weights are grams.
//
// Column roles of the sheet, in the order of `cols`. A header serves a role
// when it contains one of the role's texts (case-sensitive substring); the
// leftmost such header wins, and several roles may share one column:
//   0 ID           "型号" "代码" "ID" "Container"
//   1 short name   "中文名称" "ShortName"
//   2 full name    "英文名称" "FullName"
//   3 length  lz   "内长" "Length" "length" "L" "限长"
//   4 width   lx   "内宽" "Width" "width" "W" "限宽"
//   5 height  ly   "内高" "Height" "height" "H" "限高"
//   6 volume       "容积" "Vol"                       (cubic metres)
//   7 dzNose       "角件长" "Corner fitting length"
//   8 dxNose       "角件宽" "Corner fitting width"
//   9 dyNose       "角件高" "Corner fitting height"
//  10 dzDoor       "封门区长" "门框前后长" "Door frame depth"
//  11 lxb          "封门限宽" "门框限宽" "DoorWidth"
//  12 lyb          "封门限高" "门框限高" "DoorHeight" "BackDoor" "Door height"
//  13 clearanceZ   "长向裕度" "Length margin"
//  14 clearanceX   "宽向裕度" "Width margin"
//  15 clearanceY   "高向裕度" "Height margin"
//  16 wv           "限重" "Capacity" "capacity" "MaxCargoWeight"   (kilograms)
//  17 qSwitch      "开关"
//  18 rcvs         "Rcv" "RCV"
// "L", "W" and "H" match any header holding that capital letter, so the
// length, width and height columns must stand left of every other header
// holding it.
#include <array>
#include <cstdint>
#include <vector>

#include "core/length.h"
#include "core/wstr.h"

class Exl;

enum CtrCol : int32_t {
    kCtrColId = 0,
    kCtrColShortName,
    kCtrColFullName,
    kCtrColLength,
    kCtrColWidth,
    kCtrColHeight,
    kCtrColVolume,
    kCtrColNoseLength,
    kCtrColNoseWidth,
    kCtrColNoseHeight,
    kCtrColDoorDepth,
    kCtrColDoorWidth,
    kCtrColDoorHeight,
    kCtrColMarginZ,
    kCtrColMarginX,
    kCtrColMarginY,
    kCtrColCapacity,
    kCtrColSwitch,
    kCtrColRcvs,
    kCtrColCount
};

// The candidate header texts of a role, in the order they are tried.
const std::vector<WStr>& ctrColCandidates(int32_t role);

// A weight or load that is not limited, in grams.
inline constexpr int32_t kCtrNoWeightLimit = 30000000;
// Door apertures when the sheet gives none.
inline constexpr Len kCtrOpenDoor = 10000;
// Receivers read from one row at most.
inline constexpr int32_t kCtrMaxRcvs = 100;
// Columns that writing a sheet clears right of the data (0..50).
inline constexpr int32_t kCtrClearLastCol = 50;

struct CtrRow {
    int32_t jRow = -1;      // position in theCtrMaster
    int32_t jCtrSpec = -1;  // its specification, set by the specification rebuild
    WStr id;                // e.g. "40H"
    WStr shortName;
    WStr fullName;
    std::vector<WStr> rcvs;  // receiver codes this container serves
    Len lz = 0;              // inner length
    Len lx = 0;              // inner width
    Len ly = 0;              // inner height
    int64_t vol = 0;         // mm³
    Len dzNose = 0;          // corner fitting length (along z)
    Len dxNose = 0;          // corner fitting width (along x)
    Len dyNose = 0;          // corner fitting height, hanging from the roof
    Len dzDoor = 0;          // door frame depth at the door end
    Len lxb = kCtrOpenDoor;  // clear width of the door opening
    Len lyb = kCtrOpenDoor;  // clear height of the door opening
    Len clearanceZ = 0;      // margins to keep free
    Len clearanceX = 0;
    Len clearanceY = 0;
    int32_t wv = kCtrNoWeightLimit;  // weight limit, grams
    uint8_t qSwitch = 0;             // the "开关" column, read and written back only
    uint8_t qRuntimeOnly = 0;        // added at run time from a saved shipment; never written
    uint8_t qDeleted = 0;            // marked deleted; never written, skipped by lookups
    std::vector<WStr> headers;       // header texts of the sheet the row came from
    std::array<int32_t, kCtrColCount> cols{-1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
                                           -1, -1, -1, -1, -1, -1, -1, -1, -1};
    // The sheet row the row was read from; -1 for a row not read from a
    // sheet. Writing the sheet moves the row's receiver cells along with it.
    int32_t sheetRow = -1;

    bool isActive() const { return qRuntimeOnly == 0 && qDeleted == 0; }

    // Keeps the header texts and maps every role to its column (-1 none).
    void readCells(const std::vector<WStr>& headerTexts);
    // With readHeader, row r is the header (readCells on its 100 texts) and
    // the data are read from row r + 1. Reads every field of the data row in
    // the length unit (0 mm, 1 inch); receivers only for the accounts that
    // keep them (quav, benk). jRow is left alone. A refused length cell
    // throws std::runtime_error "Invalid workbook length at row R, column C.",
    // a length without a column "Unreadable workbook sheet at row R.".
    void readRow(const Exl& book, int32_t r, bool readHeader, int32_t unit);
    // With writeHeader, the header texts go across row r and the data to row
    // r + 1. Lengths keep their cell text when the ID cell already holds this
    // row's ID and the text reads as the same length. Receivers are written
    // only by writeRcvCells.
    void writeCells(Exl& book, int32_t r, bool writeHeader, int32_t unit) const;
    // Writes the texts from the receiver column of row r on and clears the
    // cells after them up to `clearUpTo` texts in all. No receiver column:
    // nothing.
    void writeRcvCells(Exl& book, int32_t r, const std::vector<WStr>& texts, size_t clearUpTo) const;

    // The geometry test with the row's own margins, corner fittings and door
    // depth and the three sizes given; the first rule that applies:
    //   1 a size is 0 or less;
    //   2 a margin is at least its size;
    //   3 the corner fittings and the door frame leave no length, the two
    //     corner fittings no width, or a corner fitting no height;
    //   0 otherwise.
    int32_t geometryIssue(Len lzIn, Len lxIn, Len lyIn) const;
    bool qValidGeometry(Len lzIn, Len lxIn, Len lyIn) const { return geometryIssue(lzIn, lxIn, lyIn) == 0; }
};

// The receiver cells of sheet row r: texts from the column on up to the end
// of the data (empty, -1, FALSE, empty text, END), at most kCtrMaxRcvs.
std::vector<WStr> readCtrRcvCells(const Exl& book, int32_t r, int32_t col);

// The geometry differences of two rows, "name:saved->current" items joined by
// "; " in the order lz, lx, ly, wv, vol (in thousands of mm³), dzNose, dxNose,
// dyNose, dzDoor, lxb, lyb, clearanceZ, clearanceX, clearanceY. Values are
// plain decimals and a zero is empty ("dzNose:->30"). Empty when equal.
WStr ctrRowDiffText(const CtrRow& saved, const CtrRow& current);
