#pragma once
// input_trace.txt: a low-level, time-ordered trace of the session in the
// bundle folder, one line per reported input event (kinds 0 to 2, from a
// host), per record (kind 4, "rec <step> <type> <label|-> <stamp>") and per
// mark (kind 5, "mark <text>"). Each line is the milliseconds since 1970 UTC,
// a blank and the text with bytes below 0x20 and 0x7F as "?", cut to 255
// bytes, then "\n". The file is opened by the first line that passes the
// gates (owner thread, trace not off, replay log open, qReplayLog on); a
// failed open waits 1 s before the next try. Failures are noted once in
// debug.log by the next record line; nothing here ever fails towards the
// caller.
#include <cstddef>
#include <cstdint>

#include "core/wstr.h"

void writeInputTrace(int32_t kind, const char* text, size_t length);
void traceRecord(uint32_t stepId, const WStr& recordType, const WStr& label, const WStr& timestamp);
void traceMark(const WStr& text);

// Arms the trace at "input_trace.txt" of the open bundle folder for the
// calling thread (the file itself comes with the first line).
void openInputTrace();
// Switches the trace off and closes its file.
void closeInputTrace();
