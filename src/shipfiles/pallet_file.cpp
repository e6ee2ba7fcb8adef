/*
 * Writes a pallet load plan into a workbook and reads it back. writeJ7PalletSheet prints one sheet
 * per pallet layer sequence, with its SKU quantities and a 3-D picture drawn by
 * PltLayerSeq::drawViewEmf. writeJ7DataSheet stores the whole plan as head rows followed by "seq",
 * "layer", "mancp" and "s8" record rows, each naming its pallet and layer. readJ7PltLoadPlan
 * rebuilds the plan from those rows in any order through PltLoadPlan::ensureLayer, resolving saved
 * SKUs with resolveSavedSku and box types from their dimension cells. SKUs, box types and arts
 * live in the global masters theSkuMaster, theTMaster and theArtMaster.
 */
#include "shipfiles/pallet_file.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <stdexcept>

#include "config/account_profile.h"
#include "config/settings.h"
#include "core/text.h"
#include "drawing/cargo_colours.h"
#include "drawing/emf3d_page.h"
#include "drawing/viz3d_commands.h"
#include "drawing/viz3d_drawables.h"
#include "drawing/viz3d_scene.h"
#include "masters/art_master.h"
#include "shipfiles/file_data_tags.h"
#include "shipfiles/plan_files.h"
#include "shipfiles/sku_master.h"
#include "shipment/shipment.h"
#include "solver/recipes/box_type.h"
#include "solver/skeleton/ba.h"
#include "workbook/exl.h"

// The names row of the data sheet: entry k is the heading of J7Col value k, so the list and the
// enum change together (31 entries, columns A to AE).
const std::array<std::u16string_view, 31> kJ7DataColumns = {
    u"Record", u"iPltLoad", u"iLayer", u"iS8", u"jSku", u"id9cn", u"id5cn", u"n",
    u"jT", u"l", u"w", u"h", u"wt", u"qu", u"orient", u"nx",
    u"nz", u"ny", u"x0", u"z0", u"y0", u"x1", u"z1", u"y1",
    u"pltLx", u"pltLz", u"pltHMin", u"pltHMax", u"pltWv", u"qAllowOverhangX", u"qAllowOverhangZ"};

namespace {

// Data-sheet columns (0-based): A..AE.
enum J7Col : int32_t {
    kColRecord = 0,
    kColPallet = 1,
    kColLayer = 2,
    kColS8 = 3,
    kColSku = 4,
    kColFullName = 5,
    kColShortName = 6,
    kColCount = 7,
    kColJt = 8,
    kColL = 9,
    kColW = 10,
    kColH = 11,
    kColWt = 12,
    kColQu = 13,
    kColOrient = 14,
    kColNx = 15,
    kColNz = 16,
    kColNy = 17,
    kColX0 = 18,  // then z0, y0, x1, z1, y1
    kColPltLx = 24,
    kColPltLz = 25,
    kColPltHMin = 26,
    kColPltHMax = 27,
    kColPltWv = 28,
    kColOverhangX = 29,
    kColOverhangZ = 30,
};

// Head rows and the first record row (0-based).
constexpr int32_t kHeadRow = 0;
// Row 0 holds the tag, the data version, the name (left empty when there is none) and the number
// of layer sequences; row 1 holds "plan" and the plan's pallet spec in columns 24 to 30; row 2
// holds the column names.
constexpr int32_t kPlanRow = 1;
constexpr int32_t kNamesRow = 2;
constexpr int32_t kFirstRecordRow = 3;

// "None" of a SKU or box type: -1 in memory, all bits set in the file.
void setIndex(Exl& book, int32_t row, int32_t col, int32_t index) {
    // E.g. -1 is written as 4294967295, which getIndex maps back to -1.
    book.setUInt(row, col, static_cast<uint32_t>(index));
}

// An unsigned index cell read back: 4294967295 is -1, and so is anything
// that fits no 32-bit unsigned value.
int32_t getIndex(const Exl& book, int32_t row, int32_t col) {
    const int64_t v = book.getInt64(row, col);
    if (v < 0 || v > int64_t{std::numeric_limits<uint32_t>::max()}) return -1;
    return static_cast<int32_t>(static_cast<uint32_t>(v));
}

bool chineseUi() { return theAccountProfile.chineseUi; }

int64_t boxTypeWeight(int32_t jt) {
    // A box type out of range, the -1 of "none" included, weighs 0, so its printed weight is 0.
    if (jt < 0 || static_cast<size_t>(jt) >= theTMaster.size()) return 0;
    return theTMaster.at(static_cast<uint32_t>(jt)).weight;
}

// The pallet and layer index of a record row, refused when either is negative
// or not below the number of record rows.
size_t recordIndex(const Exl& book, int32_t row, int32_t col, int32_t recordRows) {
    // Rounded half away from zero, so that a negative index stays negative.
    const double x = book.getNumber(row, col);
    // With 10 record rows, 9.4 is accepted as 9, 9.5 and -0.5 are refused, and -0.4 rounds to 0;
    // NaN and infinities are refused. The bound keeps a damaged index from growing the plan beyond
    // what its rows could fill.
    if (!std::isfinite(x) || x <= -0.5 || x >= recordRows - 0.5) throw std::runtime_error(kJ7InvalidLayerSeqText);
    const int64_t v = static_cast<int64_t>(std::llround(x));
    return static_cast<size_t>(v);
}

}  // namespace

