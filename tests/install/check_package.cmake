# Makes the Debian package with cpack as the README says, unpacks it with
# dpkg-deb and runs the program from it: what a Debian user installs.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
execute_process(COMMAND ${CPACK} -G DEB --config ${BUILD_DIR}/CPackConfig.cmake -B ${WORK}
                RESULT_VARIABLE packed OUTPUT_VARIABLE said ERROR_VARIABLE said)
if(NOT packed EQUAL 0)
  message(FATAL_ERROR "cpack -G DEB failed (${packed}):\n${said}")
endif()

execute_process(COMMAND dpkg --print-architecture OUTPUT_VARIABLE arch
                OUTPUT_STRIP_TRAILING_WHITESPACE)
set(deb ${WORK}/gfxrip_${VERSION}_${arch}.deb)
if(NOT EXISTS ${deb})
  file(GLOB made ${WORK}/*.deb)
  message(FATAL_ERROR "no ${deb}; cpack made: ${made}")
endif()

# Its dependencies come from the binary, not from a list kept by hand.
execute_process(COMMAND dpkg-deb -f ${deb} Depends OUTPUT_VARIABLE depends)
foreach(library liballegro4.4 libpng16-16 libdivsufsort3 libc6 libstdc\\+\\+6)
  if(NOT depends MATCHES "(^|, )${library} \\(>= ")
    message(FATAL_ERROR "Depends lacks ${library}: ${depends}")
  endif()
endforeach()

# The program and its man page, and nothing else.
execute_process(COMMAND dpkg-deb -c ${deb} OUTPUT_VARIABLE contents)
string(REGEX MATCHALL "[^ \n]+ *\n" lines "${contents}")
set(files "")
foreach(line ${lines})
  string(STRIP "${line}" path)
  if(NOT path MATCHES "/$")
    list(APPEND files ${path})
  endif()
endforeach()
set(doc ./usr/share/doc/gfxrip)
if(NOT files STREQUAL
   "./usr/bin/gfxrip;${doc}/changelog.gz;${doc}/copyright;./usr/share/man/man1/gfxrip.1.gz")
  message(FATAL_ERROR "the package holds: ${files}")
endif()

set(root ${WORK}/root)
execute_process(COMMAND dpkg-deb -x ${deb} ${root} RESULT_VARIABLE unpacked)
if(NOT unpacked EQUAL 0)
  message(FATAL_ERROR "dpkg-deb -x failed: ${unpacked}")
endif()
execute_process(COMMAND ${root}/usr/bin/gfxrip --version OUTPUT_VARIABLE version
                RESULT_VARIABLE status)
if(NOT status EQUAL 0 OR NOT version STREQUAL "gfxrip ${VERSION}\n")
  message(FATAL_ERROR "the packaged gfxrip --version said '${version}' (status ${status})")
endif()
# A run that stops at the image check: the program starts its library,
# prints, and ends as it should, from the package alone. The image is named
# relative to the folder, so that its line does not wrap however deep the
# build lies.
execute_process(COMMAND ${root}/usr/bin/gfxrip --yes missing.smc
                WORKING_DIRECTORY ${WORK} OUTPUT_VARIABLE said RESULT_VARIABLE status)
if(NOT status EQUAL 1 OR NOT said MATCHES "Cannot open \"[^\"]*missing.smc\": No such file")
  message(FATAL_ERROR "the packaged gfxrip on a missing image (status ${status}):\n${said}")
endif()

# man reads the page through gzip, and so does mandoc.
set(page ${root}/usr/share/man/man1/gfxrip.1.gz)
execute_process(COMMAND gzip -t ${page} RESULT_VARIABLE packed_page)
if(NOT packed_page EQUAL 0)
  message(FATAL_ERROR "the packaged man page is not gzipped: ${packed_page}")
endif()
find_program(MANDOC mandoc)
if(MANDOC)
  execute_process(COMMAND ${MANDOC} -T lint -W warning ${page}
                  OUTPUT_VARIABLE warnings ERROR_VARIABLE warnings)
  if(NOT warnings STREQUAL "")
    message(FATAL_ERROR "mandoc warns about the packaged man page:\n${warnings}")
  endif()
endif()

# The changelog's latest entry is this version: a new version needs its entry.
execute_process(COMMAND gzip -d -c ${root}/${doc}/changelog.gz OUTPUT_VARIABLE changelog)
if(NOT changelog MATCHES "^gfxrip \\(${VERSION}\\) ")
  string(REGEX MATCH "^[^\n]*" latest "${changelog}")
  message(FATAL_ERROR "the changelog's latest entry is '${latest}', not ${VERSION}")
endif()

# lintian checks the package as Debian checks its own: not one error or
# warning, and the hardening it reports among its notes (-I). Run as root it
# asks to be told that this is meant.
find_program(LINTIAN lintian)
if(NOT LINTIAN)
  message(FATAL_ERROR "lintian is missing: scripts/setup.sh --tests installs it")
endif()
execute_process(COMMAND ${LINTIAN} --allow-root -I ${deb} RESULT_VARIABLE linted
                OUTPUT_VARIABLE said ERROR_VARIABLE said)
string(REGEX MATCHALL "(^|\n)([EW]: |[^\n]*hardening-)[^\n]*" faults "${said}")
if(NOT linted EQUAL 0 OR faults)
  message(FATAL_ERROR "lintian on the package (status ${linted}):\n${said}")
endif()
file(REMOVE_RECURSE ${WORK})
