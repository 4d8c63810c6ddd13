# Checks of the code's layout that anyone can run.
add_test(NAME layers
  COMMAND ${CMAKE_COMMAND} -DSRC=${PROJECT_SOURCE_DIR}/src
          -P ${CMAKE_CURRENT_SOURCE_DIR}/layout/layers.cmake)
