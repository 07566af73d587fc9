# Configures the project in a scratch directory and checks how the build-time
# settings are taken: missing ones named, odd forms warned about, and every
# byte of a value carried into the program.
# Arguments: -DSOURCE=<project dir> -DWORK=<scratch dir>

function(configure_project out_result out_output)
  execute_process(
    COMMAND "${CMAKE_COMMAND}" -S "${SOURCE}" -B "${WORK}" -DWURP_TESTS=ON -DWURP_BENCH=OFF ${ARGN}
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  set(${out_result} "${result}" PARENT_SCOPE)
  set(${out_output} "${output}" PARENT_SCOPE)
endfunction()

file(REMOVE_RECURSE "${WORK}")
configure_project(result output -DBoardSystemPassword=SYSPASS)
if(result EQUAL 0)
  message(FATAL_ERROR "configuring without the settings succeeded")
endif()
foreach(name BoardDialNumber BoardNewUserPassword)
  if(NOT output MATCHES "${name}")
    message(FATAL_ERROR "the failure does not name ${name}:\n${output}")
  endif()
endforeach()

set(dial "[555] \"quoted\" back\\slash\\\\ two  spaces $HOME #")
set(system "it's")
set(newUser "")
file(REMOVE_RECURSE "${WORK}")
configure_project(result output
  "-DBoardDialNumber=${dial}" "-DBoardSystemPassword=${system}" "-DBoardNewUserPassword=${newUser}")
if(NOT result EQUAL 0)
  message(FATAL_ERROR "configuring failed:\n${output}")
endif()
foreach(name BoardDialNumber BoardSystemPassword BoardNewUserPassword)
  if(NOT output MATCHES "${name} is not of the usual form")
    message(FATAL_ERROR "no warning for the odd ${name}:\n${output}")
  endif()
endforeach()

execute_process(COMMAND "${CMAKE_COMMAND}" --build "${WORK}" --target board_settings_probe
  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "building the probe failed:\n${output}")
endif()
execute_process(COMMAND "${WORK}/tests/app/board_settings_probe" OUTPUT_FILE "${WORK}/probe.txt"
  RESULT_VARIABLE result)
file(READ "${WORK}/probe.txt" printed)
set(expected "${dial}\n${system}\n${newUser}\n")
if(NOT printed STREQUAL expected)
  message(FATAL_ERROR "the settings changed on the way:\nexpected [${expected}]\nprinted  [${printed}]")
endif()
file(REMOVE_RECURSE "${WORK}")
