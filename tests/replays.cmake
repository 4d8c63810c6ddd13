# The replay suite: every replay in tests/replays/ played again headless (`vontrel --replay F
# --verify`), which must go exactly as recorded and end with the summary lines of the match as
# it was played, kept beside it in <name>.txt. scripts/record-replays.sh makes them.
file(GLOB VONTREL_REPLAYS CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/replays/*.vrp)
if(NOT VONTREL_REPLAYS)
  message(SEND_ERROR "no replays in ${CMAKE_CURRENT_SOURCE_DIR}/replays (scripts/record-replays.sh)")
endif()
foreach(replay ${VONTREL_REPLAYS})
  get_filename_component(name ${replay} NAME_WE)
  add_test(NAME replay_${name}
           COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/replay_check.sh $<TARGET_FILE:vontrel> ${replay})
  set_tests_properties(replay_${name} PROPERTIES LABELS replays TIMEOUT 600)
endforeach()
