# Installs the build tree BUILD_DIR to PREFIX, checks the installed layout, builds the example host
# EXAMPLE_SOURCE_DIR against PREFIX alone and runs it headless with a text that HTML and scripts
# treat specially.

cmake_minimum_required(VERSION 3.25)

function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(NOT result EQUAL 0)
    string(REPLACE ";" " " command "${ARGN}")
    message(FATAL_ERROR "${command} failed (${result}):\n${output}")
  endif()
endfunction()

file(REMOVE_RECURSE ${PREFIX} ${EXAMPLE_BUILD_DIR})
run(${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX})

# The layout a host application relies on.
foreach(path
    ${LIBDIR}/libwysiwygui.so ${LIBDIR}/libvosk_host.so ${LIBDIR}/libvosk_host_qt.so
    ${LIBDIR}/cmake/wysiwygui/wysiwyguiConfig.cmake ${LIBDIR}/cmake/wysiwygui/wysiwyguiConfigVersion.cmake
    ${LIBDIR}/cmake/wysiwygui/wysiwyguiTargets.cmake
    ${INCLUDEDIR}/vosk/OM.hxx ${INCLUDEDIR}/vosk/qt/QtWebAppHost.hxx
    ${INCLUDEDIR}/wysiwygui/no/ind/AnnotUI_UICompWYSIWYGTextEditor.hxx
    ${INCLUDEDIR}/wysiwygui/no/ind/AnnotUI_WYSIWYGTextEditorInterfaces.hxx
    ${INCLUDEDIR}/wysiwygui/no/ind/AnnotUI_TextFormatOptions.hxx
    ${BASEDIR}/zebo/menus/visualassistant/js/internal_only/hostInterop_async.js)
  if(NOT EXISTS ${PREFIX}/${path})
    message(FATAL_ERROR "the installed tree lacks ${path}")
  endif()
endforeach()
# Every header the installed headers include is installed too.
file(GLOB_RECURSE headers ${PREFIX}/${INCLUDEDIR}/*.hxx)
foreach(header ${headers})
  file(STRINGS ${header} includes REGEX "^#include \"")
  foreach(line ${includes})
    string(REGEX REPLACE "^#include \"([^\"]+)\".*" "\\1" included "${line}")
    if(NOT EXISTS ${PREFIX}/${INCLUDEDIR}/${included})
      message(FATAL_ERROR "${header} includes ${included}, which is not installed")
    endif()
  endforeach()
endforeach()

# The example sees the installed package only: no path into the source or build tree.
run(${CMAKE_COMMAND} -S ${EXAMPLE_SOURCE_DIR} -B ${EXAMPLE_BUILD_DIR} -G ${GENERATOR}
    -DCMAKE_CXX_COMPILER=${CXX} -DCMAKE_PREFIX_PATH=${PREFIX} -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF)
file(STRINGS ${EXAMPLE_BUILD_DIR}/CMakeCache.txt package_dir REGEX "^wysiwygui_DIR:")
if(NOT package_dir STREQUAL "wysiwygui_DIR:PATH=${PREFIX}/${LIBDIR}/cmake/wysiwygui")
  message(FATAL_ERROR "the example found another package: ${package_dir}")
endif()
run(${CMAKE_COMMAND} --build ${EXAMPLE_BUILD_DIR})

# Spaces at both ends and in a run, "$", "<", ">", "&", quotes, an accent and characters outside
# the BMP: the page shows them as text and the edit comes back with each of them unchanged. The
# application text is in the host's markup, where "$$", "$<" and "$>" stand for "$", "<" and ">".
set(text "  Maß: $$5 $<b$>&amp;$</b$>  \"x\" 'y' 😀𝐀 ")
set(shown "  Maß: $5 <b>&amp;</b>  \"x\" 'y' 😀𝐀 ")
unset(ENV{ZEBO_BASE_DIR})
set(ENV{QT_QPA_PLATFORM} offscreen)
set(ENV{QT_QUICK_BACKEND} software)
set(ENV{XDG_RUNTIME_DIR} ${RUNTIME_DIR})
execute_process(COMMAND ${EXAMPLE_BUILD_DIR}/example-host "${text}"
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors)
message("example-host printed:\n${output}")
if(NOT result EQUAL 0)
  message(FATAL_ERROR "example-host failed (${result}):\n${errors}")
endif()
set(expected "set: ${text}\npage: ${shown}\nedited: ${text}!\nbuilder: ${text}!\n")
if(NOT output STREQUAL expected)
  message("example-host should have printed:\n${expected}")
  message(FATAL_ERROR "example-host printed another text")
endif()
