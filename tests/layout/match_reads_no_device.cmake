# The match takes its inputs as controls and orders: none of its units, nor anything they
# include, may reach the application, the platform layer or the device events.
#   cmake -DSRC=<src dir> -P match_reads_no_device.cmake
cmake_minimum_required(VERSION 3.20)
set(roots game.h game.cpp game_combat.cpp game_draw.cpp enemies.cpp boss.cpp player.cpp
          entity.cpp effects.cpp waves.cpp upgrades.cpp world.cpp stats.cpp)
set(forbidden app.h platform.h events.h menu.h)

set(seen "")
set(queue ${roots})
while(queue)
  list(POP_FRONT queue unit)
  if(unit IN_LIST seen)
    continue()
  endif()
  list(APPEND seen ${unit})
  file(STRINGS "${SRC}/${unit}" lines REGEX "^#include \"[^\"]+\"")
  foreach(line ${lines})
    string(REGEX REPLACE "^#include \"([^\"]+)\".*" "\\1" included "${line}")
    if(included IN_LIST forbidden)
      message(FATAL_ERROR "${unit} includes ${included}: the match must not reach it")
    endif()
    if(EXISTS "${SRC}/${included}")
      list(APPEND queue ${included})
    endif()
  endforeach()
endwhile()
list(LENGTH seen count)
message(STATUS "the match's ${count} units reach no device")
