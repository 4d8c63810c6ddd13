# Nothing on standard error at an ordinary start, with the machine's own sound (or none).
add_test(NAME quiet_start COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/quiet_start.sh $<TARGET_FILE:vontrel>)
