# The spelling dictionaries, laid out in the build tree at build time and installed with the package
# (nothing is downloaded when the programs run). Each language of WYSIWYG_SPELLING_LANGUAGES whose
# Hunspell dictionary is installed (Debian's hunspell-* packages, /usr/share/hunspell) becomes
# "<tag>.aff" and "<tag>.dic" (read by the reference host's checker, Hunspell) and "<tag>.bdic" (the
# same dictionary in Qt WebEngine's format, made by qwebengine_convert_dict from
# qt6-webengine-dev-tools, which the engine marks with), tag "en-US" for en_US. The host's drafting
# word list (wysiwyg-drafting) is converted the same way. A language whose package is missing is
# named at configure time and left out.
set(WYSIWYG_SPELLING_LANGUAGES "en_US;en_GB;de_DE;fr_FR;es_ES" CACHE STRING
    "Hunspell dictionaries (file names in WYSIWYG_HUNSPELL_DIRECTORY) laid out for spelling")
set(WYSIWYG_HUNSPELL_DIRECTORY /usr/share/hunspell CACHE PATH "Where the Hunspell dictionaries are installed")
set(WYSIWYG_DICTIONARIES_DIR ${PROJECT_BINARY_DIR}/qtwebengine_dictionaries CACHE INTERNAL
    "The spelling dictionaries of the build")
set(WYSIWYG_DICTIONARIES_INSTALL_DIR ${CMAKE_INSTALL_DATADIR}/wysiwygui/qtwebengine_dictionaries CACHE INTERNAL
    "The spelling dictionaries of the installed package, relative to its prefix")

set(qt_libexec_hints /usr/lib/qt6/libexec)
if(QT6_INSTALL_PREFIX AND QT6_INSTALL_LIBEXECS)
  list(PREPEND qt_libexec_hints ${QT6_INSTALL_PREFIX}/${QT6_INSTALL_LIBEXECS})
endif()
find_program(WYSIWYG_CONVERT_DICT qwebengine_convert_dict HINTS ${qt_libexec_hints})
if(NOT WYSIWYG_CONVERT_DICT)
  message(STATUS "Spelling: qwebengine_convert_dict not found (Debian package qt6-webengine-dev-tools): "
                 "the engine marks no misspelled words")
endif()

set(spelling_outputs)
# One dictionary: the aff and dic files copied under the tag, the engine's form made from them.
function(wysiwyg_spelling_dictionary tag aff dic)
  set(out ${WYSIWYG_DICTIONARIES_DIR}/${tag})
  set(outputs ${out}.aff ${out}.dic)
  set(commands COMMAND ${CMAKE_COMMAND} -E make_directory ${WYSIWYG_DICTIONARIES_DIR}
               COMMAND ${CMAKE_COMMAND} -E copy ${aff} ${out}.aff
               COMMAND ${CMAKE_COMMAND} -E copy ${dic} ${out}.dic)
  if(WYSIWYG_CONVERT_DICT)
    list(APPEND outputs ${out}.bdic)
    # The tool reads the .aff beside the .dic and prints its progress; a failure fails the build.
    list(APPEND commands COMMAND ${WYSIWYG_CONVERT_DICT} ${out}.dic ${out}.bdic > ${out}.convert.log)
  endif()
  add_custom_command(OUTPUT ${outputs} ${commands} DEPENDS ${aff} ${dic}
                     COMMENT "Spelling dictionary ${tag}" VERBATIM)
  set(spelling_outputs ${spelling_outputs} ${outputs} PARENT_SCOPE)
endfunction()

set(WYSIWYG_SPELLING_TAGS "" CACHE INTERNAL "The languages laid out for spelling")
set(tags)
foreach(language ${WYSIWYG_SPELLING_LANGUAGES})
  string(REPLACE "_" "-" tag ${language})
  set(aff ${WYSIWYG_HUNSPELL_DIRECTORY}/${language}.aff)
  set(dic ${WYSIWYG_HUNSPELL_DIRECTORY}/${language}.dic)
  if(EXISTS ${aff} AND EXISTS ${dic})
    wysiwyg_spelling_dictionary(${tag} ${aff} ${dic})
    list(APPEND tags ${tag})
  else()
    string(TOLOWER ${tag} package)
    message(STATUS "Spelling: no ${language} dictionary in ${WYSIWYG_HUNSPELL_DIRECTORY} "
                   "(Debian packages hunspell-*, hunspell-${package} for one): ${tag} left out")
  endif()
endforeach()
set(WYSIWYG_SPELLING_TAGS "${tags}" CACHE INTERNAL "The languages laid out for spelling")
wysiwyg_spelling_dictionary(wysiwyg-drafting ${CMAKE_CURRENT_LIST_DIR}/wysiwyg-drafting.aff
                            ${CMAKE_CURRENT_LIST_DIR}/wysiwyg-drafting.dic)

add_custom_target(wysiwyg_spelling_dictionaries ALL DEPENDS ${spelling_outputs})
if(WYSIWYG_INSTALL)
  install(DIRECTORY ${WYSIWYG_DICTIONARIES_DIR}/ DESTINATION ${WYSIWYG_DICTIONARIES_INSTALL_DIR}
          FILES_MATCHING PATTERN "*.aff" PATTERN "*.dic" PATTERN "*.bdic")
endif()
