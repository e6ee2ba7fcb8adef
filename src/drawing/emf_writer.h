#pragma once
// Our writer of enhanced metafiles (EMF): each drawing call becomes one record
// of the public metafile format, in the order it is made, and `finish` closes
// the record list with the header figures and the end record.
//
// Objects (pens, brushes, fonts) live in the writer's object table. As with a
// metafile device context, making an object writes nothing: its creation
// record is written when it is first selected, and its deletion record only
// when its creation was written, so an object made and deleted without being
// used leaves no trace. A written object takes the lowest free slot of the
// metafile's handle table (slot 0 is the metafile itself); the stock objects
// have fixed handles with bit 31 set and are never created or deleted.
//
// Coordinates are page units (`MM_TEXT`: one unit per pixel of the
// reference screen); colours are 0x00BBGGRR. Main thread only; one writer
// belongs to one drawing.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/wstr.h"

// An integer page rectangle {left, top, right, bottom}.
struct PageRect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
    bool operator==(const PageRect&) const = default;
};

struct PagePoint {
    int32_t x = 0;
    int32_t y = 0;
    bool operator==(const PagePoint&) const = default;
};

// Record types of the metafile format that the writer emits.
enum EmrType : uint32_t {
    kEmrHeader = 1,
    kEmrPolyline16 = 87,
    kEmrPolygon16 = 86,
    kEmrSetMapMode = 17,
    kEmrSetBkMode = 18,
    kEmrSetTextAlign = 22,
    kEmrSetTextColor = 24,
    kEmrSetBkColor = 25,
    kEmrMoveToEx = 27,
    kEmrExcludeClipRect = 29,
    kEmrSaveDc = 33,
    kEmrRestoreDc = 34,
    kEmrSelectObject = 37,
    kEmrCreatePen = 38,
    kEmrCreateBrushIndirect = 39,
    kEmrDeleteObject = 40,
    kEmrEllipse = 42,
    kEmrRectangle = 43,
    kEmrLineTo = 54,
    kEmrExtCreateFontIndirectW = 82,
    kEmrExtTextOutW = 84,
    kEmrExtCreatePen = 95,
    kEmrEof = 14,
};

// GDI constants the drawings use.
inline constexpr int32_t kMmText = 1;
inline constexpr int32_t kTransparent = 1;
inline constexpr int32_t kOpaque = 2;
inline constexpr uint32_t kPsSolid = 0;
inline constexpr uint32_t kPsGeometric = 0x00010000;
inline constexpr uint32_t kPsEndcapFlat = 0x00000200;
inline constexpr uint32_t kBsSolid = 0;
inline constexpr uint32_t kBsNull = 1;
inline constexpr uint32_t kBsHatched = 2;
inline constexpr uint32_t kHsDiagCross = 5;
inline constexpr uint32_t kPsDash = 1;
// Stock objects: 0x80000000 | the stock index.
inline constexpr uint32_t kStockWhiteBrush = 0x80000000u;
inline constexpr uint32_t kStockBlackBrush = 0x80000004u;
inline constexpr uint32_t kStockNullBrush = 0x80000005u;
inline constexpr uint32_t kStockBlackPen = 0x80000007u;
inline constexpr uint32_t kStockNullPen = 0x80000008u;
inline constexpr uint32_t kStockSystemFont = 0x8000000Du;
// Text alignment flags.
inline constexpr uint32_t kTaLeft = 0, kTaRight = 2, kTaCenter = 6;
inline constexpr uint32_t kTaTop = 0, kTaBottom = 8, kTaBaseline = 24;

// The font fields of a metafile font record (LOGFONTW).
struct LogFontW {
    int32_t height = 0;
    int32_t width = 0;
    int32_t escapement = 0;
    int32_t orientation = 0;
    int32_t weight = 400;
    uint8_t italic = 0;
    uint8_t underline = 0;
    uint8_t strikeOut = 0;
    uint8_t charSet = 1;  // DEFAULT_CHARSET
    uint8_t outPrecision = 0;
    uint8_t clipPrecision = 0;
    uint8_t quality = 0;
    uint8_t pitchAndFamily = 0x20;  // FF_SWISS | DEFAULT_PITCH
    WStr faceName;                  // at most 31 code units are written
    bool operator==(const LogFontW&) const = default;
};

