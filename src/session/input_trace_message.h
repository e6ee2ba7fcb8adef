#pragma once
// The text of an input-trace line for one window message, for a host that
// reports what reached its windows (kinds 0 to 3 of writeInputTrace):
//
//   kind 0, 1   "msg 0x<id> 0x<window>" and, by message id:
//                 0x200..0x20E (mouse)  " <x> <y> 0x<wParam>"  x and y the
//                     low and the next 16 bits of lParam, signed decimal
//                 0x100 0x101 0x104 0x105 (keys)  " key 0x<code>" for one of
//                     the 55 named keys below, else " key masked"; then
//                     " <repeat>" (low 16 bits of lParam) and " " with three
//                     flags: s or -, c or -, a or - (modifiers bit 0 Shift,
//                     bit 1 Ctrl, bit 2 Alt)
//                 any other id       nothing more
//   kind 2      "pulse 0x<id>"
//   kind 3      "wnd 0x<id> 0x<window> 0x<wParam> 0x<lParam>"
//
// Hexadecimal is lower case without leading zeros ("0x0" for zero); window,
// wParam and lParam keep their full 64-bit width. Typed text never reaches
// the trace: the named keys are Backspace, Tab, Enter, Shift, Ctrl, Alt,
// Esc, Page Up/Down, End, Home, the arrows, Delete, the digits, the keypad
// digits, plus, minus and decimal point, F1 to F12 and the main keyboard's
// plus, comma, minus and period keys; letters, the space bar, Insert and the
// input method's 0xE5 are masked.
//
// Fills buffer with at most capacity bytes and never allocates, so a host
// may call it where allocation is not safe. Returns the length of the whole
// text, or 0 (the buffer's content then means nothing) when the text does
// not fit or the kind is none of 0 to 3. No terminating zero is written.
#include <cstddef>
#include <cstdint>

size_t formatInputTraceMessage(char* buffer, size_t capacity, int32_t kind, uint32_t messageId, uint64_t window,
                               uint64_t wParam, uint64_t lParam, int32_t modifiers);
