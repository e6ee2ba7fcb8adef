# Unity batches. With CMAKE_UNITY_BUILD on (the default, see CMakeLists.txt)
# a target's sources compile in batches: one compiler run per batch includes
# its sources one after another and parses their common headers once.
#
# A source of a batch sees what the sources before it declared in their
# unnamed namespaces, so two files of one batch must not both define a helper
# of the same name (or overloads that make a call ambiguous). The few sources
# that clash with a neighbour, and the sources whose objects must stay their
# own (scripts/tsan reads the cook pool tests' objects), compile alone: they
# are listed in VUZI_UNITY_ALONE below.
#
# vuzi_unity(TARGET BATCH_SIZE) puts the target's sources into batches of at
# most BATCH_SIZE files, each batch within one top-level folder (src/solver,
# tests/orders, ...), so that a file added to one folder moves only the
# batches of that folder; tools/unity_batches.py keeps files that define a
# helper of the same name apart, and a file's helper apart from the files
# that include a project header declaring that name. The batches are worked out when CMake
# configures: after adding such a helper to a file, run cmake again. A source
# shared with another target keeps the batch it was given first (the sanitizer
# builds reuse the library's batches).
set(VUZI_UNITY_ALONE
  # Objects of their own for the ThreadSanitizer closure.
  tests/solver/k7dpp/cook_pool_test.cpp
  tests/solver/k7dpp/djk7_test.cpp
  tests/support/layout_checker.cpp
  # Their own helpers share a name with one a project header defines (unitOf of
  # selftest/b_topology_checks.h, kCountCap of solver/recipes/type_fill_counts.h,
  # contains of core/text.h), which a neighbour's include would make ambiguous.
  src/selftest/edit_fixtures.cpp
  src/selftest/pallet_tests.cpp
  src/selftest/saved_art_version_tests.cpp
  src/selftest/section_quantity_tests.cpp
  src/selftest/test_worlds.cpp
  src/selftest/viz3d_tests.cpp
  src/solver/recipes/placements.cpp
)
list(TRANSFORM VUZI_UNITY_ALONE PREPEND ${CMAKE_SOURCE_DIR}/)
find_program(SYSTEM_PYTHON3 NAMES python3 PATHS /usr/bin NO_DEFAULT_PATH)

function(vuzi_unity target batch_size)
  set_target_properties(${target} PROPERTIES UNITY_BUILD_MODE GROUP)
  get_target_property(unity ${target} UNITY_BUILD)
  if(NOT unity)
    return()
  endif()
  # A type from an unnamed namespace of one source, used by a test class of
  # the same source, is no fault in a batch; GCC warns of it there only
  # because the source is included.
  target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
  get_target_property(sources ${target} SOURCES)
  set(batched)
  foreach(src IN LISTS sources)
    if(NOT src MATCHES "\\.cpp$" OR src IN_LIST VUZI_UNITY_ALONE)
      continue()
    endif()
    cmake_path(IS_PREFIX CMAKE_BINARY_DIR "${src}" NORMALIZE generated)
    if(generated)
      continue()  # generated sources compile alone
    endif()
    get_source_file_property(group ${src} UNITY_GROUP)
    get_source_file_property(defs ${src} COMPILE_DEFINITIONS)
    if(group OR defs)
      continue()
    endif()
    list(APPEND batched ${src})
  endforeach()
  # tools/unity_batches.py fills the batches so that no two files of one batch
  # define the same helper.
  string(REPLACE ";" "\n" listed "${batched}")
  file(WRITE ${CMAKE_BINARY_DIR}/unity/${target}.txt "${listed}\n")
  execute_process(COMMAND ${SYSTEM_PYTHON3} ${CMAKE_SOURCE_DIR}/tools/unity_batches.py ${batch_size} ${target}
      ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR}/unity/${target}.txt
    OUTPUT_VARIABLE groups RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "tools/unity_batches.py failed for ${target}")
  endif()
  string(REPLACE "\n" ";" groups "${groups}")
  foreach(line IN LISTS groups)
    if(line MATCHES "^([^ ]+) (.+)$")
      set_source_files_properties(${CMAKE_MATCH_2} PROPERTIES UNITY_GROUP ${CMAKE_MATCH_1})
    endif()
  endforeach()
endfunction()
