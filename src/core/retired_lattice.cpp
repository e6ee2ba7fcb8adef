#include "core/retired_lattice.h"

#include <stdexcept>

#include "core/text.h"
#include "core/ui_language.h"

void throwRetiredLatticeError(const WStr& workbookPath) {
    const bool zh = chineseUiInForce();
    const WStr detail =
        zh ? WStr(u"此文件由已停用的 0.1 英寸计算网格版本保存（DualIntegerLatticeV1），其中的长度是网格刻度而不是毫米，"
                  u"按毫米打开会使全部尺寸改变。请用保存它的那个版本导出原始尺寸后重新保存。")
           : WStr(u"This file was saved by the retired 0.1-inch calculation lattice build. Its lengths are lattice "
                  u"ticks, not millimetres, so opening it as millimetres would rescale every dimension. Re-export "
                  u"its source specifications from the build that produced it and save again.");
    if (workbookPath.empty()) throw std::runtime_error(wstrToUtf8(detail));
    // The read-failure frame of master data: subject, detail, then the
    // workbook (its first sheet).
    const WStr where = workbookPath + u", 表1";
    const WStr text = zh ? u"读取文件失败：" + detail + u"\n文件：" + where
                         : u"Failed to read workbook: " + detail + u"\nFile: " + where;
    throw std::runtime_error(wstrToUtf8(text));
}
