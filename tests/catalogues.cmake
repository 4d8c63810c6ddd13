# The catalogues in po/ against the text table and the code (see CONTRIBUTING.md, Translations).
add_test(NAME catalogues_complete
         COMMAND python3 ${CMAKE_CURRENT_SOURCE_DIR}/catalogue_check.py ${PROJECT_SOURCE_DIR}
                 $<TARGET_FILE:vontrel-pot>)
add_dependencies(vontrel_tests vontrel-pot vontrel_catalogues)
