# Checks of the code's layout that anyone can run.
add_test(NAME layers
  COMMAND ${CMAKE_COMMAND} -DSRC=${PROJECT_SOURCE_DIR}/src
          -P ${CMAKE_CURRENT_SOURCE_DIR}/layout/layers.cmake)

# Every field of the match's state is in its class's hash() or says why not.
add_test(NAME hashed_fields
  COMMAND /usr/bin/python3 ${CMAKE_CURRENT_SOURCE_DIR}/layout/hashed_fields.py
          ${PROJECT_SOURCE_DIR}/src)
