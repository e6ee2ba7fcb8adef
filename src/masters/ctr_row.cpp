/*
 * Maps the header row of a container sheet to column roles, then reads and writes one container
 * row through those columns. readCells, called directly or by readRow with readHeader, must run
 * before any other member, because every read and write goes through `cols`. Lengths pass through
 * the workbook's length reading and writing under a role and unit. Volume and capacity are
 * converted between the sheet's cubic metres and kilograms and the row's mm³ and grams. Receivers
 * occupy their own run of cells from the receiver column on. geometryIssue checks the row's
 * margins and fittings against given sizes, and ctrRowDiffText reports changed geometry fields as
 * text.
 */
#include "masters/ctr_row.h"

#include <algorithm>
#include <cmath>

#include "config/account_profile.h"
#include "core/text.h"
#include "workbook/exl.h"

namespace {

// Factor between the sheet's cubic metres and the row's cubic millimetres, since 1 m³ is 1000³
// mm³.
constexpr double kCubicMmPerCubicM = 1e9;


// One list of header texts per CtrCol role, in enum order; readCells hands each list to
// findColContaining.
const std::array<std::vector<WStr>, kCtrColCount> kCandidates = {{
    {u"型号", u"代码", u"ID", u"Container"},
    {u"中文名称", u"ShortName"},
    {u"英文名称", u"FullName"},
    {u"内长", u"Length", u"length", u"L", u"限长"},
    {u"内宽", u"Width", u"width", u"W", u"限宽"},
    {u"内高", u"Height", u"height", u"H", u"限高"},
    {u"容积", u"Vol"},
    {u"角件长", u"Corner fitting length"},
    {u"角件宽", u"Corner fitting width"},
    {u"角件高", u"Corner fitting height"},
    {u"封门区长", u"门框前后长", u"Door frame depth"},
    {u"封门限宽", u"门框限宽", u"DoorWidth"},
    {u"封门限高", u"门框限高", u"DoorHeight", u"BackDoor", u"Door height"},
    {u"长向裕度", u"Length margin"},
    {u"宽向裕度", u"Width margin"},
    {u"高向裕度", u"Height margin"},
    {u"限重", u"Capacity", u"capacity", u"MaxCargoWeight"},
    {u"开关"},
    {u"Rcv", u"RCV"},
}};

// Receivers are kept on the sheet only for these customer accounts.
bool accountKeepsRcvs() { return theAccountProfile.isQuav || theAccountProfile.isBenk; }

// A column of -1 means the role matched no header.
bool isPresent(int32_t col) { return col >= 0; }

// An optional length: the default when the column is absent, `empty` for an
// empty cell (the unset column marker counts as one), else the cell read
// under the role.
Len readOptionalLen(const Exl& book, int32_t r, int32_t col, int32_t unit, LenRole role, Len current, Len empty) {
    // An absent column leaves the field as it was, so on a fresh row a sheet without a door-width
    // column keeps lxb at kCtrOpenDoor.
    if (!isPresent(col)) return current;
    if (col == kExlUnset || book.isEmpty(r, col)) return empty;
    return book.readLen(r, col, unit, role);
}

// Rounds to the nearest whole number before narrowing: 2.5 kg times 1000 gives 2500 g.
int64_t roundedTimes(double x, double factor) { return static_cast<int64_t>(std::llround(x * factor)); }

// Equal values add nothing and "; " goes before every item but the first, so the text stays empty
// until some field differs.
void appendDiff(WStr& text, const char16_t* name, int64_t saved, int64_t current) {
    if (saved == current) return;
    if (!text.empty()) text += u"; ";
    text += name;
    text += u":";
    text += intText64(saved, false, 0);
    text += u"->";
    text += intText64(current, false, 0);
}

}  // namespace

// role must lie in 0..kCtrColCount-1; the array is indexed without a check.
const std::vector<WStr>& ctrColCandidates(int32_t role) { return kCandidates[static_cast<size_t>(role)]; }

void CtrRow::readCells(const std::vector<WStr>& headerTexts) {
    headers = headerTexts;
    // Each role is looked up on its own, so two roles can resolve to the same column.
    for (int32_t role = 0; role < kCtrColCount; ++role) cols[role] = findColContaining(headers, kCandidates[role]);
}

std::vector<WStr> readCtrRcvCells(const Exl& book, int32_t r, int32_t col) {
    std::vector<WStr> texts;
    // The upper bound keeps col + k, with k below kCtrMaxRcvs, within int32_t.
    if (col < 0 || col >= 2147483548) return texts;
    // Reading stops at the first cell hasData rejects, so a gap ends the list even when later
    // cells hold receivers.
    for (int32_t k = 0; k < kCtrMaxRcvs && book.hasData(r, col + k); ++k) texts.push_back(book.getText(r, col + k));
    return texts;
}

