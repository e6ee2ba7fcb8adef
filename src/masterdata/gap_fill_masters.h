#pragma once
// Whether the gap fill can run: the gap-fill computation, the gap-filled
// drawing and the gap-fill export skip themselves unless both gap-fill
// masters hold entries.

// theDunnageMaster and theHoneycombMaster both hold at least one entry.
bool hasGapFillMasters();
