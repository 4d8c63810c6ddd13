# The daily run's server: unit tests of its parts, and the API suite against a real
# vontrel-server on a free port with a data folder of its own, once on SQLite and once on a
# throwaway PostgreSQL 15 cluster that the test starts and removes (tests/server/pgcluster.py).
if(TARGET vontrel-server)
  # Writes replays for the API suite: a match from given seeds, kept as a person's.
  add_executable(daily_player ${CMAKE_CURRENT_SOURCE_DIR}/server/daily_player.cpp)
  target_link_libraries(daily_player PRIVATE vontrel_core)

  file(GLOB VONTREL_SERVER_TESTS CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/server/test_*.cpp)
  add_executable(vontrel_server_tests ${VONTREL_SERVER_TESTS})
  target_link_libraries(vontrel_server_tests PRIVATE vontrel_server_core vontrel_core
                        GTest::gtest GTest::gtest_main)
  target_compile_definitions(vontrel_server_tests PRIVATE
    VONTREL_SERVER_EXE="$<TARGET_FILE:vontrel-server>")
  add_dependencies(vontrel_server_tests vontrel-server)
  gtest_discover_tests(vontrel_server_tests TEST_PREFIX "server."
    PROPERTIES LABELS server DISCOVERY_TIMEOUT 60)

  add_test(NAME server_api
           COMMAND python3 ${CMAKE_CURRENT_SOURCE_DIR}/server/api_test.py
                   $<TARGET_FILE:vontrel-server> $<TARGET_FILE:daily_player>)
  set_tests_properties(server_api PROPERTIES LABELS server TIMEOUT 600)
  add_test(NAME server_api_postgres
           COMMAND python3 ${CMAKE_CURRENT_SOURCE_DIR}/server/api_test.py
                   $<TARGET_FILE:vontrel-server> $<TARGET_FILE:daily_player> --postgres)
  set_tests_properties(server_api_postgres PROPERTIES LABELS server TIMEOUT 600)
  # The store's tests on PostgreSQL. Told by its output rather than its exit status, it passes
  # only when they ran (a cluster that cannot start fails it, rather than leaving no test to
  # run), none failed and no sanitizer reported anything.
  add_test(NAME server_store_postgres
           COMMAND python3 ${CMAKE_CURRENT_SOURCE_DIR}/server/pgcluster.py
                   $<TARGET_FILE:vontrel_server_tests> --gtest_filter=*/postgresql)
  set_tests_properties(server_store_postgres PROPERTIES LABELS server TIMEOUT 300
    PASS_REGULAR_EXPRESSION "\\[  PASSED  \\] [1-9]"
    FAIL_REGULAR_EXPRESSION "FAILED|FAIL:|ERROR: [A-Za-z]+Sanitizer|runtime error:")

  # The game's own client through the desktop's transport, against a real server.
  add_executable(daily_client ${CMAKE_CURRENT_SOURCE_DIR}/server/daily_client.cpp)
  target_link_libraries(daily_client PRIVATE vontrel_core)
  add_test(NAME daily_client
           COMMAND python3 ${CMAKE_CURRENT_SOURCE_DIR}/server/daily_client_test.py
                   $<TARGET_FILE:vontrel-server> $<TARGET_FILE:daily_client>)
  set_tests_properties(daily_client PROPERTIES LABELS server TIMEOUT 600)
endif()
