# The desktop install: into a temporary prefix, checked the way a desktop reads it, and the
# installed game started from a working directory that holds nothing of the game.
add_test(NAME desktop_install
         COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/install_check.sh ${PROJECT_BINARY_DIR} ${VONTREL_APP_ID})
set_tests_properties(desktop_install PROPERTIES TIMEOUT 300)
