# MODE=build configures and builds the instrumented clang sub-build with every fuzz target.
# MODE=run runs one target (TARGET) over its seed corpus (CORPUS) and a bounded number of further
# inputs (RUNS), with its dictionary (DICT) when there is one. New inputs go to a scratch corpus in
# the build tree, never into the committed seeds; a failing input is kept in fuzz-artifacts/.

if(MODE STREQUAL "build")
  set(flags "-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer")
  execute_process(
    COMMAND ${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${BUILD_DIR} -G Ninja
            -DCMAKE_BUILD_TYPE=RelWithDebInfo
            -DCMAKE_C_COMPILER=${CLANG} -DCMAKE_CXX_COMPILER=${CLANGXX}
            "-DCMAKE_C_FLAGS=${flags}" "-DCMAKE_CXX_FLAGS=${flags}"
            "-DCMAKE_EXE_LINKER_FLAGS=-fsanitize=address,undefined"
            "-DCMAKE_SHARED_LINKER_FLAGS=-fsanitize=address,undefined"
            -DWYSIWYG_FUZZ_SUB_BUILD=ON -DWYSIWYG_SANITIZERS=OFF -DWYSIWYG_QT=OFF -DWYSIWYG_PAGE_TESTS=OFF
            -DWYSIWYG_FUZZ=OFF -DWYSIWYG_TESTS=OFF -DWYSIWYG_BENCHMARKS=OFF
            -DWYSIWYG_INSTALL=OFF -DBUILD_TESTING=OFF
    RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "configuring the fuzz sub-build failed")
  endif()
  cmake_host_system_information(RESULT cores QUERY NUMBER_OF_LOGICAL_CORES)
  execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD_DIR} --target fuzz_targets --parallel ${cores}
                  RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "building the fuzz targets failed")
  endif()
  return()
endif()

set(scratch ${BUILD_DIR}/fuzz-corpus/${TARGET})
set(artifacts ${BUILD_DIR}/fuzz-artifacts/${TARGET})
file(REMOVE_RECURSE ${scratch})
file(MAKE_DIRECTORY ${scratch} ${artifacts})
set(dictionary)
if(EXISTS ${DICT})
  set(dictionary -dict=${DICT})
endif()
set(ENV{ASAN_OPTIONS} "detect_leaks=1:abort_on_error=0")
set(ENV{UBSAN_OPTIONS} "print_stacktrace=1:halt_on_error=1")
execute_process(
  COMMAND ${BUILD_DIR}/fuzz/${TARGET}_fuzz -runs=${RUNS} -max_len=4096 -seed=1 -print_final_stats=1
          -artifact_prefix=${artifacts}/ ${dictionary} ${scratch} ${CORPUS}
  RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the fuzz run found a failure (see above; the input is in ${artifacts})")
endif()
