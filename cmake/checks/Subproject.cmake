# Configures and builds the consumer project of checks/subproject/ in a folder of its own.
#   cmake -DGROOVLIN_ROOT=<source> -DWORK_DIR=<folder> -DGENERATOR=<generator> -P Subproject.cmake
# Builds with $GROOVLIN_JOBS jobs, or one per core when it is not set.
string(RANDOM LENGTH 8 tag)
set(dir "${WORK_DIR}/subproject-${tag}")
file(REMOVE_RECURSE "${dir}")
execute_process(
  COMMAND "${CMAKE_COMMAND}" -S "${CMAKE_CURRENT_LIST_DIR}/subproject" -B "${dir}" -G "${GENERATOR}"
          -DGROOVLIN_ROOT=${GROOVLIN_ROOT} -DCMAKE_BUILD_TYPE=Release
  RESULT_VARIABLE configured)
# As many jobs as the rest of the suite builds with (scripts/test passes GROOVLIN_JOBS; its
# default is the number of cores), not the build tool's own default.
if(DEFINED ENV{GROOVLIN_JOBS} AND "$ENV{GROOVLIN_JOBS}" MATCHES "^[1-9][0-9]*$")
  set(jobs "$ENV{GROOVLIN_JOBS}")
else()
  cmake_host_system_information(RESULT jobs QUERY NUMBER_OF_LOGICAL_CORES)
endif()
if(configured EQUAL 0)
  execute_process(COMMAND "${CMAKE_COMMAND}" --build "${dir}" --target consumer --parallel ${jobs} RESULT_VARIABLE built)
endif()
file(REMOVE_RECURSE "${dir}")
if(NOT configured EQUAL 0)
  message(FATAL_ERROR "configuring a project that adds the tree as a subdirectory failed")
endif()
if(NOT built EQUAL 0)
  message(FATAL_ERROR "building against groovlin::platform as a subproject failed")
endif()
