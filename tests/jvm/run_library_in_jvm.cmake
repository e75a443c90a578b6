# Runs a Java main class (MAIN, from CLASSES) in a JVM under -Xcheck:jni that loads the shipped
# libtrendora.so with System.loadLibrary, in a fresh private directory. Fails on the program's
# own failed checks (its exit code), on any warning of the JNI checker, when the game's log lacks
# a line for each regular expression of the list EXPECT_LOG, and with CHECK_SAVE when the save it left does
# not hold LibraryInJvm's new player with both packs paid (1000 to start, 5000 and 1000 bought).
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT}/data)
get_filename_component(libdir ${LIBRARY} DIRECTORY)
execute_process(
  COMMAND ${JAVA} -Xcheck:jni -Djava.awt.headless=true -Djava.library.path=${libdir} -cp ${CLASSES}
          com.trendora.world.${MAIN} ${ASSETS} ${OUT}/data
  WORKING_DIRECTORY ${OUT}
  OUTPUT_FILE ${OUT}/stdout.log
  ERROR_FILE ${OUT}/stderr.log
  RESULT_VARIABLE rc
  TIMEOUT 240)
file(READ ${OUT}/stdout.log out)
message("${out}")
file(STRINGS ${OUT}/stderr.log jni_warnings REGEX "WARNING|FATAL ERROR in native method")
file(STRINGS ${OUT}/stdout.log jni_warnings_out REGEX "WARNING|FATAL ERROR in native method")
list(APPEND jni_warnings ${jni_warnings_out})
if(jni_warnings)
  string(REPLACE ";" "\n" jni_warnings "${jni_warnings}")
  message(FATAL_ERROR "the JNI checker warned:\n${jni_warnings}\n(log in ${OUT})")
endif()
if(NOT rc EQUAL 0)
  file(STRINGS ${OUT}/stderr.log tail REGEX "#JNI|Exception|Error")
  string(REPLACE ";" "\n" tail "${tail}")
  message(FATAL_ERROR "${MAIN} failed (${rc}); log in ${OUT}/stderr.log\n${tail}")
endif()
foreach(pattern ${EXPECT_LOG})
  file(STRINGS ${OUT}/stderr.log expected REGEX "${pattern}")
  if(NOT expected)
    message(FATAL_ERROR "the game's log lacks ${pattern}; log in ${OUT}/stderr.log")
  endif()
endforeach()
if(NOT CHECK_SAVE)
  return()
endif()
find_program(SQLITE3 sqlite3)
if(NOT SQLITE3)
  message(FATAL_ERROR "the save check needs the sqlite3 program")
endif()
file(GLOB saves ${OUT}/data/*.db)
list(LENGTH saves n)
if(NOT n EQUAL 1)
  message(FATAL_ERROR "expected one save database in ${OUT}/data, found ${n}")
endif()
execute_process(COMMAND ${SQLITE3} -readonly ${saves} "SELECT name, money FROM players"
                OUTPUT_VARIABLE players RESULT_VARIABLE rc)
string(STRIP "${players}" players)
if(NOT rc EQUAL 0 OR NOT players STREQUAL "Jvm|7000")
  message(FATAL_ERROR "the save holds '${players}', not the player Jvm with 7000")
endif()
