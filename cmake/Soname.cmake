# The soname of a shared library, as its dynamic section records it: the
# name the dynamic linker finds it by, for a library the program opens
# itself when it needs it.
function(quorvex_soname_of library out)
  get_filename_component(resolved ${library} REALPATH)
  set(objdump ${CMAKE_OBJDUMP})
  if(NOT objdump)
    find_program(objdump objdump)
  endif()
  if(NOT objdump)
    message(FATAL_ERROR "objdump (binutils) is needed to read the soname of ${library}")
  endif()
  execute_process(COMMAND ${objdump} -p ${resolved} OUTPUT_VARIABLE dump RESULT_VARIABLE failed
                  ERROR_QUIET)
  string(REGEX MATCH "SONAME +([^ \n]+)" found "${dump}")
  if(failed OR NOT CMAKE_MATCH_1)
    message(FATAL_ERROR "No soname found in ${resolved}")
  endif()
  set(${out} ${CMAKE_MATCH_1} PARENT_SCOPE)
endfunction()
