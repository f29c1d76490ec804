# Installs a build into a fresh prefix and checks that the programs, the templates, the
# manual page and the documents are there, and that the manual names the program's version.
#   cmake -DBUILD_DIR=... -DPREFIX=... -P install_check.cmake
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}"
                RESULT_VARIABLE status OUTPUT_QUIET)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${status}")
endif()
set(missing "")
foreach(file IN ITEMS bin/lexgen share/lexgen/LexMatrix.pas share/lexgen/LexHighlighter.pas
                      share/man/man1/lexgen.1 share/doc/lexgen/README.md
                      share/doc/lexgen/examples/pascal.ldf share/doc/lexgen/docs/main-window.png)
  if(NOT EXISTS "${PREFIX}/${file}")
    list(APPEND missing "${file}")
  endif()
endforeach()
# The installed manual page names the version that the program prints.
execute_process(COMMAND "${PREFIX}/bin/lexgen" --version OUTPUT_VARIABLE version
                OUTPUT_STRIP_TRAILING_WHITESPACE)
set(manual "")
if(EXISTS "${PREFIX}/share/man/man1/lexgen.1")
  file(STRINGS "${PREFIX}/share/man/man1/lexgen.1" manual LIMIT_COUNT 1)
endif()
string(FIND "${manual}" "\"${version}\"" at)
file(REMOVE_RECURSE "${PREFIX}")
if(at EQUAL -1)
  message(FATAL_ERROR "the manual page's first line '${manual}' does not name '${version}'")
endif()
if(missing)
  message(FATAL_ERROR "not installed: ${missing}")
endif()
