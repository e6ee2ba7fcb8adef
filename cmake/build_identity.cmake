# Writes the build's identity (source revision and its UTC commit time) into
# OUT, a small source that defines buildCommitId and buildTimeUtc, rewriting
# it only when the identity changed. Run at
# every build by the build_identity target.
set(commit "")
set(stamp "")
find_program(GIT_PROGRAM git)
if(GIT_PROGRAM)
  execute_process(COMMAND ${GIT_PROGRAM} rev-parse HEAD WORKING_DIRECTORY ${SOURCE_DIR}
    OUTPUT_VARIABLE commit OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET RESULT_VARIABLE rc1)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env TZ=UTC
    ${GIT_PROGRAM} log -1 --date=format-local:%Y-%m-%dT%H:%M:%SZ --format=%cd
    WORKING_DIRECTORY ${SOURCE_DIR}
    OUTPUT_VARIABLE stamp OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET RESULT_VARIABLE rc2)
  if(NOT rc1 EQUAL 0 OR NOT rc2 EQUAL 0)
    set(commit "")
    set(stamp "")
  endif()
endif()
set(text "// Generated at build time: the source revision and its UTC commit time.\n#include <string>\n\nconst std::string& buildCommitId() {\n    static const std::string commit = \"${commit}\";\n    return commit;\n}\n\nconst std::string& buildTimeUtc() {\n    static const std::string stamp = \"${stamp}\";\n    return stamp;\n}\n")
set(old "")
if(EXISTS ${OUT})
  file(READ ${OUT} old)
endif()
if(NOT old STREQUAL text)
  file(WRITE ${OUT} "${text}")
endif()
