# Runs one scripted playthrough headless on the virtual clock in a fresh data directory.
# A script may start with "# args: ..." to pass extra game flags, and "# data: NAME" to reuse
# the data directory of an earlier run of the same NAME (for restart scenarios; ctest runs that
# one first). Lines "# expect-file: FILE REGEX" check after the run that FILE matches REGEX; FILE
# is in the run's output directory, or in its data directory when written "DATA/FILE".
file(STRINGS ${SCRIPT} header LIMIT_COUNT 20)
set(extra "")
get_filename_component(name ${SCRIPT} NAME_WE)
set(data_name ${name})
foreach(line ${header})
  if(line MATCHES "^# args: (.*)$")
    separate_arguments(extra UNIX_COMMAND "${CMAKE_MATCH_1}")
  elseif(line MATCHES "^# data: (.*)$")
    set(data_name ${CMAKE_MATCH_1})
    set(keep_data TRUE)
  endif()
endforeach()
set(out ${BUILD}/e2e/${name})
set(data ${BUILD}/e2e/data-${data_name})
file(MAKE_DIRECTORY ${out})
if(NOT keep_data)
  file(REMOVE_RECURSE ${data})
endif()
file(MAKE_DIRECTORY ${data})
execute_process(
  COMMAND ${GAME} --headless --clock virtual --seed 1 --assets ${BUILD}/assets --data-dir ${data}
          --log ${out}/game.log --script ${SCRIPT} ${extra}
  WORKING_DIRECTORY ${out}
  RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "playthrough ${name} failed (exit ${rc}); log in ${out}/game.log")
endif()
# Every resource the playthrough asked for must exist.
file(STRINGS ${out}/game.log missing REGEX "#MISSING_RESOURCE:")
if(missing)
  list(JOIN missing "\n" text)
  message(FATAL_ERROR "playthrough ${name} asked for missing resources:\n${text}")
endif()
# What the playthrough left behind.
foreach(line ${header})
  if(line MATCHES "^# expect-file: ([^ ]+) (.*)$")
    set(file_name ${CMAKE_MATCH_1})
    set(pattern "${CMAKE_MATCH_2}")
    if(file_name MATCHES "^DATA/(.*)$")
      set(path ${data}/${CMAKE_MATCH_1})
    else()
      set(path ${out}/${file_name})
    endif()
    if(NOT EXISTS ${path})
      message(FATAL_ERROR "playthrough ${name} left no ${file_name}")
    endif()
    file(READ ${path} content)
    if(NOT content MATCHES "${pattern}")
      message(FATAL_ERROR "playthrough ${name}: ${file_name} does not match '${pattern}':\n${content}")
    endif()
  endif()
endforeach()
