# Installs the build into a fresh prefix and checks what landed there.
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX}
                RESULT_VARIABLE installed OUTPUT_QUIET)
if(NOT installed EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${installed}")
endif()

set(program ${PREFIX}/bin/gfxrip)
set(page ${PREFIX}/share/man/man1/gfxrip.1)
foreach(file ${program} ${page})
  if(NOT EXISTS ${file})
    message(FATAL_ERROR "not installed: ${file}")
  endif()
endforeach()

execute_process(COMMAND ${program} --version OUTPUT_VARIABLE said RESULT_VARIABLE status)
if(NOT status EQUAL 0 OR NOT said STREQUAL "gfxrip ${VERSION}\n")
  message(FATAL_ERROR "installed gfxrip --version said '${said}' (status ${status})")
endif()

file(STRINGS ${page} title REGEX "^\\.TH ")
if(NOT title MATCHES "^\\.TH GFXRIP 1 [0-9]+-[0-9]+-[0-9]+ \"gfxrip ${VERSION}\" \"User Commands\"$")
  message(FATAL_ERROR "man page title line: '${title}'")
endif()

# The page must set without a warning where groff is there to say so.
find_program(GROFF groff)
if(GROFF)
  execute_process(COMMAND ${GROFF} -man -Tutf8 -ww -z ${page} ERROR_VARIABLE warnings)
  if(NOT warnings STREQUAL "")
    message(FATAL_ERROR "groff warns about the man page:\n${warnings}")
  endif()
endif()
