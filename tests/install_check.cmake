# Installs a build into a fresh prefix and checks that the programs, the templates, the
# manual page and the documents are there.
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
file(REMOVE_RECURSE "${PREFIX}")
if(missing)
  message(FATAL_ERROR "not installed: ${missing}")
endif()
