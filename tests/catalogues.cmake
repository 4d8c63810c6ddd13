# The catalogues in po/ against the text table and the code (see CONTRIBUTING.md, Translations).
add_test(NAME catalogues_complete
         COMMAND python3 ${CMAKE_CURRENT_SOURCE_DIR}/catalogue_check.py ${PROJECT_SOURCE_DIR}
                 $<TARGET_FILE:vontrel-pot>)
# Every catalogue's placeholders, lines, plural rule and glossary words (po/README.md).
add_test(NAME catalogues_glossary
         COMMAND python3 ${PROJECT_SOURCE_DIR}/scripts/check-glossary.py ${PROJECT_SOURCE_DIR}/po)
# The glossary check itself, and the template that vontrel-pot writes as that check reads it.
add_test(NAME i18n_scripts
         COMMAND python3 -m unittest discover -s ${CMAKE_CURRENT_SOURCE_DIR}/i18n)
set_tests_properties(i18n_scripts PROPERTIES ENVIRONMENT "VONTREL_POT=$<TARGET_FILE:vontrel-pot>")
add_dependencies(vontrel_tests vontrel-pot vontrel_catalogues)