void CtrRow::readRow(const Exl& book, int32_t r, bool readHeader, int32_t unit) {
    if (readHeader) {
        readCells(book.getTexts(r, 0));
        // The data row is taken as the row directly under the header.
        ++r;
    }
    // Without an ID column id is empty, and a name whose column is also absent falls back to that
    // empty id.
    id = cols[kCtrColId] >= 0 ? book.getText(r, cols[kCtrColId]) : WStr();
    shortName = isPresent(cols[kCtrColShortName]) ? book.getText(r, cols[kCtrColShortName]) : id;
    fullName = isPresent(cols[kCtrColFullName]) ? book.getText(r, cols[kCtrColFullName]) : id;

    // Unlike the optional lengths below, these three go to readLen even when their column is
    // absent.
    lz = book.readLen(r, cols[kCtrColLength], unit, kRoleAvailableExtent);
    lx = book.readLen(r, cols[kCtrColWidth], unit, kRoleAvailableExtent);
    ly = book.readLen(r, cols[kCtrColHeight], unit, kRoleAvailableExtent);
    // The volume column holds cubic metres; the row keeps cubic millimetres,
    // as it does when the column is absent, so that a load's volume over it
    // is a fill ratio.
    if (isPresent(cols[kCtrColVolume]))
        vol = roundedTimes(book.getNumber(r, cols[kCtrColVolume]), kCubicMmPerCubicM);
    else
        vol = static_cast<int64_t>(ly) * lx * lz;

    // An empty cell gives 0 for the fittings, the door depth and the margins, but kCtrOpenDoor for
    // the two door apertures, the same value a fresh row holds.
    dzNose = readOptionalLen(book, r, cols[kCtrColNoseLength], unit, kRoleOccupiedExtent, dzNose, 0);
    dxNose = readOptionalLen(book, r, cols[kCtrColNoseWidth], unit, kRoleOccupiedExtent, dxNose, 0);
    dyNose = readOptionalLen(book, r, cols[kCtrColNoseHeight], unit, kRoleOccupiedExtent, dyNose, 0);
    dzDoor = readOptionalLen(book, r, cols[kCtrColDoorDepth], unit, kRoleOccupiedExtent, dzDoor, 0);
    lxb = readOptionalLen(book, r, cols[kCtrColDoorWidth], unit, kRoleMaxAllowance, lxb, kCtrOpenDoor);
    lyb = readOptionalLen(book, r, cols[kCtrColDoorHeight], unit, kRoleMaxAllowance, lyb, kCtrOpenDoor);
    clearanceZ = readOptionalLen(book, r, cols[kCtrColMarginZ], unit, kRoleRequiredClearance, clearanceZ, 0);
    clearanceX = readOptionalLen(book, r, cols[kCtrColMarginX], unit, kRoleRequiredClearance, clearanceX, 0);
    clearanceY = readOptionalLen(book, r, cols[kCtrColMarginY], unit, kRoleRequiredClearance, clearanceY, 0);

    // Kilograms to grams, so 26.5 becomes 26500; without the column wv keeps its value, which is
    // kCtrNoWeightLimit on a fresh row.
    if (isPresent(cols[kCtrColCapacity]))
        wv = static_cast<int32_t>(roundedTimes(book.getNumber(r, cols[kCtrColCapacity]), 1000.0));
    if (isPresent(cols[kCtrColSwitch])) qSwitch = book.getBool(r, cols[kCtrColSwitch]) ? 1 : 0;
    // For other accounts rcvs is left untouched.
    if (accountKeepsRcvs()) rcvs = readCtrRcvCells(book, r, cols[kCtrColRcvs]);
}

