// XlsxPatchWriter: pictures on the current sheet.
//
// Every part a picture touches is loaded and changed in memory first; only
// when all of them are ready are they stored together, so a failed insertion
// leaves no media part, relationship or content type behind.
#include <cmath>
#include <cstdint>
#include <set>
#include <vector>

#include "core/text.h"
#include "platform/path_text.h"
#include "workbook/xlsx/xlsx_content_types.h"
#include "workbook/xlsx/xlsx_patch_writer.h"
#include "workbook/xlsx/xlsx_reader.h"
#include "workbook/xlsx/xlsx_sheet_xml.h"
#include "workbook/xlsx/xlsx_writer_state.h"
#include "workbook/xlsx/xlsx_xml_part.h"
#include "workbook/zip/file_bytes.h"

namespace {

constexpr double kEmuPerMm = 36000.0;
constexpr double kMaxEmu = 2147483647.0;
constexpr double kMaxPictureMm = kMaxEmu / kEmuPerMm;

// Where and how large a picture is placed.
struct PictureAnchor {
    bool twoCell = false;
    int32_t spanCols = 0;  // two-cell: columns and rows covered
    int32_t spanRows = 0;
    int64_t cx = 0;  // extent in EMU
    int64_t cy = 0;
};

// The integer nearest to x, halves away from zero.
int64_t nearest(double x) { return static_cast<int64_t>(std::round(x)); }

// nearest(x), at least 1 (also for a very negative x).
int64_t nearestAtLeastOne(double x) { return x < 1 ? 1 : nearest(x); }

// The picture file's bytes, by the file layer's whole-file read.
bool readImageFile(const WStr& path, std::vector<uint8_t>& bytes, WStr& error) {
    WStr fileError;
    if (readFileBytes(pathFromText(path), bytes, fileError)) return true;
    if (fileError.rfind(u"cannot open file: ", 0) == 0) {
        error = u"cannot open image file: " + path;
    } else if (fileError.rfind(u"empty file: ", 0) == 0) {
        error = u"empty image file: " + path;
    } else {
        error = u"failed to read image file: " + path;
    }
    return false;
}

// The lower-case extension of the picture file; false with the message when
// the file name has none, or one that cannot name a package part.
bool imageExtension(const WStr& path, std::string& extension, WStr& error) {
    const size_t slash = path.find_last_of(u"\\/");
    const WStr fileName = slash == WStr::npos ? path : path.substr(slash + 1);
    const size_t dot = fileName.rfind(u'.');
    if (dot == WStr::npos || dot + 1 == fileName.size()) {
        error = u"image file has no extension: " + path;
        return false;
    }
    extension = wstrToAscii(fileName.substr(dot + 1));
    for (char& c : extension) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) {
            error = u"image file has an unsupported extension: " + path;
            return false;
        }
    }
    return true;
}

void makeDrawingDocument(pugi::xml_document& doc) {
    doc.reset();
    ensureXmlDeclaration(doc);
    pugi::xml_node root = doc.append_child("xdr:wsDr");
    root.append_attribute("xmlns:a") = xlsxns::kDrawingMain;
    root.append_attribute("xmlns:xdr") = xlsxns::kSheetDrawing;
    root.append_attribute("xmlns:r") = xlsxns::kOfficeRels;
}

constexpr int64_t kMaxDrawingId = 4294967295;  // drawing object ids are unsigned 32-bit numbers

// One past the largest picture id of the drawing (a larger number in the file
// counts as the largest id). When that would leave the id range, the smallest
// id from 2 up that no object of the drawing uses.
int64_t nextPictureId(pugi::xml_node wsDr) {
    int64_t largest = 1;
    for (pugi::xml_node anchor : wsDr.children()) {
        const int64_t id =
            anchor.child("xdr:pic").child("xdr:nvPicPr").child("xdr:cNvPr").attribute("id").as_uint(0);
        largest = std::max(largest, id);
    }
    if (largest < kMaxDrawingId) return largest + 1;
    std::set<int64_t> used;
    for (pugi::xpath_node cNvPr : wsDr.select_nodes(".//xdr:cNvPr")) {
        used.insert(cNvPr.node().attribute("id").as_llong(0));
    }
    int64_t id = 2;
    while (used.count(id) != 0) ++id;
    return id;
}

void appendCellPosition(pugi::xml_node parent, const char* name, int64_t col, int64_t row) {
    pugi::xml_node at = parent.append_child(name);
    at.append_child("xdr:col").text().set(static_cast<long long>(col));
    at.append_child("xdr:colOff").text().set(0);
    at.append_child("xdr:row").text().set(static_cast<long long>(row));
    at.append_child("xdr:rowOff").text().set(0);
}

