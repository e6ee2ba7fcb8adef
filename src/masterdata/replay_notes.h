#pragma once
// Where the master data readers' replay notes go. The readers note what is
// worth knowing but no failure (duplicate headers, duplicate container IDs);
// the note goes to the replay log of the open session through the writer
// registered here, which the account boot registers (the replay log's
// replayNote). With no writer registered a note is dropped, as a note is
// when no replay session is open. Main thread only.
#include "core/wstr.h"

using MasterdataNoteWriter = void (*)(const WStr& source, const WStr& text);

// Registers the writer (nullptr: none); returns the one it replaces.
MasterdataNoteWriter setMasterdataNoteWriter(MasterdataNoteWriter writer);
// Passes the note to the registered writer; the source names the caller and
// is not written.
void masterdataNote(const WStr& source, const WStr& text);
