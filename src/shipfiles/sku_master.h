#pragma once
// The SKU master of the J7 (pallet) edition: the products of the "Skus"
// sheet, each a carton with a full product name, a short name and a box type
// of theTMaster. The account teql reads it from its article workbook before
// the articles themselves. Indexes jSku stay valid until the next clear or
// read. Main thread only.
//
// Every failure is a std::runtime_error with the message given below.
#include <cstdint>
#include <vector>

#include "core/id_count.h"
#include "core/wstr.h"

class Exl;
struct ExlRef;
struct T;

struct Sku {
    int32_t jSku = -1;  // index in the master; -1 before it is pushed
    int32_t jT = -1;    // box type; -1 none
    WStr id9cn;         // full product name ("产品名称")
    WStr id5cn;         // short name ("中文简称")

    bool isValid() const { return jSku != -1 && jT != -1 && !id9cn.empty() && !id5cn.empty(); }
    // The box type in theTMaster, unchecked (jT must name one).
    const T& t() const;
};

// The columns of one sheet (0-based, -1 absent). Seq and box count are
// optional; the other seven are required.
struct SkuColumns {
    int32_t seq = -1;
    int32_t fullName = -1;
    int32_t shortName = -1;
    int32_t length = -1;
    int32_t width = -1;
    int32_t height = -1;
    int32_t weight = -1;
    int32_t upright = -1;
    int32_t boxCount = -1;
};

// The columns of row 0 (columns 0..100): for each column the first cell that
// contains one of its synonyms. The first missing required column throws
// "Skus sheet is missing required column: " and its name ("产品名称",
// "中文简称", "长mm", "宽mm", "高mm", "每箱重量g" or "只平放").
SkuColumns skuColumns(const Exl& sheet);

class SkuMaster {
public:
    std::vector<Sku> skus;
    int32_t size = 0;  // kept equal to the vector's length

    void clear();
    // The row of index jSku, unchecked: an index outside 0 .. size - 1 is
    // the caller's to refuse (skuGeomKey and the pallet plans test first).
    const Sku& at(int32_t jSku) const { return skus[static_cast<size_t>(jSku)]; }
    Sku& at(int32_t jSku) { return skus[static_cast<size_t>(jSku)]; }
    // Appends a copy; a jSku of -1 becomes the index it lands at.
    void push(const Sku& sku);
    // The first SKU whose full name equals the text exactly; -1 when none.
    int32_t findByFullName(const WStr& fullName) const;
    // Replaces the content with the sheet's SKUs, from row 1 while the full
    // name has data. Throws for a missing column (before any row), an empty
    // short name ("Skus row R is missing 中文简称") and a size or weight
    // that is not above 0 ("Skus row R has invalid L/W/H/Wt: LxWxH, Wg",
    // zeros as empty text); the SKUs read before a throw stay.
    void readSkus(const Exl& sheet);

    // ---- Saved SKUs of a pallet file (shipfiles/pallet_file.cpp) ----------
    // Appends a SKU of the box type jt with the full name (the short name
    // when empty) and the short name (the full name when empty); its index.
    // -1, appending nothing, when both names are empty or jt is not an
    // index of theTMaster.
    int32_t addSavedSku(const WStr& fullName, const WStr& shortName, int32_t jt);

    // The quantity import (its sheet choice is in shipfiles/sku_import.h).
    // The master holds the SKUs already in the target sheet. Appends every
    // source row whose full name the master and the rows appended before do
    // not know to the target, from its first free row on (seq = the target row, names copied,
    // sizes, weight and box count as integers and the upright flag as
    // "YES"/"NO", each only where both sheets have the column), and answers
    // the number of rows written. Throws for a missing column, an empty short
    // name, a short name already known ("Skus row R has duplicate 中文简称: S")
    // and an invalid size or weight; the rows written before a throw stay in
    // the target's unsaved content. Nothing is saved.
    int32_t appendNewSkus(const Exl& source, Exl& target) const;
    // Boxes per jSku from the box-count column: rows of one SKU add up, counts
    // not above 0 leave no entry. Throws for a missing full-name or box-count
    // column and for a row whose full name the master does not know
    // ("Skus row R has 出货箱数 for unknown 产品名称: N"), whatever its count.
    JnMap readQuantities(const Exl& sheet) const;
};

extern SkuMaster theSkuMaster;

// Strict weak orders of the pallet plans and the pallet and G7 workbooks.
// SKU ids by theSkuMaster's short names in UTF-16 code-unit order (a proper
// prefix first; an id at or beyond the master's size stands for an empty
// name), equal names by the ids themselves.
bool lessSkuByShortName(int32_t a, int32_t b);
// Article indexes by theArtMaster's article names in code-unit order; equal
// names are equivalent (no tie-break).
bool lessArtByName(int32_t a, int32_t b);
