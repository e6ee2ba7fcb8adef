/*
 * Builds the bilingual failure texts for masterdata reads and throws them. Every read failure goes
 * through masterdataReadFailure, whose last line names the file. namesWorkbook recognises that
 * line, and readNamingWorkbook uses it to add the frame only to exceptions that lack one. The
 * language comes from the account profile at each call, and the thrown errors are
 * std::runtime_error carrying UTF-8.
 */
#include "masterdata/error_texts.h"

#include <exception>
#include <stdexcept>

#include "config/account_profile.h"
#include "core/retired_lattice.h"
#include "core/text.h"
#include "workbook/exl.h"

namespace {

bool chinese() { return theAccountProfile.chineseUi; }

WStr pick(const WStr& zh, const WStr& en) { return chinese() ? zh : en; }

// The extension after the last dot; empty when there is no dot.
WStr extensionOf(const WStr& path) {
    const size_t dot = path.rfind(u'.');
    return dot == WStr::npos ? WStr() : path.substr(dot + 1);
}

}  // namespace

WStr masterdataReadFailure(const ExlRef& ref, const WStr& subjectZh, const WStr& subjectEn, const WStr& detail) {
    // The file line must stay last, because namesWorkbook tests only the text after the final
    // newline.
    if (chinese()) return u"读取" + subjectZh + u"失败：" + detail + u"\n文件：" + ref.describe();
    return u"Failed to read " + subjectEn + u": " + detail + u"\nFile: " + ref.describe();
}

WStr missingSheetText(const ExlRef& ref, const WStr& subjectZh, const WStr& subjectEn, const WStr& sheetName) {
    return masterdataReadFailure(ref, subjectZh, subjectEn, pick(u"缺少工作表：", u"missing sheet: ") + sheetName);
}

WStr missingColumnsText(const ExlRef& ref, const WStr& subjectZh, const WStr& subjectEn,
                        const std::vector<WStr>& columnNames) {
    return masterdataReadFailure(ref, subjectZh, subjectEn,
                                 pick(u"缺少必要列：", u"missing required column(s): ") + joinWithCommas(columnNames));
}

WStr noDataRowsText(const ExlRef& ref, const WStr& subjectZh, const WStr& subjectEn) {
    return masterdataReadFailure(ref, subjectZh, subjectEn,
                                 pick(u"没有读到有效数据行。", u"no valid data rows were found."));
}

WStr workbookOpenProblem(const ExlRef& ref, const WStr& subjectZh, const WStr& subjectEn) {
    // The lambda captures nothing, so it converts to the function pointer the overload below
    // takes. Its open test constructs an Exl on the reference's sheet.
    return workbookOpenProblem(ref, subjectZh, subjectEn, [](const ExlRef& r) { return Exl(r).isOpen(); });
}

WStr workbookOpenProblem(const ExlRef& ref, const WStr& subjectZh, const WStr& subjectEn,
                         bool (*opensOnSheet)(const ExlRef& ref)) {
    const WStr unreadable = pick(u"无法读取 Excel 内容。", u"cannot read the Excel content.");
    try {
        // A missing file is reported before any open is tried, so the text says the file was not
        // found rather than that it cannot be opened.
        if (!pathExists(ref.path)) {
            return masterdataReadFailure(ref, subjectZh, subjectEn, pick(u"找不到文件。", u"file was not found."));
        }
        if (opensOnSheet(ref)) return WStr();
        return masterdataReadFailure(ref, subjectZh, subjectEn,
                                     pick(u"无法打开 Excel 文件或工作表。", u"cannot open the Excel file or sheet."));
    } catch (const std::exception& e) {
        return masterdataReadFailure(ref, subjectZh, subjectEn, unreadable + u"\n" + utf8ToWStr(e.what()));
    } catch (...) {
        return masterdataReadFailure(ref, subjectZh, subjectEn, unreadable);
    }
}