// ---- Names and paths -------------------------------------------------------

WStr palletSheetName(int32_t index) {
    // Numbered from 1: index 0 gives "Pallet Load 1" or "打托图1".
    return (chineseUi() ? WStr(u"打托图") : WStr(u"Pallet Load ")) + intText64(int64_t{index} + 1, false, 1);
}

WStr palletViewEmfPath(const Shipment& shipment, int32_t index) {
    // The tmp folder is preferred and the output folder is the fallback; a separator is added only
    // to a non-empty folder that lacks one, so "out" gives "out/<stem>_plt_1.emf" and an empty
    // folder gives a bare file name.
    WStr folder = theAccountProfile.tmpDir.empty() ? theAccountProfile.outputDir : theAccountProfile.tmpDir;
    if (!folder.empty() && folder.back() != u'/' && folder.back() != u'\\') folder += u'/';
    return folder + safeFileStem(shipment.title()) + u"_plt_" + intText64(int64_t{index} + 1, false, 1) + u".emf";
}

// ---- Cell groups -----------------------------------------------------------

void writePltSpecCells(Exl& book, int32_t row, const PltSpec& spec) {
    // The same seven cells (columns 24 to 30) hold the plan's spec in row 1 and each sequence's
    // spec in its "seq" row; readPltSpecCells reads them from the same places, the overhang flags
    // as 0 or 1.
    book.setShort(row, kColPltLx, spec.x);
    book.setShort(row, kColPltLz, spec.z);
    book.setShort(row, kColPltHMin, spec.hMin);
    book.setShort(row, kColPltHMax, spec.hMax);
    book.setInt(row, kColPltWv, spec.weightCap);
    book.setYesNo(row, kColOverhangX, spec.overhangX != 0);
    book.setYesNo(row, kColOverhangZ, spec.overhangZ != 0);
}

PltSpec readPltSpecCells(const Exl& book, int32_t row) {
    PltSpec spec;
    spec.x = static_cast<int16_t>(book.getShort(row, kColPltLx));
    spec.z = static_cast<int16_t>(book.getShort(row, kColPltLz));
    spec.hMin = static_cast<int16_t>(book.getShort(row, kColPltHMin));
    spec.hMax = static_cast<int16_t>(book.getShort(row, kColPltHMax));
    spec.weightCap = book.getInt(row, kColPltWv);
    spec.overhangX = book.getBool(row, kColOverhangX) ? 1 : 0;
    spec.overhangZ = book.getBool(row, kColOverhangZ) ? 1 : 0;
    return spec;
}

