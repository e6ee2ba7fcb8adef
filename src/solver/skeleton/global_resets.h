#pragma once
// The global resets of the solver's masters, memos and caches. Ids handed out
// by them refer to one another, so they are cleared together, never one by
// one, each routine in a fixed order.
//
// resetAllMasters runs the steps below in this order. The steps whose table
// lives in this layer are done here; a master or memo of another subsystem
// (the SKU masters, the stack generators, the E-to-B and block-sequence
// memos, the LkN floor entries, the K7 flatten memo, the FrontTTnp cache)
// registers its reset as a listener of its step, usually from a static
// initialiser of its own file. Within a step the reset done here runs first,
// then the listeners in the order they registered; registering the same
// function twice for one step keeps one registration.
#include <cstdint>

#include "core/wstr.h"
#include "workbook/exl_ref.h"

enum class ResetStep : uint8_t {
    SkuQtyMaster,    // 1  the SKU quantity master (and the SKU master)
    TMaster,         // 2
    DMaster,         // 3
    DDMaster,        // 4  room for 40,000 entries kept
    EyMaster,        // 5
    EMaster,         // 6
    TTMaster,        // 7
    ArtMaster,       // 8
    UeMaster,        // 9  the sentinel entry 0 left
    D6Memo,          // 10
    E8Memo,          // 11 the sentinel entry 0 left
    EpGen,           // 12 the stack generators, in this order
    E8Gen,
    EqGen,
    EpMemo,          // 13 10,000 entries reserved again
    EqMemo,          //    1,000 entries reserved again
    EdMemo,          // 14
    EtoBMemo,        // 15
    EtoBBMemo,
    BMemo,           // 16
    BSeqMemo,
    BSeqBeamMemo,
    Ldm,             // 17 the LkN floor entries down to the sentinel, both index maps emptied
    K7Flatten,       // 18 the K7 flatten memo
    K7Maps,          // 19 the K7 tables; their clear hooks clear the DPP memo and its kin
    FrontTTnp,       // 20 the FrontTTnp cache once more
};
inline constexpr int kResetStepCount = static_cast<int>(ResetStep::FrontTTnp) + 1;

using ResetListener = void (*)();
// Adds a listener to a step; answers true (for use in a static initialiser).
bool registerResetListener(ResetStep step, ResetListener listener);

// Clears every master, memo and cache that master data feeds, back to the
// empty state of start-up, before an account's master data is read. The
// container-spec, container, receiver, milk-run, dunnage and honeycomb
// masters, the pair-recipe cache and the block-id counter are kept.
void resetAllMasters();

// After the container master changed (a runtime row appended): the container
// specifications are rebuilt from the rows and the container template becomes
// blank again (so the next use of a container resets what depends on it),
// then the steps from the E-to-B memos to the K7 tables run, keeping the
// articles and units. Throws the specification limit message, changing
// nothing, when the rows hold too many distinct geometries.
void ctrMasterSync();

// After articles were added to the article master: its indexes are rebuilt
// (ArtMaster::refresh) and the unit entries' pairwise footprint table again
// for the current entry count; outside the G7 family the per-article type
// records and the unit variants are cooked for what was added, and with the
// grouped-stacking switch also the footprint orientations and the unit grids.
// Only appends to those masters, so every id handed out before stays valid.
void cookArticleDependents();

// Reads the article sheet of the master data workbook at path into the
// article master with the reader of the account's edition family
// (ArtMaster::readArticleWorkbook), then cookArticleDependents. A workbook
// that does not open or a bad cell throws the reader's error before anything
// is cooked; the article master then holds what it held.
void loadArticlesAndCook(const WStr& path);
// The same from the referenced sheet of the workbook (the article sheet that
// the account profile names, which a workbook manifest may route elsewhere
// than sheet 0); the path form reads sheet 0.
void loadArticlesAndCook(const ExlRef& ref);
