#pragma once
// "--wantbase-cands-png": for one unit entry (je) that wants a base, the
// stacks the generators build on bases for it are counted, the first few
// drawn as small 3-D pictures (metafile, then PNG) and listed in
// wantbase_cands.md in the output folder.
//
// Exit codes: 0 done; 1 wrong argument count, a bad number or any standard
// error while it runs (with the family's usage text); 2 boot failed; 3 je not
// resolved; 4 output folder not made, or wantbase_cands.md not written; 5 no
// candidates; 6 no container spec; 7 no candidate matches baseNhOnly.
// Main thread only.
#include <cstdint>
#include <utility>
#include <vector>

#include "core/wstr.h"
#include "solver/stacks/stack_element.h"

// The command on the whole command line (argv[1] is the option); the exit
// code.
int runWantBaseCandsPng(int argc, const WStr* argv);

// "auto" in any case: the first want-base je (supply 1 per entry), -1 when
// there is none. Decimal digits only: that je when it is an entry, else -1.
// Otherwise the je of the article whose id text is exactly the text, else of
// the article found by its article number; -1 when none is.
int32_t resolveWantBaseJe(const WStr& text);

// Draws the stack as a 3-D picture at pngPath (a metafile beside it, deleted
// afterwards). False with a "render_debug jep=<jep>\treason=..." line on
// standard error when it has no footprint, no placed units or the picture
// cannot be made.
bool renderCandidatePng(uint32_t jep, const WStr& pngPath, int32_t width, int32_t height);

// Writes folder/wantbase_cands.md, replacing it atomically (a temporary
// sibling, synced and renamed over it). False when it cannot be written: the
// folder does not stand, a folder, a device or a pipe stands at that path,
// or the write, sync or rename failed; the former file is then kept as it
// was.
bool writeWantbaseCandsMd(const WStr& folder, const std::vector<std::pair<uint32_t, WStr>>& rendered, int32_t je);

// The layer leaves a gap between its members: fewer than two members is no
// gap; otherwise the summed footprint areas are below the area of their
// bounding rectangle.
bool eqHasSideGap(uint32_t jeq);

// The je at the bottom of an element: an Ep by its first element, an Eq by
// its first member's stack, a unit or grid its own je; fallback for an empty
// Ep or Eq.
int32_t jjeBaseJe(Jje jje, int32_t fallback);

// "je<base je><suffix>_je<top je>" of a stack of the given entry.
WStr candidateBaseName(int32_t je, const std::vector<Jje>& elements);

// The name safe as a file name: characters below U+0020, '"', '*', '/',
// ':', '<', '>', '?', '|' and '\' become "_"; full stops and blanks at the
// end are dropped; an empty result becomes "je<jep>".
WStr candidateFileName(const WStr& name, uint32_t jep);