void writeTKeyCells(Exl& book, int32_t row, int32_t jt) {
    // An out-of-range box type writes no cells, and the reader then takes a "mancp" row's empty L
    // cell as no box type (-1).
    if (jt < 0 || static_cast<size_t>(jt) >= theTMaster.size()) return;
    const TKey key = tKeyOfT(theTMaster.at(static_cast<uint32_t>(jt)));
    book.setShort(row, kColL, key.l);
    book.setShort(row, kColW, key.w);
    book.setShort(row, kColH, key.h);
    book.setInt(row, kColWt, key.weight);
    book.setYesNo(row, kColQu, key.uprightOnly != 0);
}

int32_t readTKeyCells(const Exl& book, int32_t row) {
    // The box type comes back from its dimensions, weight and upright flag through internTKey, not
    // from the saved jT number, so it follows the reading program's box-type master.
    const TKey key = tKeyOf(static_cast<int16_t>(book.getShort(row, kColL)),
                            static_cast<int16_t>(book.getShort(row, kColW)),
                            static_cast<int16_t>(book.getShort(row, kColH)), book.getInt(row, kColWt),
                            book.getBool(row, kColQu));
    return static_cast<int32_t>(internTKey(key));
}

// ---- Writers ---------------------------------------------------------------

void writeJ7PalletSheet(Exl& book, const Shipment& shipment, int32_t index) {
    const std::vector<PltLayerSeq>& seqs = shipment.pltPlan.layerSeqs;
    // An index outside the plan writes nothing and selects no sheet.
    if (index < 0 || static_cast<size_t>(index) >= seqs.size()) return;
    const PltLayerSeq& seq = seqs[static_cast<size_t>(index)];
    const bool zh = chineseUi();
    const WStr sheetName = palletSheetName(index);
    book.selectSheet(sheetName);
    // The sheet of this name is emptied first, so writing a pallet again replaces its earlier
    // contents.
    book.clearSheet();

    // Column 6, the widest, takes the picture inserted at (1, 6).
    const double widths[] = {6, 24, 10, 9, 9, 2, 50};
    for (int32_t c = 0; c < 7; ++c) book.setColumnWidth(c, widths[c]);

    book.setText(0, 0, sheetName + u" " + shipment.name());
    book.setText(1, 0, zh ? u"托盘" : u"Pallet");
    book.setText(1, 1,
                 intText(seq.spec.x, false, 1) + u"x" + intText(seq.spec.z, false, 1) + u"x" +
                     intText(seq.spec.hMax, false, 1) + u"mm");
    book.setText(1, 3, zh ? u"数量" : u"Qty");
    book.setInt(1, 4, seq.count());
    book.setTextsFrom(3, 0,
                      zh ? std::vector<WStr>{u"序号", u"产品名称", u"简称", u"数量", u"重量g"}
                         : std::vector<WStr>{u"No.", u"SKU", u"Short", u"Qty", u"Weight g"});

    const JnMap qty = seq.qtyBySku();
    std::vector<int32_t> ids;
    for (const auto& [jSku, n] : qty)
        if (jSku < static_cast<uint32_t>(theSkuMaster.size)) ids.push_back(static_cast<int32_t>(jSku));
    std::sort(ids.begin(), ids.end(), lessSkuByShortName);
    // Headings sit in row 3 and SKU lines from row 4, numbered from 1 in short-name order; SKU
    // indices beyond the master are left out.
    int32_t row = 4;
    int32_t number = 1;
    for (int32_t jSku : ids) {
        const Sku& sku = theSkuMaster.at(jSku);
        const int32_t n = qty.at(static_cast<uint32_t>(jSku));
        book.setInt(row, 0, number++);
        book.setText(row, 1, sku.id9cn);
        book.setText(row, 2, sku.id5cn);
        book.setInt(row, 3, n);
        // The count times the box type's weight, multiplied in 64 bits so that e.g. 2000 x 2000000
        // does not overflow an int32.
        book.setNumber(row, 4, static_cast<double>(int64_t{n} * boxTypeWeight(sku.jT)));
        ++row;
    }

    const WStr emfPath = palletViewEmfPath(shipment, index);
    // The picture file is drawn, embedded and then removed; the error_code form of remove keeps a
    // failed delete from throwing.
    seq.drawViewEmf(emfPath);
    book.insertPicture(1, 6, emfPath, 0.36f, 1.0);
    std::error_code ec;
    std::filesystem::remove(std::filesystem::path(wstrToUtf8(emfPath)), ec);
}