WStr saveTemplateProblem(const ExlRef& ref, const WStr& subjectZh, const WStr& subjectEn) {
    WStr problem = workbookOpenProblem(ref, subjectZh, subjectEn);
    if (!problem.empty()) return problem;
    const WStr extension = extensionOf(ref.path);
    // The extension must match exactly, as in requireXlsxMasterdata: only "xlsx" or "XLSX" pass.
    if (extension != u"xlsx" && extension != u"XLSX") {
        return masterdataReadFailure(
            ref, subjectZh, subjectEn,
            pick(u"此文件用于保存输出，必须是 .xlsx；.xls 兼容文件只能读取，不能作为保存模板。",
                 u"this file is used for output saves and must be .xlsx; legacy .xls files are read-only and cannot "
                 u"be save templates."));
    }
    try {
        // The workbook is opened a second time after workbookOpenProblem. It is accepted as a
        // template only when this open reports a patch writer.
        const Exl book(ref);
        if (book.hasPatchWriter()) return WStr();
    } catch (...) {
        // A workbook whose second opening throws has no writer either.
    }
    return masterdataReadFailure(ref, subjectZh, subjectEn,
                                 pick(u"未启用 .xlsx 保存后端，不能作为保存模板。",
                                      u"the .xlsx save backend is unavailable, so this file cannot be used as a "
                                      u"save template."));
}

void requireSaveTemplate(const ExlRef& ref, const WStr& subjectZh, const WStr& subjectEn) {
    const WStr problem = saveTemplateProblem(ref, subjectZh, subjectEn);
    if (!problem.empty()) throwRuntimeError(problem);
}

bool namesWorkbook(const WStr& text) {
    const size_t cut = text.rfind(u'\n');
    // Example: "Failed to read container master: x\nFile: a.xlsx" ends in a file line and counts.
    // A text with no newline is tested whole.
    const WStr last = cut == WStr::npos ? text : text.substr(cut + 1);
    return last.starts_with(u"File: ") || last.starts_with(u"文件：");
}

void readNamingWorkbook(const ExlRef& ref, const WStr& subjectZh, const WStr& subjectEn,
                        const std::function<void()>& read) {
    try {
        read();
    } catch (const std::exception& e) {
        const WStr text = utf8ToWStr(e.what());
        // Texts that already name the workbook are rethrown unchanged, so a nested
        // readNamingWorkbook adds no second frame. Exceptions not derived from std::exception pass
        // through untouched.
        if (namesWorkbook(text)) throw;
        throwRuntimeError(masterdataReadFailure(ref, subjectZh, subjectEn, text));
    }
}

void throwRuntimeError(const WStr& text) { throw std::runtime_error(wstrToUtf8(text)); }

void throwRuntimeRowError(const WStr& workbookPath, const WStr& subjectZh, const WStr& subjectEn, const WStr& rowKey,
                          const WStr& columnName, const WStr& detail) {
    // Example: rowKey "40H", column "Length" and detail "must be positive" give "runtime row 40H,
    // Length: must be positive". An empty key drops the key and its space.
    WStr text = u"runtime row";
    if (!rowKey.empty()) text += u" " + rowKey;
    text += u", " + columnName + u": " + detail;
    throwRuntimeError(masterdataReadFailure(ExlRef(workbookPath, 0), subjectZh, subjectEn, text));
}

void throwMasterdataWorkbookError(const WStr& workbookPath, const WStr& detail) {
    throwRuntimeError(masterdataReadFailure(ExlRef(workbookPath, 0), u"主数据文件", u"masterdata workbook", detail));
}

void throwLatticeFileError(const WStr& workbookPath) {
    // An empty path throws throwRetiredLatticeError's own error, without the workbook frame.
    if (workbookPath.empty()) throwRetiredLatticeError();
    throwRuntimeError(masterdataReadFailure(ExlRef(workbookPath, 0), u"文件", u"workbook", retiredLatticeText()));
}

WStr uniqueIdReason() {
    return pick(u"必须唯一。每个型号只保留一行；收货方专用参数请另建型号（如 40H-STO，并填 Rcv 列）；备份行请在型号前加"
                u"“备注”或移到独立工作表",
                u"must be unique. Keep one row per ID; for receiver-specific values add a new ID (e.g. 40H-STO) with "
                u"its Rcv list; prefix a backup row's ID with Comment or move it to a separate sheet");
}

// {"a", "b"} gives "a, b", and an empty list gives empty text.
WStr joinWithCommas(const std::vector<WStr>& texts) {
    WStr out;
    for (size_t i = 0; i < texts.size(); ++i) {
        if (i > 0) out += u", ";
        out += texts[i];
    }
    return out;
}