void setExtent(pugi::xml_node ext, int64_t cx, int64_t cy) {
    ext.append_attribute("cx") = static_cast<long long>(cx);
    ext.append_attribute("cy") = static_cast<long long>(cy);
}

void appendPictureElement(pugi::xml_node anchor, int64_t id, const std::string& imageRelId, int64_t cx,
                          int64_t cy) {
    pugi::xml_node pic = anchor.append_child("xdr:pic");
    pugi::xml_node nvPicPr = pic.append_child("xdr:nvPicPr");
    pugi::xml_node cNvPr = nvPicPr.append_child("xdr:cNvPr");
    cNvPr.append_attribute("id") = static_cast<long long>(id);
    cNvPr.append_attribute("name") = ("Picture " + std::to_string(id - 1)).c_str();
    nvPicPr.append_child("xdr:cNvPicPr").append_child("a:picLocks").append_attribute("noChangeAspect") = "true";

    pugi::xml_node blipFill = pic.append_child("xdr:blipFill");
    blipFill.append_child("a:blip").append_attribute("r:embed") = imageRelId.c_str();
    blipFill.append_child("a:srcRect");
    blipFill.append_child("a:stretch").append_child("a:fillRect");

    pugi::xml_node spPr = pic.append_child("xdr:spPr");
    pugi::xml_node xfrm = spPr.append_child("a:xfrm");
    pugi::xml_node off = xfrm.append_child("a:off");
    off.append_attribute("x") = 0;
    off.append_attribute("y") = 0;
    setExtent(xfrm.append_child("a:ext"), cx, cy);
    pugi::xml_node geom = spPr.append_child("a:prstGeom");
    geom.append_attribute("prst") = "rect";
    geom.append_child("a:avLst");
}

void appendAnchor(pugi::xml_node wsDr, int32_t row, int32_t col, const PictureAnchor& a, int64_t pictureId,
                  const std::string& imageRelId) {
    pugi::xml_node anchor = wsDr.append_child(a.twoCell ? "xdr:twoCellAnchor" : "xdr:oneCellAnchor");
    appendCellPosition(anchor, "xdr:from", col, row);
    if (a.twoCell) {
        appendCellPosition(anchor, "xdr:to", static_cast<int64_t>(col) + a.spanCols,
                           static_cast<int64_t>(row) + a.spanRows);
    } else {
        setExtent(anchor.append_child("xdr:ext"), a.cx, a.cy);
    }
    appendPictureElement(anchor, pictureId, imageRelId, a.cx, a.cy);
    anchor.append_child("xdr:clientData");
}