void CtrRow::writeCells(Exl& book, int32_t r, bool writeHeader, int32_t unit) const {
    if (writeHeader) {
        book.setRowTexts(r, headers);
        ++r;
    }
    const int32_t idCol = cols[kCtrColId];
    // The comparison must come before the ID is written, since setText would make it always true;
    // the lengths of a row left by another container are therefore rewritten from values.
    const bool keepText = idCol >= 0 && book.getText(r, idCol) == id;
    if (idCol >= 0) book.setText(r, idCol, id);
    if (cols[kCtrColShortName] > 0) book.setText(r, cols[kCtrColShortName], shortName);
    if (cols[kCtrColFullName] > 0) book.setText(r, cols[kCtrColFullName], fullName);

    // The three main lengths go to writeLen even without a column, as in readRow; the optional
    // ones pass through the lambda, which skips absent columns.
    book.writeLen(r, cols[kCtrColLength], lz, unit, kRoleAvailableExtent, keepText);
    book.writeLen(r, cols[kCtrColWidth], lx, unit, kRoleAvailableExtent, keepText);
    book.writeLen(r, cols[kCtrColHeight], ly, unit, kRoleAvailableExtent, keepText);
    // mm³ back to cubic metres: 67700000000 is written as 67.7.
    if (isPresent(cols[kCtrColVolume])) book.setNumber(r, cols[kCtrColVolume], static_cast<double>(vol) / kCubicMmPerCubicM);

    const auto writeLen = [&](int32_t col, Len value, LenRole role) {
        if (isPresent(col)) book.writeLen(r, col, value, unit, role, keepText);
    };
    writeLen(cols[kCtrColNoseLength], dzNose, kRoleOccupiedExtent);
    writeLen(cols[kCtrColNoseWidth], dxNose, kRoleOccupiedExtent);
    writeLen(cols[kCtrColNoseHeight], dyNose, kRoleOccupiedExtent);
    writeLen(cols[kCtrColDoorDepth], dzDoor, kRoleOccupiedExtent);
    writeLen(cols[kCtrColDoorWidth], lxb, kRoleMaxAllowance);
    writeLen(cols[kCtrColDoorHeight], lyb, kRoleMaxAllowance);
    writeLen(cols[kCtrColMarginZ], clearanceZ, kRoleRequiredClearance);
    writeLen(cols[kCtrColMarginX], clearanceX, kRoleRequiredClearance);
    writeLen(cols[kCtrColMarginY], clearanceY, kRoleRequiredClearance);

    // Grams back to kilograms: 26500 is written as 26.5.
    if (isPresent(cols[kCtrColCapacity]))
        book.setNumber(r, cols[kCtrColCapacity], static_cast<double>(wv) / 1000.0);
    // Written as a yes/no cell, which readRow reads back with getBool.
    if (isPresent(cols[kCtrColSwitch])) book.setYesNo(r, cols[kCtrColSwitch], qSwitch != 0);
}

void CtrRow::writeRcvCells(Exl& book, int32_t r, const std::vector<WStr>& texts, size_t clearUpTo) const {
    const int32_t col = cols[kCtrColRcvs];
    if (col < 0 || col >= 2147483548) return;
    // Texts beyond kCtrMaxRcvs are dropped, the same limit readCtrRcvCells applies.
    const size_t n = std::min(texts.size(), static_cast<size_t>(kCtrMaxRcvs));
    for (size_t k = 0; k < n; ++k) book.setText(r, col + static_cast<int32_t>(k), texts[k]);
    // Clears cells left over from a longer earlier list: with 3 texts and clearUpTo 5, cells col +
    // 3 and col + 4 are cleared, and a clearUpTo at or below the text count clears nothing.
    for (size_t k = n; k < clearUpTo && k < static_cast<size_t>(kCtrMaxRcvs); ++k)
        book.clearCell(r, col + static_cast<int32_t>(k));
}

int32_t CtrRow::geometryIssue(Len lzIn, Len lxIn, Len lyIn) const {
    if (lzIn <= 0 || lxIn <= 0 || lyIn <= 0) return 1;
    if (clearanceZ >= lzIn || clearanceX >= lxIn || clearanceY >= lyIn) return 2;
    // The nose fittings and the door frame sit at opposite ends, so their depths add up against
    // the length left after the margin. A fitting stands at each side wall, so the width must
    // exceed twice dxNose. For example, lzIn 12000, clearanceZ 100, dzNose 200 and dzDoor 300
    // leave 11900 against 500, which passes.
    if (dzNose + dzDoor >= lzIn - clearanceZ || 2 * dxNose >= lxIn - clearanceX) return 3;
    if (dyNose >= lyIn - clearanceY) return 3;
    return 0;
}

// Names, receivers and qSwitch are not compared, and vol is compared after integer division by
// 1000, so 5000 and 5999 mm³ count as equal.
WStr ctrRowDiffText(const CtrRow& saved, const CtrRow& current) {
    WStr text;
    appendDiff(text, u"lz", saved.lz, current.lz);
    appendDiff(text, u"lx", saved.lx, current.lx);
    appendDiff(text, u"ly", saved.ly, current.ly);
    appendDiff(text, u"wv", saved.wv, current.wv);
    appendDiff(text, u"vol", saved.vol / 1000, current.vol / 1000);
    appendDiff(text, u"dzNose", saved.dzNose, current.dzNose);
    appendDiff(text, u"dxNose", saved.dxNose, current.dxNose);
    appendDiff(text, u"dyNose", saved.dyNose, current.dyNose);
    appendDiff(text, u"dzDoor", saved.dzDoor, current.dzDoor);
    appendDiff(text, u"lxb", saved.lxb, current.lxb);
    appendDiff(text, u"lyb", saved.lyb, current.lyb);
    appendDiff(text, u"clearanceZ", saved.clearanceZ, current.clearanceZ);
    appendDiff(text, u"clearanceX", saved.clearanceX, current.clearanceX);
    appendDiff(text, u"clearanceY", saved.clearanceY, current.clearanceY);
    return text;
}
