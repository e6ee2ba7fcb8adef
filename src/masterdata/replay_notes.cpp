/*
 * Holds one process-wide function pointer: setMasterdataNoteWriter swaps it and hands back the old
 * one so it can be restored, and masterdataNote forwards through it.
 */
#include "masterdata/replay_notes.h"

namespace {

MasterdataNoteWriter theWriter = nullptr;

}  // namespace

MasterdataNoteWriter setMasterdataNoteWriter(MasterdataNoteWriter writer) {
    const MasterdataNoteWriter previous = theWriter;
    theWriter = writer;
    return previous;
}

void masterdataNote(const WStr& source, const WStr& text) {
    if (theWriter) theWriter(source, text);
}
