/*
 * Tests formatInputTraceMessage, which writes one input-trace line for a window message into a
 * caller's buffer and returns its length, or 0 when the kind has no text or the buffer is too
 * small. The kind picks the form: 0 and 1 give "msg" lines with a mouse or key tail for those
 * message ranges, 2 a bare "pulse", and 3 a "wnd" line with both parameters whole. No terminating
 * zero is written.
 */
#include "session/input_trace_message.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>

namespace {

// One call to the formatter and the text it should produce.
struct MessageCase {
    const char* what;
    int32_t kind;
    uint32_t id;
    uint64_t window;
    uint64_t wParam;
    uint64_t lParam;
    int32_t modifiers;
    const char* body;  // nullptr: the result is 0
};

// The text, or "<none>" when the result is 0; the buffer is filled with '#'
// first so a terminating zero or a stray byte would show.
std::string format(const MessageCase& c, size_t capacity = 160) {
    // The buffer exceeds the default capacity of 160, so bytes just past the granted room can be
    // inspected.
    char buffer[200];
    std::string(sizeof buffer, '#').copy(buffer, sizeof buffer);
    const size_t n = formatInputTraceMessage(buffer, capacity, c.kind, c.id, c.window, c.wParam, c.lParam, c.modifiers);
    // Nothing past the text, and without a result nothing past the room.
    EXPECT_EQ(buffer[n == 0 ? capacity : n], '#') << c.what << ": nothing is written past the text";
    return n == 0 ? "<none>" : std::string(buffer, n);
}

TEST(FormatInputTraceMessage, BodiesByKindAndMessage) {
    // Mouse messages 0x200 to 0x20E add x and y as signed 16-bit halves of lParam's low 32 bits,
    // then wParam in hex: 0xfffb000a gives x 10 and y -5. Key messages 0x100, 0x101, 0x104 and
    // 0x105 add the code from wParam's low 32 bits or "masked", the repeat count as lParam's
    // unsigned low 16 bits, and modifier flags where 1 is s, 2 is c and 4 is a, so 3 gives "sc-".
    // Kinds outside 0 to 3 give 0.
    const MessageCase cases[] = {
        {"left button down at (10, -5)", 0, 0x201, 0x1a2b, 0x1, 0xfffb000a, 0, "msg 0x201 0x1a2b 10 -5 0x1"},
        {"wheel: the delta is in wParam", 0, 0x20a, 0x1a2b, 0xff880000, 0xc8012c, 0,
         "msg 0x20a 0x1a2b 300 200 0xff880000"},
        {"mouse move of kind 1", 1, 0x200, 0x1a2b, 0x0, 0x70003, 0, "msg 0x200 0x1a2b 3 7 0x0"},
        {"the lowest 16-bit values", 0, 0x200, 0x1a2b, 0x0, 0x80008000, 0, "msg 0x200 0x1a2b -32768 -32768 0x0"},
        {"x and y ignore the high half of lParam", 0, 0x201, 0x1, 0x0, 0xffffffff00010002ull, 0,
         "msg 0x201 0x1 2 1 0x0"},
        {"0x20E is the last mouse message", 0, 0x20e, 0x1a2b, 0x4, 0x10002, 0, "msg 0x20e 0x1a2b 2 1 0x4"},
        {"0x20F has no tail", 0, 0x20f, 0x1a2b, 0x4, 0x10002, 0, "msg 0x20f 0x1a2b"},
        {"0x1FF has no tail", 0, 0x1ff, 0x1a2b, 0x4, 0x10002, 0, "msg 0x1ff 0x1a2b"},
        {"digit key down", 0, 0x100, 0x1a2b, 0x37, 1, 0, "msg 0x100 0x1a2b key 0x37 1 ---"},
        {"period key up with Shift and Ctrl", 0, 0x101, 0x1a2b, 0xbe, 1, 3, "msg 0x101 0x1a2b key 0xbe 1 sc-"},
        {"Alt+F4 as a system key", 0, 0x104, 0x1a2b, 0x73, 1, 4, "msg 0x104 0x1a2b key 0x73 1 --a"},
        {"system key up has the key tail", 0, 0x105, 0x1a2b, 0x12, 1, 7, "msg 0x105 0x1a2b key 0x12 1 sca"},
        {"a letter is masked", 0, 0x100, 0x1a2b, 0x41, 2, 0, "msg 0x100 0x1a2b key masked 2 ---"},
        {"the input method's key is masked", 0, 0x100, 0x1a2b, 0xe5, 1, 0, "msg 0x100 0x1a2b key masked 1 ---"},
        {"the repeat count is the low 16 bits, unsigned", 0, 0x100, 0x1a2b, 0x0d, 0xc001ffff, 0,
         "msg 0x100 0x1a2b key 0xd 65535 ---"},
        {"a named code in the low 32 bits of wParam", 0, 0x100, 0x1a2b, 0x100000025ull, 1, 0,
         "msg 0x100 0x1a2b key 0x25 1 ---"},
        {"a key message of kind 1 has the key tail too", 1, 0x101, 0x1a2b, 0x41, 1, 2,
         "msg 0x101 0x1a2b key masked 1 -c-"},
        {"WM_CHAR is no key message", 0, 0x102, 0x1a2b, 0x41, 1, 0, "msg 0x102 0x1a2b"},
        {"a posted close", 0, 0x10, 0x1a2b, 0, 0, 0, "msg 0x10 0x1a2b"},
        {"message id and window zero", 0, 0x0, 0x0, 0, 0, 0, "msg 0x0 0x0"},
        {"the window at its full width", 0, 0x10, 0xffffffffffffffffull, 0, 0, 0, "msg 0x10 0xffffffffffffffff"},
        {"a pulse: its id only", 2, 0x113, 0x1a2b, 7, 9, 0, "pulse 0x113"},
        {"a sent size message", 3, 0x5, 0x1a2b, 0, 0x2580320, 0, "wnd 0x5 0x1a2b 0x0 0x2580320"},
        {"a sent message keeps both parameters whole", 3, 0x201, 0x1, 0x8000000000000000ull, 0xfffb000a, 7,
         "wnd 0x201 0x1 0x8000000000000000 0xfffb000a"},
        {"kind 4: rec lines are not a message's", 4, 0x201, 0x1a2b, 0, 0, 0, nullptr},
        {"kind 5", 5, 0x201, 0x1a2b, 0, 0, 0, nullptr},
        {"a negative kind", -1, 0x201, 0x1a2b, 0, 0, 0, nullptr},
    };
    for (const MessageCase& c : cases) EXPECT_EQ(format(c), c.body ? c.body : "<none>") << c.what;
}

// The room must cover the text exactly, with no extra byte for a terminator; one byte short gives
// 0 rather than a cut text. "pulse 0x113" is 11 bytes.
TEST(FormatInputTraceMessage, ATextThatDoesNotFitIsNotWrittenAtAll) {
    const MessageCase down{"left button down", 0, 0x201, 0x1a2b, 0x1, 0xfffb000a, 0, nullptr};
    const std::string whole = "msg 0x201 0x1a2b 10 -5 0x1";
    EXPECT_EQ(format(down, whole.size()), whole) << "exactly as many bytes as the text needs";
    EXPECT_EQ(format(down, whole.size() - 1), "<none>") << "one byte short";
    EXPECT_EQ(format(down, 8), "<none>");
    EXPECT_EQ(format(down, 0), "<none>");
    const MessageCase pulse{"pulse", 2, 0x113, 0, 0, 0, 0, nullptr};
    EXPECT_EQ(format(pulse, 11), "pulse 0x113");
    EXPECT_EQ(format(pulse, 10), "<none>");
}

TEST(FormatInputTraceMessage, FiftyFiveKeysAreNamedAndEveryOtherCodeIsMasked) {
    // The named keys, written out by hand.
    std::string named(256, '-');
    // The eleven single codes and five ranges add up to the 55 codes whose number is printed;
    // every other code from 0 to 255 must come out as "masked".
    for (uint32_t code : {0x08u, 0x09u, 0x0Du, 0x10u, 0x11u, 0x12u, 0x1Bu, 0x2Eu, 0x6Bu, 0x6Du, 0x6Eu}) named[code] = 'n';
    for (uint32_t code = 0x21; code <= 0x28; ++code) named[code] = 'n';
    for (uint32_t code = 0x30; code <= 0x39; ++code) named[code] = 'n';
    for (uint32_t code = 0x60; code <= 0x69; ++code) named[code] = 'n';
    for (uint32_t code = 0x70; code <= 0x7B; ++code) named[code] = 'n';
    for (uint32_t code = 0xBB; code <= 0xBE; ++code) named[code] = 'n';
    ASSERT_EQ(std::count(named.begin(), named.end(), 'n'), 55);
    std::string seen(256, '-');
    for (uint32_t code = 0; code < 256; ++code) {
        const MessageCase key{"key down", 0, 0x100, 0x1, code, 1, 0, nullptr};
        const std::string body = format(key);
        // A code counts as named when its body lacks "masked", and the map built this way must
        // equal the hand-written one.
        if (body.find("masked") == std::string::npos) seen[code] = 'n';
    }
    EXPECT_EQ(seen, named);
}

}  // namespace