void writeJ7DataSheet(Exl& book, const Shipment& shipment) {
    const PltLoadPlan& plan = shipment.pltPlan;
    // The data sheet is emptied first, so a plan with fewer pallets leaves no records of an
    // earlier one behind.
    book.selectSheet(chineseUi() ? u"数据" : u"data");
    book.clearSheet();

    book.setText(kHeadRow, 0, WStr(kJ7PltLoadPlanTag));
    book.setUInt(kHeadRow, 1, kJ7PltLoadPlanDataVersion);
    if (!shipment.name().empty()) book.setText(kHeadRow, 2, shipment.name());
    book.setUInt(kHeadRow, 3, static_cast<uint32_t>(plan.layerSeqs.size()));
    book.setText(kPlanRow, 0, u"plan");
    writePltSpecCells(book, kPlanRow, plan.spec);
    std::vector<WStr> names;
    for (std::u16string_view name : kJ7DataColumns) names.emplace_back(name);
    book.setTextsFrom(kNamesRow, 0, names);

    int32_t row = kFirstRecordRow;
    // Records are written per pallet: its "seq" row, then for each layer a "layer" row, one
    // "mancp" row per SKU with a positive quantity and one "s8" row per placed box.
    for (size_t i = 0; i < plan.layerSeqs.size(); ++i) {
        const PltLayerSeq& seq = plan.layerSeqs[i];
        const uint32_t pallet = static_cast<uint32_t>(i);
        book.setText(row, kColRecord, u"seq");
        book.setUInt(row, kColPallet, pallet);
        writePltSpecCells(book, row, seq.spec);
        ++row;
        for (size_t j = 0; j < seq.layers.size(); ++j) {
            const PltLayer& layer = seq.layers[j];
            const uint32_t layerIndex = static_cast<uint32_t>(j);
            book.setText(row, kColRecord, u"layer");
            book.setUInt(row, kColPallet, pallet);
            book.setUInt(row, kColLayer, layerIndex);
            setIndex(book, row, kColSku, layer.jSku);
            setIndex(book, row, kColJt, layer.jT);
            book.setInt(row, kColCount, layer.count);
            ++row;
            for (const auto& [jSku, n] : layer.skuQty) {
                if (n <= 0) continue;
                book.setText(row, kColRecord, u"mancp");
                book.setUInt(row, kColPallet, pallet);
                book.setUInt(row, kColLayer, layerIndex);
                book.setUInt(row, kColSku, jSku);
                book.setInt(row, kColCount, n);
                // Names and box-type cells are written only for SKUs in the master; they let
                // resolveSavedSku find the SKU again when the saved index no longer matches.
                if (jSku < static_cast<uint32_t>(theSkuMaster.size)) {
                    const Sku& sku = theSkuMaster.at(static_cast<int32_t>(jSku));
                    book.setText(row, kColFullName, sku.id9cn);
                    book.setText(row, kColShortName, sku.id5cn);
                    setIndex(book, row, kColJt, sku.jT);
                    writeTKeyCells(book, row, sku.jT);
                }
                ++row;
            }
            for (size_t s = 0; s < layer.boxes.size(); ++s) {
                const TBox& box = layer.boxes[s];
                const TPlacement& p = box.placement;
                book.setText(row, kColRecord, u"s8");
                book.setUInt(row, kColPallet, pallet);
                book.setUInt(row, kColLayer, layerIndex);
                book.setUInt(row, kColS8, static_cast<uint32_t>(s));
                book.setUInt(row, kColJt, p.jt);
                writeTKeyCells(book, row, static_cast<int32_t>(p.jt));
                book.setUInt(row, kColOrient, p.orientation);
                book.setShort(row, kColNx, p.nx);
                book.setShort(row, kColNz, p.nz);
                book.setShort(row, kColNy, p.ny);
                const Cuboid& c = box.box;
                // Stored as x0, z0, y0, x1, z1, y1 in columns 18 to 23, the order in which the
                // reader passes them to Cuboid.
                const int16_t coords[] = {c.x0, c.z0, c.y0, c.x1, c.z1, c.y1};
                for (int32_t k = 0; k < 6; ++k) book.setShort(row, kColX0 + k, coords[k]);
                ++row;
            }
        }
    }
}

