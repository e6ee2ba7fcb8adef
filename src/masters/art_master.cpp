#include "masters/art_master.h"

ArtMaster theArtMaster;

void ArtMaster::clear() {
    arts.clear();
    nArt = 0;
    artNoIndex.clear();
    nameIds.clear();
    tabKeyIndex.clear();
    jttOfJa.clear();
    jer.clear();
    codeTexts.clear();
    artNames.clear();
    ncpOfJa.clear();
    nqOfJa.clear();
    mJac = nullptr;
    qwt = 0;
}
