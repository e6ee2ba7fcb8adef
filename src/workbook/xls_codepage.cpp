#include "workbook/xls_codepage.h"

#include <cerrno>
#include <iconv.h>
#include <string>

namespace {

constexpr char16_t kReplacement = 0xFFFD;

// The converter name of a CODEPAGE record's number.
std::string iconvName(uint16_t codepage) {
    switch (codepage) {
        case 367: return "ASCII";
        case 1361: return "JOHAB";
        case 10000:
        case 32768: return "MACINTOSH";
        case 32769: return "CP1252";  // Windows 3.x, the same repertoire
        case 65001: return "UTF-8";
        default: return "CP" + std::to_string(codepage);
    }
}

void appendUtf16Le(WStr& out, const char* begin, const char* end) {
    for (const char* p = begin; p + 1 < end; p += 2) {
        out.push_back(static_cast<char16_t>(static_cast<unsigned char>(p[0]) |
                                            (static_cast<unsigned char>(p[1]) << 8)));
    }
}

}  // namespace

XlsCodepage::~XlsCodepage() {
    if (cd_) iconv_close(static_cast<iconv_t>(cd_));
}

bool XlsCodepage::open(uint16_t codepage) {
    if (cd_) {
        iconv_close(static_cast<iconv_t>(cd_));
        cd_ = nullptr;
    }
    // 1200 marks UTF-16 workbooks; their 8-bit texts are the first 256 code
    // points, as are the compressed texts of BIFF8.
    if (codepage == 1200) return true;
    const iconv_t cd = iconv_open("UTF-16LE", iconvName(codepage).c_str());
    if (cd == reinterpret_cast<iconv_t>(-1)) return false;
    cd_ = cd;
    return true;
}

WStr XlsCodepage::decode(const uint8_t* bytes, size_t size) {
    WStr out;
    if (!cd_) {
        out.assign(bytes, bytes + size);
        return out;
    }
    const auto cd = static_cast<iconv_t>(cd_);
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    out.reserve(size);
    char buf[512];
    char* in = reinterpret_cast<char*>(const_cast<uint8_t*>(bytes));
    size_t inLeft = size;
    while (inLeft > 0) {
        char* o = buf;
        size_t oLeft = sizeof buf;
        const size_t rc = iconv(cd, &in, &inLeft, &o, &oLeft);
        const int err = rc == static_cast<size_t>(-1) ? errno : 0;
        appendUtf16Le(out, buf, o);
        if (err == 0 || err == E2BIG) continue;
        out.push_back(kReplacement);
        if (err != EILSEQ) break;  // an incomplete sequence at the end
        ++in;
        --inLeft;
    }
    // Stateful code pages may hold back a last character until flushed.
    char* o = buf;
    size_t oLeft = sizeof buf;
    iconv(cd, nullptr, nullptr, &o, &oLeft);
    appendUtf16Le(out, buf, o);
    return out;
}