// ---- Reader ----------------------------------------------------------------

PltLoadPlan readJ7PltLoadPlan(const Exl& book) {
    PltLoadPlan plan;
    // The head row is not read here; the plan spec comes from row 1.
    plan.spec = readPltSpecCells(book, kPlanRow);

    // A damaged file may name any index; none may reach the number of record
    // rows, which no file we write exceeds.
    int32_t recordRows = 0;
    while (book.hasData(kFirstRecordRow + recordRows, kColRecord)) ++recordRows;

    for (int32_t row = kFirstRecordRow; row < kFirstRecordRow + recordRows; ++row) {
        const WStr kind = book.getText(row, kColRecord);
        if (kind == u"seq") {
            const size_t i = recordIndex(book, row, kColPallet, recordRows);
            if (i >= plan.layerSeqs.size()) {
                // pltLoads grows along with layerSeqs while the rows are read; it is rebuilt once
                // all rows are in.
                plan.layerSeqs.resize(i + 1);
                plan.pltLoads.resize(i + 1);
            }
            plan.layerSeqs[i].spec = readPltSpecCells(book, row);
        } else if (kind == u"layer") {
            const size_t i = recordIndex(book, row, kColPallet, recordRows);
            const size_t j = recordIndex(book, row, kColLayer, recordRows);
            PltLayer& layer = plan.ensureLayer(i, j);
            // An empty cell reads as -1 (none), any other as the index getIndex decodes.
            layer.jSku = book.isEnd(row, kColSku) ? -1 : getIndex(book, row, kColSku);
            layer.jT = book.isEnd(row, kColJt) ? -1 : getIndex(book, row, kColJt);
            layer.count = book.getInt(row, kColCount);
        } else if (kind == u"mancp") {
            const size_t i = recordIndex(book, row, kColPallet, recordRows);
            const size_t j = recordIndex(book, row, kColLayer, recordRows);
            PltLayer& layer = plan.ensureLayer(i, j);
            // An empty L cell means no box type, so SKU matching ignores the box type.
            const int32_t jt = book.isEnd(row, kColL) ? -1 : readTKeyCells(book, row);
            const int64_t saved = book.isEnd(row, kColSku) ? -1 : book.getInt64(row, kColSku);
            const int32_t jSku = resolveSavedSku(saved, book.getText(row, kColFullName),
                                                 book.getText(row, kColShortName), jt);
            if (jSku < 0) throw std::runtime_error(kJ7UnknownSkuText);
            // Quantities add up, so two rows of one SKU in the same layer count together.
            layer.skuQty[static_cast<uint32_t>(jSku)] += book.getInt(row, kColCount);
        } else if (kind == u"s8") {
            const size_t i = recordIndex(book, row, kColPallet, recordRows);
            const size_t j = recordIndex(book, row, kColLayer, recordRows);
            PltLayer& layer = plan.ensureLayer(i, j);
            TPlacement p;
            p.jt = static_cast<uint32_t>(readTKeyCells(book, row));
            p.orientation = static_cast<uint8_t>(book.getInt(row, kColOrient));
            p.nx = static_cast<int16_t>(book.getShort(row, kColNx));
            p.nz = static_cast<int16_t>(book.getShort(row, kColNz));
            p.ny = static_cast<int16_t>(book.getShort(row, kColNy));
            int16_t v[6];
            for (int32_t k = 0; k < 6; ++k) v[k] = static_cast<int16_t>(book.getShort(row, kColX0 + k));
            layer.boxes.push_back(makeTBox(Cuboid(v[0], v[1], v[2], v[3], v[4], v[5]), p));
        }
    }

    // One pltLoad per sequence, built from the sequence's final spec.
    plan.pltLoads.clear();
    plan.pltLoads.reserve(plan.layerSeqs.size());
    for (PltLayerSeq& seq : plan.layerSeqs) {
        // A sequence known only from "layer", "mancp" or "s8" rows, without a "seq" row, takes the
        // plan's spec.
        if (!seq.spec.isValid()) seq.spec = plan.spec;
        for (PltLayer& layer : seq.layers) {
            layer.recomputeExtent();
            // A count of 0 or less is replaced by the sum of the placed boxes' counts, capped at
            // the int32 maximum.
            if (layer.count <= 0) {
                int64_t n = 0;
                for (const TBox& box : layer.boxes) n += box.placement.count();
                layer.count = static_cast<int32_t>(std::min<int64_t>(n, std::numeric_limits<int32_t>::max()));
            }
        }
        // One invalid sequence rejects the whole file.
        if (!seq.isValid()) throw std::runtime_error(kJ7InvalidLayerSeqText);
        plan.pltLoads.emplace_back(seq.spec);
    }
    return plan;
}

