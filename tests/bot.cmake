# Whole matches played by the auto-player, under whatever sanitizers the build has: three from
# the main menu (one of them twice, to see that the seeds repeat it) and two boss fights, one of
# them saved as a replay and played back, each played again with every stored option changed,
# to see that the options change no match.
foreach(seed 1 2 3)
  set(extra "")
  if(seed EQUAL 1)
    set(extra --twice)
  endif()
  add_test(NAME bot_match_seed_${seed}
           COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/bot_match.sh $<TARGET_FILE:vontrel> ${seed} ${seed} ${extra})
endforeach()
foreach(seed 4 5)
  set(extra "")
  if(seed EQUAL 4)
    set(extra --replay)
  endif()
  add_test(NAME bot_boss_seed_${seed}
           COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/bot_match.sh $<TARGET_FILE:vontrel> ${seed} ${seed} --wave 10 --options ${extra})
endforeach()
set_tests_properties(bot_match_seed_1 bot_match_seed_2 bot_match_seed_3 bot_boss_seed_4 bot_boss_seed_5
                     PROPERTIES TIMEOUT 1200 LABELS bot)
