# MODE=build configures and builds the Windows cross build (the native stack and its tests) in
# BUILD_DIR. MODE=run runs its native tests under wine and prints how many passed. MODE=skip says why
# neither can run here (REASON).

if(MODE STREQUAL "skip")
  message("windows: skipped: ${REASON}")
  return()
endif()

if(MODE STREQUAL "build")
  execute_process(
    COMMAND ${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${BUILD_DIR} -G Ninja -DCMAKE_TOOLCHAIN_FILE=${TOOLCHAIN}
            -DCMAKE_BUILD_TYPE=Release "-DCMAKE_CXX_FLAGS_RELEASE=-O2 -DNDEBUG" -DWYSIWYG_WINDOWS_SUB_BUILD=ON
            -DWYSIWYG_HOST_EMBED_RESOURCES=${EMBED_RESOURCES} -DWYSIWYG_GTEST_SOURCE_DIR=${GTEST_SOURCE}
            -DWYSIWYG_JSON_HEADERS=${JSON_HEADERS} -DWYSIWYG_TESTS=ON -DWYSIWYG_SANITIZERS=OFF
            -DWYSIWYG_QT=OFF -DWYSIWYG_PAGE_TESTS=OFF -DWYSIWYG_FUZZ=OFF -DWYSIWYG_WINDOWS=OFF
            -DWYSIWYG_BENCHMARKS=OFF -DWYSIWYG_INSTALL=OFF -DBUILD_TESTING=OFF
    RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "configuring the Windows cross build failed")
  endif()
  cmake_host_system_information(RESULT cores QUERY NUMBER_OF_LOGICAL_CORES)
  execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD_DIR} --target wysiwygui_tests --parallel ${cores}
                  RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "building the Windows cross build failed")
  endif()
  return()
endif()

# MODE=run. The toolchain's runtime libraries (the C++ library, libgcc, winpthread) are found by wine
# through WINEPATH, as a Windows installation would ship them beside the program.
set(path)
foreach(dll libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll)
  execute_process(COMMAND ${MINGW_CXX} -print-file-name=${dll} OUTPUT_VARIABLE file OUTPUT_STRIP_TRAILING_WHITESPACE)
  get_filename_component(dir ${file} REALPATH)
  get_filename_component(dir ${dir} DIRECTORY)
  string(REPLACE "/" "\\" dir "Z:${dir}")
  list(APPEND path "${dir}")
endforeach()
list(REMOVE_DUPLICATES path)
list(JOIN path ";" path)
set(ENV{WINEPATH} "${path}")
set(ENV{WINEPREFIX} ${BUILD_DIR}/wine-prefix)
set(ENV{WINEDEBUG} "-all")
# No installers of wine's .NET and HTML engines: the tests need neither.
set(ENV{WINEDLLOVERRIDES} "mscoree,mshtml=")
set(ENV{WINE} ${WINE})
set(ENV{WINESERVER} ${WINESERVER})
execute_process(
  COMMAND ${XVFB_RUN} -a -s "-screen 0 1024x768x24 -nolisten tcp" sh ${RUNNER} ${BUILD_DIR}/wysiwygui_tests.exe
  OUTPUT_VARIABLE output ERROR_VARIABLE output RESULT_VARIABLE result TIMEOUT 840)
message("${output}")
string(REGEX MATCH "\\[  PASSED  \\] ([0-9]+) test" passed_line "${output}")
set(passed ${CMAKE_MATCH_1})
string(REGEX MATCH "\\[  FAILED  \\] ([0-9]+) tests?, listed below" failed_line "${output}")
set(failed ${CMAKE_MATCH_1})
string(REGEX MATCH "\\[  SKIPPED \\] ([0-9]+) tests?, listed below" skipped_line "${output}")
set(skipped ${CMAKE_MATCH_1})
foreach(count passed failed skipped)
  if("${${count}}" STREQUAL "")
    set(${count} 0)
  endif()
endforeach()
message("windows: ${passed} passed, ${failed} failed, ${skipped} skipped")
if(NOT result EQUAL 0 OR failed GREATER 0 OR passed EQUAL 0)
  message(FATAL_ERROR "the native tests failed under wine (exit ${result})")
endif()
