# The name the loader knows a shared library by (its SONAME), for a library
# the program opens on first use with dlopen rather than links: taken from
# the very file the build found, so a build against another version opens
# the one it was built for.
function(pickwatch_soname variable library)
  execute_process(COMMAND ${CMAKE_OBJDUMP} -p ${library} OUTPUT_VARIABLE dump ERROR_VARIABLE failure
                  RESULT_VARIABLE failed)
  if(failed OR NOT dump MATCHES "SONAME +([^ \t\r\n]+)")
    message(FATAL_ERROR "no soname found in ${library} (${CMAKE_OBJDUMP} -p: ${failure})")
  endif()
  set(${variable} ${CMAKE_MATCH_1} PARENT_SCOPE)
endfunction()