// ---- Saved SKUs ------------------------------------------------------------

bool skuMatchesSaved(const Sku& sku, const WStr& fullName, const WStr& shortName, int32_t jt) {
    // Empty names and a jt of -1 match anything, so a row with neither names nor box type matches
    // any SKU.
    if (!fullName.empty() && fullName != sku.id9cn) return false;
    if (!shortName.empty() && shortName != sku.id5cn) return false;
    if (jt != -1 && jt != sku.jT) return false;
    return true;
}

int32_t resolveSavedSku(int64_t savedIndex, const WStr& fullName, const WStr& shortName, int32_t jt) {
    const int32_t n = theSkuMaster.size;
    // Search order: the saved index if that SKU matches, then the first SKU with the same full
    // name, then the first with the same short name, and only then a new SKU.
    if (savedIndex >= 0 && savedIndex < n &&
        skuMatchesSaved(theSkuMaster.at(static_cast<int32_t>(savedIndex)), fullName, shortName, jt))
        return static_cast<int32_t>(savedIndex);
    if (!fullName.empty())
        for (int32_t j = 0; j < n; ++j)
            if (theSkuMaster.at(j).id9cn == fullName && skuMatchesSaved(theSkuMaster.at(j), fullName, shortName, jt))
                return j;
    if (!shortName.empty())
        for (int32_t j = 0; j < n; ++j)
            if (theSkuMaster.at(j).id5cn == shortName &&
                skuMatchesSaved(theSkuMaster.at(j), fullName, shortName, jt))
                return j;
    // addSavedSku returns -1 for a row without names or with an unknown box type, which the reader
    // turns into kJ7UnknownSkuText.
    return theSkuMaster.addSavedSku(fullName, shortName, jt);
}

int32_t SkuMaster::addSavedSku(const WStr& fullName, const WStr& shortName, int32_t jt) {
    if (fullName.empty() && shortName.empty()) return -1;
    if (jt < 0 || static_cast<size_t>(jt) >= theTMaster.size()) return -1;
    Sku sku;
    sku.jT = jt;
    // A missing name is taken from the other, so a row with only the short name "AB" gets "AB" as
    // both names.
    sku.id9cn = fullName.empty() ? shortName : fullName;
    sku.id5cn = shortName.empty() ? fullName : shortName;
    push(sku);
    return size - 1;
}

