/*
 * Builds the "; "-joined saved-against-current items of difference texts.
 */
#include "masterdata/saved_current.h"

void appendSavedCurrent(WStr& text, const WStr& name, const WStr& saved, const WStr& current) {
    if (saved == current) return;
    if (!text.empty()) text += u"; ";
    text += name + u": saved=" + saved + u", current=" + current;
}
