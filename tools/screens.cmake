# Takes the README's screenshots: runs pickwatch-sim on our pictures and the
# sample league, then copies the shots into docs/.
#   cmake -DSIM=... -DSHARE=... -DWORK=... -DDOCS=... -P screens.cmake
foreach(var SIM SHARE WORK DOCS)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "screens.cmake needs -D${var}=...")
  endif()
endforeach()

file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
foreach(name LIGHTS.PIC LEDNUMS.PIC NAMES.PKW ROUNDS.PKW)
  file(COPY ${SHARE}/${name} DESTINATION ${WORK})
endforeach()

# The title; the first team with 23 seconds gone; and, 93 seconds after the
# start (the 90 seconds, then the two-second time-out tone), TIME'S UP!!.
set(keys "shot:title.png x space +23 shot:on-the-clock.png +70 shot:times-up.png esc x")
execute_process(COMMAND ${SIM} --keys ${keys}
  WORKING_DIRECTORY ${WORK}
  RESULT_VARIABLE result
  OUTPUT_QUIET)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "pickwatch-sim ended with ${result}")
endif()

file(MAKE_DIRECTORY ${DOCS})
foreach(shot title on-the-clock times-up)
  file(COPY ${WORK}/${shot}.png DESTINATION ${DOCS})
endforeach()
message(STATUS "Wrote ${DOCS}/title.png, on-the-clock.png, times-up.png")
