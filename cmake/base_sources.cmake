# Sources outside core/, platform/ and workbook/ that the base library needs,
# and sources below those folders that belong to the full library instead.
set(VUZI_BASE_EXTRA
  ${CMAKE_SOURCE_DIR}/src/config/account_profile.cpp
  ${CMAKE_SOURCE_DIR}/src/config/settings.cpp
  ${CMAKE_SOURCE_DIR}/src/config/settings_file.cpp
  ${CMAKE_SOURCE_DIR}/src/config/settings_sections.cpp
  ${CMAKE_SOURCE_DIR}/src/masterdata/retired_lattice.cpp
)
set(VUZI_BASE_EXCLUDE
  # Reads the generated built-in workbook table, which only vuzi holds.
  ${CMAKE_SOURCE_DIR}/src/workbook/builtin_workbooks.cpp
)
# Sources generated into the build tree for the full library.
set(VUZI_BUILTIN_WORKBOOK_TABLE ${CMAKE_BINARY_DIR}/generated/builtin_workbook_table.cpp)
set(VUZI_GENERATED_SOURCES
  ${VUZI_BUILTIN_WORKBOOK_TABLE}
)