class EmfWriter {
public:
    // The header's fixed figures: the page bounds {0, 0, width - 1,
    // height - 1}, the frame in 0.01 mm, the reference device in pixels and
    // millimetres, and the description (written with its NULs as given).
    EmfWriter(int32_t width, int32_t height, PageRect frame, PagePoint devicePixels, PagePoint deviceMm,
              const WStr& description);

    // Object table. A handle is a table key (1, 2, ...) of this writer or a
    // stock handle; 0 is never a valid object.
    uint32_t createPen(uint32_t style, int32_t width, uint32_t colour);
    uint32_t extCreatePen(uint32_t style, int32_t width, uint32_t colour);
    // A hatched brush (kBsHatched) takes its hatch style; others write 0.
    uint32_t createBrush(uint32_t style, uint32_t colour, uint32_t hatch = 0);
    uint32_t createFont(const LogFontW& font);
    // Selects the object and returns the handle previously selected of its
    // kind (the stock default at first). Unknown handles select nothing and
    // return 0.
    uint32_t selectObject(uint32_t handle);
    // Deletes an object; false (and nothing written) for an unknown or stock
    // handle or one still selected (GDI refuses to delete a selected object).
    bool deleteObject(uint32_t handle);
    // The font's fields; null for an unknown handle or a stock font.
    const LogFontW* fontOf(uint32_t handle) const;
    uint32_t selectedFont() const { return selected_[2]; }
    // Objects made and not yet deleted (stock objects do not count).
    size_t liveObjects() const { return objects_.size(); }

    // State records. Like their GDI calls, the four text-state setters
    // return the value they replace (a new context: opaque background, white
    // background colour, black text, left-top alignment); saveDc and
    // restoreDc keep those four values with the context's saved states.
    void setMapMode(int32_t mode);
    int32_t setBkMode(int32_t mode);
    uint32_t setBkColor(uint32_t colour);
    uint32_t setTextColor(uint32_t colour);
    uint32_t setTextAlign(uint32_t align);
    void saveDc();
    void restoreDc(int32_t relative = -1);
    void excludeClipRect(PageRect r);

    // Drawing records.
    void rectangle(PageRect r);
    void ellipse(PageRect r);
    void moveTo(int32_t x, int32_t y);
    void lineTo(int32_t x, int32_t y);
    // 16-bit point lists; points outside −32768..32767 are clamped.
    void polygon(const std::vector<PagePoint>& pts);
    void polyline(const std::vector<PagePoint>& pts);
    // One text record at the reference point with the given advance per
    // UTF-16 unit (dx; empty = none written) and an optional clip rectangle
    // (options 4 = ETO_CLIPPED when given).
    void extTextOut(int32_t x, int32_t y, const WStr& text, const std::vector<int32_t>& dx,
                    const PageRect* clip = nullptr);

    // Closes the list with the end record and fills in the header; the
    // writer takes no more records afterwards (calls are ignored).
    std::vector<uint8_t> finish();
    bool finished() const { return finished_; }
    uint32_t recordCount() const { return records_; }

private:
    struct Object {
        uint32_t key = 0;
        int kind = 0;  // 0 pen, 1 brush, 2 font
        std::vector<uint8_t> record;  // creation record with slot 0 to be filled
        uint32_t slot = 0;            // metafile slot once written, else 0
        LogFontW font;                // fonts only
    };
    Object* find(uint32_t key);
    const Object* find(uint32_t key) const;
    uint32_t add(int kind, std::vector<uint8_t> record);
    void begin(uint32_t type, uint32_t size);
    void put32(uint32_t v);
    void putRect(PageRect r);
    void polyRecord(uint32_t type, const std::vector<PagePoint>& pts);
    void emit(const std::vector<uint8_t>& rec);

    std::vector<uint8_t> bytes_;
    uint32_t records_ = 0;
    uint32_t nextKey_ = 1;
    std::vector<Object> objects_;
    std::vector<bool> slotsUsed_;  // index 0: the metafile itself
    std::array<uint32_t, 3> selected_{kStockBlackPen, kStockWhiteBrush, kStockSystemFont};
    struct TextState {
        int32_t bkMode = 2;  // OPAQUE
        uint32_t bkColor = 0xFFFFFF;
        uint32_t textColor = 0;
        uint32_t textAlign = 0;
    };
    TextState state_;
    std::vector<TextState> saved_;
    bool finished_ = false;
};