JnMap artQtyFromSkuQty(const JnMap& skuQty) {
    JnMap out;
    const size_t nArt = theArtMaster.arts.size();
    for (const auto& [jSku, qty] : skuQty) {
        if (qty <= 0 || jSku >= static_cast<uint32_t>(theSkuMaster.size)) continue;
        const WStr& name = theSkuMaster.at(static_cast<int32_t>(jSku)).id5cn;
        int64_t found = -1;
        // The art at the same index is preferred when its short name matches; otherwise the first
        // art with that short name is used.
        if (jSku < nArt && theArtMaster.arts[jSku].shortName == name) found = jSku;
        for (size_t ja = 0; found < 0 && ja < nArt; ++ja)
            if (theArtMaster.arts[ja].shortName == name) found = static_cast<int64_t>(ja);
        // SKUs without a matching art, out of range or with a quantity of 0 or less are dropped;
        // SKUs that share an art add up.
        if (found >= 0) out[static_cast<uint32_t>(found)] += qty;
    }
    return out;
}

// ---- Pallet records --------------------------------------------------------

JnMap PltLayerSeq::qtyBySku() const {
    JnMap out;
    for (const PltLayer& layer : layers)
        for (const auto& [jSku, n] : layer.skuQty) out[jSku] += n;
    return out;
}

PltLayer& PltLoadPlan::ensureLayer(size_t pallet, size_t layer) {
    if (pallet >= layerSeqs.size()) layerSeqs.resize(pallet + 1);
    // Keeps pltLoads at least as long as layerSeqs; new sequences and layers are
    // default-constructed.
    if (pltLoads.size() < layerSeqs.size()) pltLoads.resize(layerSeqs.size());
    std::vector<PltLayer>& layers = layerSeqs[pallet].layers;
    if (layer >= layers.size()) layers.resize(layer + 1);
    return layers[layer];
}

void PltLayerSeq::drawViewEmf(const WStr& path) const {
    const Cuboid space(0, 0, 0, spec.x, spec.z, spec.hMax);
    // The view starts as the pallet space and grows to take in every displayed box, so boxes
    // beyond the pallet's footprint or height stay in the picture.
    Cuboid view = space;
    std::vector<Viz3dDrawable> drawables;
    for (const PltLayer& layer : layers) {
        for (const DisplayS8& item : layer.displayS8s()) {
            view.grow(item.box.box);
            UnitView unit;
            unit.box = item.box;
            unit.label = item.label;
            unit.ja = item.ja;
            unit.sectionLabel = item.sectionLabel;
            Viz3dDrawable d;
            d.box = item.box.box;
            d.kind = kViz3dS8;
            d.cargo = Viz3dCargo::fromUnitItem(unit, item.label);
            d.groupIndex = -1;
            drawables.push_back(std::move(d));
        }
    }

    Emf3dPage page(1500, 1200);
    page.open(path);
    // The view angles 45 and 25 are the same angles the drawables are sorted for below.
    page.fitView(view, 45, 25);
    Viz3dPalette palette = Viz3dPalette::defaults();
    // The all-cargo-white setting makes the palette's first colour white and recomputes entry 3 as
    // its stroke colour.
    if (theSettings.zxtEmf.qAllCargoWhite.value) {
        palette.colours[0] = Rgba(255, 255, 255, 255);
        palette.colours[3] = strokeColour(palette.colours[0]);
    }
    DrawCommands commands;
    // The backdrop, then the sorted scene, then the pallet-space outline are collected in commands
    // before drawItems writes them to the page.
    drawContainerBackdrop(commands, page.proj, space, Rgba(0, 0, 0, 0), palette[10], 1.0f);
    drawViz3dScene(commands, page.proj, sortViz3dDrawables(std::move(drawables), 45.0f, 25.0f), palette);
    drawSpcBox(commands, page.proj, space, Rgba(0, 0, 0, 0), palette[10]);
    page.drawItems(commands);
    page.drawCaption(theAccountProfile.title);
    // The file is complete only after close, which writeJ7PalletSheet relies on before it inserts
    // the picture.
    page.close();
}
