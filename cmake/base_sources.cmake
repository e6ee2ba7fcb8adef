# Sources outside core/, platform/ and workbook/ that the base library needs,
# and sources below those folders that belong to the full library instead.
# The layers keep the first list empty: the ground and the files layer include
# nothing above them.
set(VUZI_BASE_EXTRA)
set(VUZI_BASE_EXCLUDE
  # Read the generated built-in workbook table, which only vuzi holds.
  ${CMAKE_SOURCE_DIR}/src/workbook/builtin_workbook_table.cpp
  ${CMAKE_SOURCE_DIR}/src/workbook/builtin_workbooks.cpp
)
# Sources generated into the build tree for the full library.
set(VUZI_BUILTIN_WORKBOOK_TABLE ${CMAKE_BINARY_DIR}/generated/builtin_workbook_table.cpp)
set(VUZI_GENERATED_SOURCES
  ${VUZI_BUILTIN_WORKBOOK_TABLE}
)
