# Tests of what the game asks of memory. They count every allocation by replacing operator new,
# which holds for the whole program they are linked into, so they make a program of their own:
# the unit tests keep the allocator, and the sanitizers' checks of it, as they are.
add_executable(vontrel_memory_tests ${CMAKE_CURRENT_SOURCE_DIR}/memory/test_memory.cpp)
target_link_libraries(vontrel_memory_tests PRIVATE vontrel_core GTest::gtest GTest::gtest_main)
target_include_directories(vontrel_memory_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
gtest_discover_tests(vontrel_memory_tests
  PROPERTIES ENVIRONMENT "SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy"
  DISCOVERY_TIMEOUT 60)
