#pragma once
// The operations every stack element answers, dispatched on the kind in the
// top two bits of its jje:
//
//   operation        Ue             E8                 Ep                   Eq
//   jdBase           its jd         grid's jd          stack's jdBase       layer's jdBase
//   jdTop            its jd         grid's jd          top element's base   layer's jdTop
//   height           word           word               word                 tallest member
//   weight, topLoad  word           word               word                 sums
//   unit count       1              nL nW nH           sum                  sum
//   jue              its jue        its Ue's           -1                   -1
//   net volume       E's net volume x variant / F (times the grid's count); sums for Ep, Eq
//   vol              word height x the jd's area; sums for Ep, Eq
//
// Indexes are not checked except where the unit master checks a jue: a jje
// must come from the memos since their last reset.
#include <cstdint>
#include <vector>

#include "core/id_count.h"
#include "solver/stacks/stack_element.h"
#include "solver/stacks/ue_master.h"

int32_t gJjeJdBase(Jje e);
int32_t gJjeJdTop(Jje e);
int16_t gJjeHeight(Jje e);
int32_t gJjeWeight(Jje e);
int32_t gJjeTopLoad(Jje e);
int32_t gJjeUnitCount(Jje e);
int32_t gJjeJue(Jje e);
int64_t gJjeNetVolume(Jje e);
int64_t gJjeVol(Jje e);
std::vector<S8> gJjeS8List(Jje e);
// je -> variant steps held.
JnMap gJjeEnul(Jje e);
// Weight and centre-of-gravity height of the element standing at y0.
Gywt gJjeGywt(Jje e, int16_t y0);
// A base stack (the first list) with stacks standing on its top.
Gywt gStacksGywt(const std::vector<std::vector<Jje>>& stacks, int16_t y0);
// 0 for a Ue, 1 for an E8, one more than the deepest part for an Ep or Eq
// (1 when it has none).
uint8_t gJjeDepth(Jje e);
