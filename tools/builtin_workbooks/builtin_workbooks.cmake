# The built-in workbook table. Its generator links vuzi_base only: it writes
# every built-in workbook from its description with the .xlsx patch writer and
# emits the table's source into the build tree, which the vuzi library compiles
# (VUZI_GENERATED_SOURCES, cmake/base_sources.cmake). Included from the top
# level, so that vuzi gets the rule that makes the file.
file(GLOB VUZI_BUILTIN_WORKBOOKS_TOOL_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*.cpp)
add_executable(vuzi_builtin_workbooks ${VUZI_BUILTIN_WORKBOOKS_TOOL_SOURCES})
target_link_libraries(vuzi_builtin_workbooks PRIVATE vuzi_base)
vuzi_unity(vuzi_builtin_workbooks 16)

add_custom_command(
  OUTPUT ${VUZI_BUILTIN_WORKBOOK_TABLE}
  COMMAND vuzi_builtin_workbooks ${VUZI_BUILTIN_WORKBOOK_TABLE}
  DEPENDS vuzi_builtin_workbooks
  COMMENT "Writing the built-in workbook table"
  VERBATIM)

# The sample data workbooks below data/ are written by the same generator
# (`cmake --build build --target sample_data` rewrites the committed files);
# CTest writes them into the build folder and compares them with the
# committed ones, so the two cannot drift apart.
add_custom_target(sample_data
  COMMAND vuzi_builtin_workbooks --write-data ${CMAKE_SOURCE_DIR}
  DEPENDS vuzi_builtin_workbooks
  COMMENT "Writing the sample data workbooks below data/"
  VERBATIM)
