/*
 * Builds the refusal text for a workbook on the retired lattice, in Chinese when that UI language
 * is in force and in English otherwise, and throws it as a UTF-8 std::runtime_error.
 */
#include "core/retired_lattice.h"

#include <stdexcept>

#include "core/text.h"
#include "core/ui_language.h"

WStr retiredLatticeText() {
    if (chineseUiInForce()) {
        return u"此文件由已停用的 0.1 英寸计算网格版本保存（DualIntegerLatticeV1），其中的长度是网格刻度而不是毫米，"
               u"按毫米打开会使全部尺寸改变。请用保存它的那个版本导出原始尺寸后重新保存。";
    }
    return u"This file was saved by the retired 0.1-inch calculation lattice build. Its lengths are lattice ticks, "
           u"not millimetres, so opening it as millimetres would rescale every dimension. Re-export its source "
           u"specifications from the build that produced it and save again.";
}

void throwRetiredLatticeError() { throw std::runtime_error(wstrToUtf8(retiredLatticeText())); }
