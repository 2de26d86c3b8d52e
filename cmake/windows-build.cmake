# cmake -DSOURCE_DIR=... -DBINARY_DIR=... -DGENERATOR=... -P windows-build.cmake
#
# Builds glyphpeek.exe beside the native build, on every build. The cross
# compiler is looked for each time, so that one installed after the first
# configure is found; where it is missing, no .exe is left to test and the
# Windows cases report themselves skipped. A failed configure or build
# fails the native build.
find_program(MINGW_CXX i686-w64-mingw32-g++)
if(NOT MINGW_CXX)
  message(STATUS "i686-w64-mingw32-g++ is missing: no Windows build (Debian: g++-mingw-w64-i686)")
  file(REMOVE ${BINARY_DIR}/glyphpeek.exe)
  return()
endif()
if(NOT EXISTS ${BINARY_DIR}/CMakeCache.txt)
  execute_process(COMMAND ${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${BINARY_DIR} -G ${GENERATOR}
                          -DCMAKE_TOOLCHAIN_FILE=${SOURCE_DIR}/cmake/mingw-i686.cmake
                          -DCMAKE_BUILD_TYPE=Release
                  RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    file(REMOVE ${BINARY_DIR}/CMakeCache.txt)
    message(FATAL_ERROR "the Windows build did not configure")
  endif()
endif()
# A build of its own: make's job server of the native build is not passed down.
execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=MAKEFLAGS --unset=MFLAGS --unset=MAKELEVEL
                        ${CMAKE_COMMAND} --build ${BINARY_DIR} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the Windows build failed")
endif()
