/*
 * Makes Art values and a container row for tests without adding them to theArtMaster. Unit
 * articles get their shape from theEMaster.internPiece, box-type articles get an interned TKey,
 * and the row has its cells bound before its fields are filled.
 */
#include "selftest/test_articles.h"

#include "masters/e_master.h"
#include "solver/recipes/box_type.h"

Art makeH7TestArt(int32_t ja, int32_t nArtKey, const WStr& name, int16_t l, int16_t w, int16_t h, int32_t weight,
                  int32_t capacity) {
    Art a;
    a.ja = ja;
    a.nArtKey = nArtKey;
    a.setCatalogEntry(name, theEMaster.internPiece(l, w, h, weight, capacity));
    return a;
}

void appendH7TestArt(std::vector<Art>& arts, const WStr& name, int16_t l, int16_t w, int16_t h, int32_t weight,
                     int32_t capacity) {
    const int32_t size = static_cast<int32_t>(arts.size());
    // The index is read before push_back, so with three articles already in the list the new one
    // gets ja 3 and nArtKey 16004.
    arts.push_back(makeH7TestArt(size, 16001 + size, name, l, w, h, weight, capacity));
}

Art makeG7TestArt(int32_t ja, int32_t nArtKey, const WStr& name, int16_t l, int16_t w, int16_t h, int32_t weight,
                  bool upright, bool weightProvided) {
    Art a;
    a.ja = ja;
    a.nArtKey = nArtKey;
    a.setName(name);
    a.qWtGiven = weightProvided ? 1 : 0;
    TKey key{l, w, h, weight, static_cast<uint8_t>(weightProvided), static_cast<uint8_t>(upright)};
    a.jt = static_cast<int32_t>(internTKey(key));
    return a;
}

CtrRow makeTestCtrRow(const WStr& id, int16_t length, int16_t width, int16_t height, int32_t capacity) {
    CtrRow row;
    row.readCells({u"ID", u"Length", u"Width", u"Height", u"Capacity"});
    row.id = id;
    row.shortName = id;
    row.fullName = id;
    row.lz = length;
    row.lx = width;
    row.ly = height;
    row.wv = capacity;
    // Widened to 64 bits before multiplying, because a container of 12000 x 2690 x 2340 has a
    // volume of about 7.6e10, which is past the int32 range.
    row.vol = int64_t{length} * (int64_t{height} * width);
    return row;
}
