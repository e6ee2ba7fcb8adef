#pragma once
// The article master: every article (carton, unit load, box type) by its
// dense index ja, with lookup maps and per-article copies of the values the
// solver reads most. Rows are appended and edited in place, never erased;
// indexes stay valid until clear().
#include <cstdint>
#include <map>
#include <vector>

#include <absl/container/flat_hash_map.h>

#include "core/wstr.h"

inline constexpr int32_t kArtUnset = 0x3fffffff;

// One article row.
struct Art {
    int32_t ja = -1;              // own index
    int32_t jtt = -1;             // record in the per-article type master; -1 until bound
    int32_t je = -1;              // unit entry; -1 for an article without one (every G7 row)
    WStr name;                    // name lookups use it
    int32_t nArtNo = kArtUnset;   // numeric article number
    int32_t nArtKey = kArtUnset;  // runtime key tying the scopes of one article together
    WStr codeText;                // article number as text
    WStr fullNameCn;
    WStr shortName;
    WStr fullNameEn;  // carries the finish words drawing colours are chosen from
    WStr altName;
    int64_t volOwn = 0;  // own net volume, mm³; meaningful when qVolOwn is 1
    uint8_t qVolOwn = 0;
    int32_t wtOwn = 0;  // own gross weight, g; meaningful when qWtOwn is 1
    uint8_t qWtOwn = 0;
    uint8_t qT = 0;   // box-type packing flag
    int32_t jt = -1;  // box type; -1 none
    int32_t nCount = 1;
    uint8_t qWtGiven = 0;  // the box type's weight was given (also when 0)
    uint8_t qSetB = 0;     // catalog filter flags of the account's two filter columns
    uint8_t qSetA = 0;
    uint8_t qDeleted = 0;  // soft-deleted row
    int32_t tabScope = 0;  // tab of a tab-local row; meaningful when qTabLocal is 1
    int32_t baseJa = -1;   // catalog row a tab-local row was made from; -1 none
    uint8_t qTabLocal = 0;
};

class ArtMaster {
public:
    std::vector<Art> arts;                              // indexed by ja
    int32_t nArt = 0;                                   // rows as of the last refresh
    absl::flat_hash_map<int32_t, int32_t> artNoIndex;   // nArtNo -> ja
    std::map<WStr, int32_t> nameIds;                    // name -> nArtKey
    absl::flat_hash_map<int64_t, int32_t> tabKeyIndex;  // nArtKey × 10000 + tab -> ja
    std::vector<int32_t> jttOfJa;
    std::vector<int32_t> jer;  // je per ja
    std::vector<WStr> codeTexts;
    std::vector<WStr> artNames;
    std::vector<int32_t> ncpOfJa;                 // pieces per unit
    std::vector<int32_t> nqOfJa;                  // full variant count
    std::vector<int32_t> zeroCounts;              // one 0 per ja, copied to start count arrays
    uint8_t qwt = 0;                              // G7: some visible row has a given weight
    const std::vector<uint32_t>* mJac = nullptr;  // default effective catalog (interned); null after clear

    // Empties the rows, maps and per-article vectors (zeroCounts is replaced
    // at the next refresh); mJac becomes null and qwt 0.
    void clear();
};

extern ArtMaster theArtMaster;
