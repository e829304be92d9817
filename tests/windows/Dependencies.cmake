# The dependencies of the Windows cross build that the build machine has no Windows build of, included
# by the top-level CMakeLists.txt when it is configured as that build (WYSIWYG_WINDOWS_SUB_BUILD, see
# tests/windows/CMakeLists.txt).

# nlohmann-json is headers only: the build machine's copy, seen through a directory of its own so that
# no other header of the build machine's include directory comes into the Windows build.
set(WYSIWYG_JSON_INCLUDE ${PROJECT_BINARY_DIR}/json-include)
file(MAKE_DIRECTORY ${WYSIWYG_JSON_INCLUDE})
file(CREATE_LINK ${WYSIWYG_JSON_HEADERS} ${WYSIWYG_JSON_INCLUDE}/nlohmann SYMBOLIC)
add_library(nlohmann_json INTERFACE)
target_include_directories(nlohmann_json SYSTEM INTERFACE ${WYSIWYG_JSON_INCLUDE})
add_library(nlohmann_json::nlohmann_json ALIAS nlohmann_json)

# GoogleTest built with the same toolchain from Debian's sources (googletest).
if(WYSIWYG_TESTS)
  set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  add_subdirectory(${WYSIWYG_GTEST_SOURCE_DIR} googletest EXCLUDE_FROM_ALL SYSTEM)
endif()
