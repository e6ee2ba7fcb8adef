#pragma once
// Self-test of how an account chooses between its configured .xlsx workbook
// and an .xls of the same name: the .xlsx alone, the .xls as legacy
// fallback, an .xls refused where .xlsx is required, an older .xls ignored
// and a newer one a conflict, and which of these block start-up. Works in
// "excel_file_choice_test" below the working folder and removes it.
void testExcelFileLegacyChoice();
