# The match takes its inputs as controls and orders: none of its units, nor anything they
# include, may reach the application, the platform layer or the device events.
#   cmake -DSRC=<src dir> -P match_reads_no_device.cmake
cmake_minimum_required(VERSION 3.20)
set(roots rules/game.h rules/game.cpp rules/game_combat.cpp view/game_draw.cpp rules/enemies.cpp
          rules/boss.cpp rules/player.cpp rules/entity.cpp rules/effects.cpp rules/waves.cpp
          rules/upgrades.cpp rules/world.cpp rules/stats.cpp)
set(forbidden app/app.h platform/platform.h platform/events.h view/menu.h)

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
