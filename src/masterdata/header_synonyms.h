#pragma once
// Header texts of the G7 cargo sheet ("货物Cargo"): which header names which
// field. A header matches when it contains a text of the list (exact case),
// except the G7 weight column, whose header must equal one.
#include <vector>

#include "core/wstr.h"

const std::vector<WStr>& g7NameHeaders();      // "货名", "名", "Name", "name"
const std::vector<WStr>& g7LengthHeaders();    // "长", "Length", "length", "Len", "len"
const std::vector<WStr>& g7WidthHeaders();     // "宽", "Width", "width", "货物Cargo"
const std::vector<WStr>& g7HeightHeaders();    // "高", "Height", "height", "Heigth", "heigth"
const std::vector<WStr>& g7WeightHeaders();    // "重量", "重量/kg", ... "wt/kg" (weight in kg)
const std::vector<WStr>& g7UprightHeaders();   // "只平放", "保持朝上", "朝上", "上", "UprightOnly", ...

// The unit columns as the H7 cargo sheet ("cargos") heads them: beside the
// unit-load headers these take the one-character headers "长", "宽", "高",
// "重" (and "质量"), so that "长/mm" is a length column.
const std::vector<WStr>& ulLengthHeaders();  // "标托长", "长", "UL Length", ...
const std::vector<WStr>& ulWidthHeaders();   // "标托宽", "宽", "UL Width", ...
const std::vector<WStr>& ulHeightHeaders();  // "标托高", "高", "UL Height", ...
const std::vector<WStr>& ulWeightHeaders();  // "标托重", "质量", "重", "UL Weight", ...
