#include "session/input_trace_message.h"

namespace {

// Appends into the caller's buffer while there is room and remembers a
// character that did not fit.
class LineBuffer {
public:
    LineBuffer(char* buffer, size_t capacity) : buffer_(buffer), capacity_(capacity) {}

    void put(char c) {
        if (used_ < capacity_)
            buffer_[used_++] = c;
        else
            overflow_ = true;
    }
    void text(const char* s) {
        while (*s != '\0') put(*s++);
    }
    // " 0x" and lower-case hexadecimal without leading zeros.
    void hex(uint64_t value) {
        text(" 0x");
        int shift = 60;
        while (shift > 0 && ((value >> shift) & 0xF) == 0) shift -= 4;
        for (; shift >= 0; shift -= 4) put("0123456789abcdef"[(value >> shift) & 0xF]);
    }
    // A blank and the decimal digits, "-" first for a negative value.
    void dec(int64_t value) {
        put(' ');
        uint64_t magnitude = static_cast<uint64_t>(value);
        if (value < 0) {
            put('-');
            magnitude = 0 - magnitude;
        }
        char digits[20];
        int n = 0;
        do {
            digits[n++] = static_cast<char>('0' + magnitude % 10);
            magnitude /= 10;
        } while (magnitude != 0);
        while (n > 0) put(digits[--n]);
    }
    size_t result() const { return overflow_ ? 0 : used_; }

private:
    char* buffer_;
    size_t capacity_;
    size_t used_ = 0;
    bool overflow_ = false;
};

bool qMouseMessage(uint32_t id) { return id >= 0x200 && id <= 0x20E; }

bool qKeyMessage(uint32_t id) { return id == 0x100 || id == 0x101 || id == 0x104 || id == 0x105; }

// One of the 55 keys a trace line names.
bool qNamedKey(uint32_t code) {
    switch (code) {
        case 0x08: case 0x09: case 0x0D:             // Backspace, Tab, Enter
        case 0x10: case 0x11: case 0x12: case 0x1B:  // Shift, Ctrl, Alt, Esc
        case 0x2E:                                   // Delete
        case 0x6B: case 0x6D: case 0x6E:             // keypad plus, minus, decimal point
            return true;
        default:
            break;
    }
    return (code >= 0x21 && code <= 0x28)      // Page Up, Page Down, End, Home, arrows
           || (code >= 0x30 && code <= 0x39)   // digits
           || (code >= 0x60 && code <= 0x69)   // keypad digits
           || (code >= 0x70 && code <= 0x7B)   // F1 to F12
           || (code >= 0xBB && code <= 0xBE);  // plus, comma, minus, period
}

}  // namespace

size_t formatInputTraceMessage(char* buffer, size_t capacity, int32_t kind, uint32_t messageId, uint64_t window,
                               uint64_t wParam, uint64_t lParam, int32_t modifiers) {
    if (kind < 0 || kind > 3) return 0;
    LineBuffer out(buffer, capacity);
    out.text(kind == 2 ? "pulse" : kind == 3 ? "wnd" : "msg");
    out.hex(messageId);
    if (kind == 2) return out.result();
    out.hex(window);
    if (kind == 3) {
        out.hex(wParam);
        out.hex(lParam);
        return out.result();
    }
    if (qMouseMessage(messageId)) {
        out.dec(static_cast<int16_t>(lParam & 0xFFFF));
        out.dec(static_cast<int16_t>((lParam >> 16) & 0xFFFF));
        out.hex(wParam);
    } else if (qKeyMessage(messageId)) {
        out.text(" key");
        const uint32_t code = static_cast<uint32_t>(wParam);
        if (qNamedKey(code))
            out.hex(code);
        else
            out.text(" masked");
        out.dec(static_cast<int64_t>(lParam & 0xFFFF));
        out.put(' ');
        out.put((modifiers & 1) != 0 ? 's' : '-');
        out.put((modifiers & 2) != 0 ? 'c' : '-');
        out.put((modifiers & 4) != 0 ? 'a' : '-');
    }
    return out.result();
}
