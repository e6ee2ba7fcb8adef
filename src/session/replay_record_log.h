#pragma once
// replay_log.txt, the record of a session: one JSON object per line for every
// session event (record lines, beginning {"v":1) and human-readable notes
// (comment lines, beginning "# "), UTF-8 after a byte-order mark, each line
// ended by a single "\n". Nothing is written while gReplayLogPath is empty.
// Records take step ids 1, 2, 3 ... only while the settings' qReplayLog is on;
// notes are written also while it is off. No writer reports a failure: a
// failed append becomes one "replay_log_write_error" capture issue per
// session.
//
//   # [2025-05-30_08:15:00] Session Start: Boot - inputs/masterdata_001.xlsx
//   {"v":1,"stepId":1,"timestamp":"2025-05-30_08:15:00","type":"SessionStart",...}
//   # 2025-05-30_08:15:00: Excel文件：
#include <cstdint>
#include <string>

#include "core/wstr.h"

// Tab, line feed, carriage return, double quote and backslash as \t, \n, \r,
// \" and \\; every other unit unchanged.
WStr jsonEscapeText(const WStr& text);

// ,"<key>": (the start of a member after the first) and ,"<key>":"<text>"
// with the text escaped as jsonEscapeText does. Keys are ASCII, as
// session/replay_record_keys.h gives them.
WStr recordMemberHead(const char* key);
WStr recordTextMember(const char* key, const WStr& value);

// {"v":1[,"stepId":<id>],"timestamp":"<stamp>","type":"<type>"  without the
// closing brace; stepId only when not 0.
WStr replayRecordHead(const WStr& recordType, const WStr& timestamp, uint32_t stepId);

// The SessionStart record: its note, the manifest's "sourceType" and
// "sourceFile", the record line with the build identity, its trace line and
// the step counters with a state snapshot.
void logSessionStart(const WStr& sourceType, const WStr& sourceFile);

// A note: the time stamp, ": " and the text, as comment lines. source names
// the caller and is not written.
void replayNote(const WStr& source, const WStr& text);

// The text as comment lines: split at "\n", "\r" dropped, each piece written
// as "# " + piece; no line for an empty text or for a final "\n".
void writeReplayNoteLines(const WStr& text);

// Appends bytes that already end with "\n"; a failure is noted once per
// session as the capture issue "replay_log_write_error".
void writeReplayRecord(const std::string& utf8Line);
