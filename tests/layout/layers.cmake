# The layers of src/ as their folders show them: the rules (rules/) include nothing but the
# rules and the standard and system libraries (zlib packs replays), so they know no SDL, no
# picture, no sound and no screen; the view (view/) and the GIF recorder (record/) never reach
# the application (app/) above them.
#   cmake -DSRC=<src dir> -P layers.cmake
cmake_minimum_required(VERSION 3.20)

function(check_layer layer allowed_regex)
  file(GLOB_RECURSE units "${SRC}/${layer}/*.h" "${SRC}/${layer}/*.cpp")
  if(NOT units)
    message(FATAL_ERROR "no units under ${SRC}/${layer}")
  endif()
  foreach(unit ${units})
    file(RELATIVE_PATH name "${SRC}" "${unit}")
    file(STRINGS "${unit}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
    foreach(line ${lines})
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*([<\"][^>\"]+[>\"]).*" "\\1" included "${line}")
      if(NOT included MATCHES "${allowed_regex}")
        message(FATAL_ERROR "${name} includes ${included}: the ${layer} layer must not reach it")
      endif()
    endforeach()
  endforeach()
  list(LENGTH units count)
  message(STATUS "${layer}: ${count} units keep to their layer")
endfunction()

# The C++, C and system headers are lower case; SDL's never are.
check_layer(rules "^(\"rules/[^\"]+\"|<[a-z_0-9/]+(\\.h)?>)$")
check_layer(view "^(\"(rules|view|platform)/[^\"]+\"|<[^>]+>)$")
check_layer(record "^(\"(rules|view|platform|record)/[^\"]+\"|<[^>]+>)$")
