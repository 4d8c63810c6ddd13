# The balance lab: headless auto-player runs against drawn ones, sweeps over (stand-in) SSH
# hosts with failing ones, the statistics, and the comparison's plumbing with its reports in
# Chromium.
add_test(NAME bot_headless_lines
         COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/headless_check.sh $<TARGET_FILE:vontrel>)
set_tests_properties(bot_headless_lines PROPERTIES TIMEOUT 1200 LABELS bot)
add_test(NAME bot_sweep_hosts
         COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/sweep_check.sh $<TARGET_FILE:vontrel>)
add_test(NAME balance_statistics
         COMMAND /usr/bin/python3 ${CMAKE_CURRENT_SOURCE_DIR}/test_balance.py)
add_test(NAME balance_compare
         COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/balance_check.sh $<TARGET_FILE:vontrel>)
set_tests_properties(bot_sweep_hosts balance_compare PROPERTIES TIMEOUT 300 LABELS balance)
