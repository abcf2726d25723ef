# Installs the build into a fresh prefix and checks what landed there.
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX}
                RESULT_VARIABLE installed OUTPUT_QUIET)
if(NOT installed EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${installed}")
endif()

set(program ${PREFIX}/bin/gfxrip)
set(packed_page ${PREFIX}/share/man/man1/gfxrip.1.gz)
set(doc ${PREFIX}/share/doc/gfxrip)
foreach(file ${program} ${packed_page} ${doc}/copyright ${doc}/changelog.gz)
  if(NOT EXISTS ${file})
    message(FATAL_ERROR "not installed: ${file}")
  endif()
endforeach()

# The page is read as man reads it, through gzip.
set(page ${PREFIX}/gfxrip.1)
execute_process(COMMAND gzip -d -c ${packed_page} OUTPUT_FILE ${page} RESULT_VARIABLE unpacked)
if(NOT unpacked EQUAL 0)
  message(FATAL_ERROR "the installed man page is not gzipped: ${unpacked}")
endif()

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
