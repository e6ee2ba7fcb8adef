#pragma once
// The 8-bit texts of legacy workbooks: BIFF5 cell texts and sheet names are
// stored in the workbook's Windows code page (its CODEPAGE record).
#include <cstddef>
#include <cstdint>

#include "core/wstr.h"

class XlsCodepage {
public:
    XlsCodepage() = default;
    ~XlsCodepage();
    XlsCodepage(const XlsCodepage&) = delete;
    XlsCodepage& operator=(const XlsCodepage&) = delete;

    // Prepares the conversion from a CODEPAGE record's number (1252, 936,
    // 32768 ...); false when the system offers no converter for it.
    bool open(uint16_t codepage);

    // Converts bytes of that code page to UTF-16. A byte sequence the code
    // page does not define becomes U+FFFD; conversion goes on after it.
    WStr decode(const uint8_t* bytes, size_t size);

private:
    void* cd_ = nullptr;  // iconv descriptor; none: the bytes are Latin-1
};
