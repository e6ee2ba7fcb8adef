#pragma once
// The failure texts of master data: every failure met while a master data
// workbook is opened, checked, read or saved reaches the user as one text of
// a fixed shape, built here in the account's UI language at the moment of
// failure (theAccountProfile.chineseUi):
//
//   English  "Failed to read " + subject + ": " + detail + "\nFile: " + where
//   Chinese  "读取" + subject + "失败：" + detail + "\n文件：" + where
//
// where `where` is ExlRef::describe() («path, 表N», N 1-based). A subject is
// given as a pair: its Chinese and its English text ("产品表" / "article
// master", "集装箱表" / "container master", "主数据文件" / "masterdata
// workbook", "装箱图模板" / "shipment template", ...). Details that the row
// checks pass ("must be unique", ...) are English in both languages.
//
// The builders never fail; the throwers throw std::runtime_error whose what()
// is the UTF-8 text. Main thread only (they read the profile).
#include <functional>
#include <vector>

#include "core/wstr.h"
#include "workbook/exl_ref.h"

// The frame above; the detail goes in unchanged.
WStr masterdataReadFailure(const ExlRef& ref, const WStr& subjectZh, const WStr& subjectEn, const WStr& detail);
// Detail "missing sheet: " + name ("缺少工作表：" + name).
WStr missingSheetText(const ExlRef& ref, const WStr& subjectZh, const WStr& subjectEn, const WStr& sheetName);
// Detail "missing required column(s): " + names joined by ", " in the order
// given ("缺少必要列：" + names).
WStr missingColumnsText(const ExlRef& ref, const WStr& subjectZh, const WStr& subjectEn,
                        const std::vector<WStr>& columnNames);
// Detail "no valid data rows were found." ("没有读到有效数据行。").
WStr noDataRowsText(const ExlRef& ref, const WStr& subjectZh, const WStr& subjectEn);

// Empty when the workbook opens on the referenced sheet. Otherwise the frame
// with "file was not found." (no such path), "cannot open the Excel file or
// sheet." (it does not open there) or, when the checks themselves throw,
// "cannot read the Excel content." followed, for a standard exception, by a
// line feed and the exception's text. Never throws.
WStr workbookOpenProblem(const ExlRef& ref, const WStr& subjectZh, const WStr& subjectEn);
// The same with the opening step given (true: the workbook opens on the
// referenced sheet); whatever it throws is turned into text as above.
WStr workbookOpenProblem(const ExlRef& ref, const WStr& subjectZh, const WStr& subjectEn,
                         bool (*opensOnSheet)(const ExlRef& ref));
// Empty when the workbook can be written back as an output template: the
// open problem when there is one; else the .xlsx rule when the extension
// (after the last dot) is neither "xlsx" nor "XLSX"; else the patch-writer
// rule when the opened workbook has no .xlsx writer. Never throws.
WStr saveTemplateProblem(const ExlRef& ref, const WStr& subjectZh, const WStr& subjectEn);
// Throws the saveTemplateProblem text when it is not empty.
void requireSaveTemplate(const ExlRef& ref, const WStr& subjectZh, const WStr& subjectEn);

// True when the text ends as the frame does, naming its workbook: its last
// line begins "File: " or "文件：".
bool namesWorkbook(const WStr& text);
// Runs a read of the referenced sheet. A standard exception whose text does
// not name its workbook (a cell the reader cannot take: "Invalid workbook
// length at row 3, column 4.", "invalid stoi argument") leaves as the frame
// for the reference with that text as the detail, thrown; one that names
// its workbook, and any other exception, passes unchanged.
void readNamingWorkbook(const ExlRef& ref, const WStr& subjectZh, const WStr& subjectEn,
                        const std::function<void()>& read);

// Throws std::runtime_error with the text in UTF-8.
[[noreturn]] void throwRuntimeError(const WStr& text);
// A check of the in-memory masters before a save: the frame for the path's
// first sheet with the detail "runtime row" + (" " + key when the key is not
// empty) + ", " + column + ": " + detail; thrown.
[[noreturn]] void throwRuntimeRowError(const WStr& workbookPath, const WStr& subjectZh, const WStr& subjectEn,
                                       const WStr& rowKey, const WStr& columnName, const WStr& detail);
// The frame with "主数据文件" / "masterdata workbook", the path's first sheet
// and the detail; thrown.
[[noreturn]] void throwMasterdataWorkbookError(const WStr& workbookPath, const WStr& detail);
// Refuses a workbook saved on the retired length lattice: with an empty path
// the explanation alone, else the frame with "文件" / "workbook" and the
// path's first sheet; thrown.
[[noreturn]] void throwLatticeFileError(const WStr& workbookPath);

// The detail of a container ID that occurs twice, in the UI language (no
// full stop at the end).
WStr uniqueIdReason();
// The texts joined by ", ".
WStr joinWithCommas(const std::vector<WStr>& texts);
