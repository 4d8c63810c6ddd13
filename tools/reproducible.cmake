# Runs an asset generator into a fresh folder and compares what it writes with the committed
# assets, byte for byte. Called as
#   cmake -DGENERATOR=program -DWORK=scratch-folder -DASSETS=assets-folder
#         [-DPATTERN=glob] [-DFOLDERS=a,b] [-DEXPECTED=a/x,a/y] -P reproducible.cmake
# The generator runs as `GENERATOR WORK`. Every file it writes that matches PATTERN (*.png when
# not given) must be committed under ASSETS at the same place and be equal. Without FOLDERS the
# files are looked for anywhere below WORK; with FOLDERS only in those folders, which must hold
# exactly the committed files there, so a committed file that the generator no longer makes is
# an error too. EXPECTED, when given, is all that those files may be. Lists are written with
# commas, since a test's command line splits at semicolons.
foreach(var GENERATOR WORK ASSETS)
  if(NOT ${var})
    message(FATAL_ERROR "reproducible.cmake needs -D${var}=...")
  endif()
endforeach()
if(NOT PATTERN)
  set(PATTERN "*.png")
endif()
string(REPLACE "," ";" FOLDERS "${FOLDERS}")
string(REPLACE "," ";" EXPECTED "${EXPECTED}")
get_filename_component(name "${GENERATOR}" NAME_WE)

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
execute_process(COMMAND "${GENERATOR}" "${WORK}" RESULT_VARIABLE rc OUTPUT_QUIET)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${name} failed with status ${rc}")
endif()

set(made "")
if(FOLDERS)
  foreach(folder IN LISTS FOLDERS)
    file(GLOB fresh RELATIVE "${WORK}" "${WORK}/${folder}/${PATTERN}")
    file(GLOB committed RELATIVE "${ASSETS}" "${ASSETS}/${folder}/${PATTERN}")
    list(SORT fresh)
    list(SORT committed)
    if(NOT fresh STREQUAL committed)
      message(FATAL_ERROR "${folder}: ${name} wrote [${fresh}] but [${committed}] are committed; "
                          "run ${name} ${ASSETS}")
    endif()
    list(APPEND made ${fresh})
  endforeach()
else()
  file(GLOB_RECURSE made RELATIVE "${WORK}" "${WORK}/${PATTERN}")
  list(SORT made)
endif()
list(LENGTH made count)
if(count EQUAL 0)
  message(FATAL_ERROR "${name} wrote nothing into ${WORK}")
endif()
if(EXPECTED)
  list(SORT EXPECTED)
  if(NOT made STREQUAL EXPECTED)
    message(FATAL_ERROR "${name} wrote [${made}], not [${EXPECTED}]")
  endif()
endif()

set(differ "")
foreach(rel IN LISTS made)
  if(NOT EXISTS "${ASSETS}/${rel}")
    list(APPEND differ "${rel} (not committed)")
  else()
    execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files "${WORK}/${rel}" "${ASSETS}/${rel}"
                    RESULT_VARIABLE diff)
    if(NOT diff EQUAL 0)
      list(APPEND differ "${rel}")
    endif()
  endif()
endforeach()
if(differ)
  message(FATAL_ERROR "${name} makes files that differ from the committed ones: ${differ}; "
                      "run ${name} ${ASSETS}")
endif()
file(REMOVE_RECURSE "${WORK}")
message(STATUS "${count} files of ${name} regenerate byte for byte")
