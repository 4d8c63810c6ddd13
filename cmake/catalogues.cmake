# The translations: every po/<code>.po present is checked and compiled by msgfmt (Debian's
# gettext) into <build>/locale/<code>.mo, beside the build's assets link, where the game reads
# it (English needs none: it is the msgid). An install puts the folder beside the assets.
find_program(VONTREL_MSGFMT msgfmt)
if(NOT VONTREL_MSGFMT)
  message(FATAL_ERROR "msgfmt is missing: install Debian's gettext (bash scripts/deps.sh)")
endif()
file(GLOB VONTREL_PO_FILES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/po/*.po)
set(VONTREL_LOCALE_DIR ${CMAKE_BINARY_DIR}/locale)
set(VONTREL_MO_FILES "")
foreach(po ${VONTREL_PO_FILES})
  get_filename_component(code ${po} NAME_WE)
  set(mo ${VONTREL_LOCALE_DIR}/${code}.mo)
  add_custom_command(
    OUTPUT ${mo}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${VONTREL_LOCALE_DIR}
    COMMAND ${VONTREL_MSGFMT} --check -o ${mo} ${po}
    DEPENDS ${po}
    COMMENT "Compiling the ${code} catalogue"
    VERBATIM)
  list(APPEND VONTREL_MO_FILES ${mo})
endforeach()
add_custom_target(vontrel_catalogues ALL DEPENDS ${VONTREL_MO_FILES})
