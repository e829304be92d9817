# Cross build for 64-bit Windows with Debian's mingw-w64 toolchain, the POSIX thread model
# (g++-mingw-w64-x86-64-posix), which the standard library's threads and mutexes need.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(WYSIWYG_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${WYSIWYG_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${WYSIWYG_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${WYSIWYG_MINGW_TRIPLE}-windres)
# Headers and libraries come from the toolchain's own tree only, never from the build machine's.
set(CMAKE_FIND_ROOT_PATH /usr/${WYSIWYG_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