// Puts the picture file at (row, col) of the current sheet.
bool insertPictureAt(XlsxPatchWriter::State& s, int32_t row, int32_t col, const WStr& path,
                     const PictureAnchor& anchor) {
    pugi::xml_node ws = s.sheetIndex == kExlUnset ? pugi::xml_node() : s.sheetDoc.child("worksheet");
    if (!ws) return s.fail(u"no worksheet is selected for the picture");
    if (row >= kXlsxMaxRows || col >= kXlsxMaxColumns ||
        (anchor.twoCell && (static_cast<int64_t>(row) + anchor.spanRows >= kXlsxMaxRows ||
                            static_cast<int64_t>(col) + anchor.spanCols >= kXlsxMaxColumns))) {
        return s.fail(u"picture does not fit on the worksheet: " + path);
    }

    std::vector<uint8_t> bytes;
    std::string extension;
    if (!readImageFile(path, bytes, s.lastErrorText) || !imageExtension(path, extension, s.lastErrorText)) {
        return false;
    }
    const std::string mediaPath = s.allocatePartName("xl/media/image", "." + extension);
    if (mediaPath.empty()) return s.fail(u"could not allocate new media part");

    pugi::xml_document types;
    if (!s.loadPart("[Content_Types].xml", types)) return false;
    if (!ensureDefaultContentType(types, extension, imageContentType(extension))) {
        return s.fail(u"[Content_Types].xml lacks its Types element");
    }

    // The sheet's drawing: the one its relationships name, or a new one.
    const std::string sheetRelsPath = relsPathFor(s.sheetPath);
    pugi::xml_document sheetRels;
    if (!s.loadRelationships(sheetRelsPath, sheetRels)) return false;
    if (!sheetRels.child("Relationships")) return s.fail(u"relationships part lacks its root: " + utf8ToWStr(sheetRelsPath));
    std::string drawingRelId;
    std::string drawingPath;
    pugi::xml_node drawingRel =
        sheetRels.child("Relationships").find_child_by_attribute("Relationship", "Type", xlsxns::kRelDrawing);
    if (drawingRel) {
        drawingRelId = drawingRel.attribute("Id").value();
        drawingPath = resolveRelTarget(s.sheetPath, drawingRel.attribute("Target").value());
        if (drawingPath.empty() || drawingRelId.empty()) {
            return s.fail(u"worksheet drawing relationship has no target or id: " + utf8ToWStr(sheetRelsPath));
        }
    } else {
        drawingPath = s.allocatePartName("xl/drawings/drawing", ".xml");
        if (drawingPath.empty()) return s.fail(u"could not allocate new drawing part");
        drawingRelId = nextRelId(sheetRels);
        appendRelationship(sheetRels, drawingRelId, xlsxns::kRelDrawing, "../drawings/" + partFileName(drawingPath));
    }

    pugi::xml_document drawing;
    if (s.partExists(drawingPath)) {
        if (!s.loadPart(drawingPath, drawing)) return false;
    } else {
        makeDrawingDocument(drawing);
        ensureOverrideContentType(types, "/" + drawingPath, xlsxns::kTypeDrawing);
    }
    pugi::xml_node wsDr = drawing.child("xdr:wsDr");
    if (!wsDr) return s.fail(u"drawing part lacks its xdr:wsDr element: " + utf8ToWStr(drawingPath));

    const std::string drawingRelsPath = relsPathFor(drawingPath);
    pugi::xml_document drawingRels;
    if (!s.loadRelationships(drawingRelsPath, drawingRels)) return false;
    if (!drawingRels.child("Relationships")) {
        return s.fail(u"relationships part lacks its root: " + utf8ToWStr(drawingRelsPath));
    }
    const std::string imageRelId = nextRelId(drawingRels);
    appendRelationship(drawingRels, imageRelId, xlsxns::kRelImage, "../media/" + partFileName(mediaPath));
    appendAnchor(wsDr, row, col, anchor, nextPictureId(wsDr), imageRelId);

    // Everything is ready: store it all.
    s.addedParts[mediaPath] = std::move(bytes);
    s.storePart("[Content_Types].xml", types);
    s.storePart(sheetRelsPath, sheetRels);
    s.storePart(drawingRelsPath, drawingRels);
    s.storePart(drawingPath, drawing);

    s.editSheet();
    if (!ws.attribute("xmlns:r")) ws.append_attribute("xmlns:r") = xlsxns::kOfficeRels;
    setAttrText(ensureWorksheetChild(ws, "drawing"), "r:id", drawingRelId.c_str());
    return true;
}

}  // namespace

bool XlsxPatchWriter::insertPicture(int32_t row, int32_t col, const WStr& path, double scale, double heightFactor) {
    if (row < 0 || col < 0) return true;
    // A small or negative scale gives the smallest picture (one column, one
    // base row, 1 EMU wide). Refused are only values that give no number or
    // a drawing that cannot be: wider than a drawing length can hold, or
    // ending above the row it starts in.
    const double width = scale * 1219370 / 0.35;
    if (!std::isfinite(width) || !std::isfinite(heightFactor) || width > kMaxEmu) {
        return state_->fail(u"picture scale or height factor is invalid");
    }
    PictureAnchor a;
    a.twoCell = true;
    a.spanCols = static_cast<int32_t>(nearestAtLeastOne(scale * 20));
    const int64_t baseRows = nearestAtLeastOne(scale * 125);
    const double rows = static_cast<double>(baseRows) * heightFactor;
    if (!(rows > -0.5 && rows <= kXlsxMaxRows)) return state_->fail(u"picture scale or height factor is invalid");
    a.spanRows = static_cast<int32_t>(nearest(rows));
    a.cx = nearestAtLeastOne(width);
    a.cy = nearest(static_cast<double>(a.cx) * a.spanRows / static_cast<double>(baseRows));
    if (a.cy > static_cast<int64_t>(kMaxEmu)) return state_->fail(u"picture scale or height factor is invalid");
    return insertPictureAt(*state_, row, col, path, a);
}

bool XlsxPatchWriter::insertPictureMm(int32_t row, int32_t col, const WStr& path, double widthMm, double heightMm) {
    if (row < 0 || col < 0) return true;
    if (!std::isfinite(widthMm) || !std::isfinite(heightMm) || widthMm <= 0 || heightMm <= 0 ||
        widthMm > kMaxPictureMm || heightMm > kMaxPictureMm) {
        return state_->fail(u"picture dimensions in millimetres are invalid");
    }
    PictureAnchor a;
    a.cx = nearest(widthMm * kEmuPerMm);
    a.cy = nearest(heightMm * kEmuPerMm);
    return insertPictureAt(*state_, row, col, path, a);
}
