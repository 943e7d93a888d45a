# The style tool on the shipped sources with one of them broken: it must
# fail (so the build fails) and name the file and line.
#   cmake -DTOOL=<mv_bandstyles> -DSOURCES=<data/bandstyles> -DWORK=<folder> -P BandStyleToolRefusal.cmake
file(REMOVE_RECURSE ${WORK})
file(COPY ${SOURCES}/ DESTINATION ${WORK}/sources)
set(broken ${WORK}/sources/Pack1/Polka.txt)
file(READ ${broken} text)
# The tuba's main pattern gains a second note on the first beat.
string(REPLACE "  43 ....|x-..\n" "  43 x...|x-..\n" text "${text}")
file(WRITE ${broken} "${text}")
execute_process(COMMAND ${TOOL} ${WORK}/sources ${WORK}/data ${WORK}/stamp
  RESULT_VARIABLE result ERROR_VARIABLE errors)
if(result EQUAL 0)
  message(FATAL_ERROR "the tool accepted a bass striking two notes at once")
endif()
if(NOT errors MATCHES "Polka.txt:[0-9]+: a bass plays one note at a time")
  message(FATAL_ERROR "the refusal does not name the file and line: ${errors}")
endif()
if(EXISTS ${WORK}/stamp)
  message(FATAL_ERROR "the tool wrote its stamp after refusing")
endif()
