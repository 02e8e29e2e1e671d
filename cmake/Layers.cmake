# One static library per layer. A layer sees the headers of the layers it links and no others:
# each layer gets an include root of its own under the build tree that holds only a link to
# its folder, so an include of a layer above fails to compile. Each layer is also reachable
# as groovlin::<layer>, the name a project that adds this tree as a subdirectory links.

function(groovlin_layer name)
  set(inc "${PROJECT_BINARY_DIR}/include/${name}")
  file(MAKE_DIRECTORY "${inc}")
  if(NOT EXISTS "${inc}/${name}")
    file(CREATE_LINK "${PROJECT_SOURCE_DIR}/${name}" "${inc}/${name}" SYMBOLIC)
  endif()
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/${name}/*.cpp")
  list(FILTER srcs EXCLUDE REGEX "/${name}/tests/")
  list(FILTER srcs EXCLUDE REGEX "/${name}/tools/")
  if(srcs)
    add_library(groovlin_${name} STATIC ${srcs})
    target_include_directories(groovlin_${name} PUBLIC "${inc}")
    groovlin_unity(groovlin_${name})
  else()
    add_library(groovlin_${name} INTERFACE)
    target_include_directories(groovlin_${name} INTERFACE "${inc}")
  endif()
  add_library(groovlin::${name} ALIAS groovlin_${name})
  if(srcs)
    target_compile_features(groovlin_${name} PUBLIC cxx_std_20)
  else()
    target_compile_features(groovlin_${name} INTERFACE cxx_std_20)
  endif()
  foreach(dep ${ARGN})
    if(srcs)
      target_link_libraries(groovlin_${name} PUBLIC groovlin_${dep})
    else()
      target_link_libraries(groovlin_${name} INTERFACE groovlin_${dep})
    endif()
  endforeach()
endfunction()

# Every test of a layer goes into one executable, run through CTest one test case at a time, and
# once more whole in one process, twice over, so state one test leaves behind fails the run.
function(groovlin_layer_tests name)
  file(GLOB_RECURSE tests CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/${name}/tests/*.cpp")
  if(NOT tests)
    return()
  endif()
  add_executable(groovlin_${name}_tests ${tests})
  target_link_libraries(groovlin_${name}_tests PRIVATE groovlin_${name} GTest::gmock GTest::gtest_main)
  target_include_directories(groovlin_${name}_tests PRIVATE "${PROJECT_SOURCE_DIR}/${name}/tests")
  # Leak checking is off: coroutines still suspended on the frame loop when a test ends are
  # abandoned with it, and those frames are reported as leaks though nothing outlives the process.
  gtest_discover_tests(groovlin_${name}_tests
    DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "ASAN_OPTIONS=detect_leaks=0;UBSAN_OPTIONS=print_stacktrace=1")
  groovlin_whole_program_test(groovlin_${name}_tests "ASAN_OPTIONS=detect_leaks=0;UBSAN_OPTIONS=print_stacktrace=1")
endfunction()

# Runs a test program once more whole, in one process, twice over, with the environment its
# per-case runs have. Cases that take minutes on their own are left to their per-case runs
# (GROOVLIN_SLOW_TESTS), and so are those named by the further arguments (gtest patterns).
function(groovlin_whole_program_test target environment)
  set(left_out ${GROOVLIN_SLOW_TESTS} ${ARGN})
  set(filter "")
  if(left_out)
    list(JOIN left_out ":" slow)
    set(filter "--gtest_filter=-${slow}")
  endif()
  add_test(NAME ${target}_single_process COMMAND ${target} --gtest_repeat=2 ${filter})
  set_tests_properties(${target}_single_process PROPERTIES ENVIRONMENT "${environment}")
endfunction()

# Files that define a file-local name another file of the same library defines too (an anonymous
# namespace's State(), a constant of the same name): a batch would hold both, so they compile alone.
set(GROOVLIN_UNITY_ALONE
  app/PlayJob.cpp
  blueprint/converters/ScalarConverters.cpp
  foundation/pool/ObjectPoolManager.cpp
  platform/core/Console.cpp
  platform/engine/Application.cpp
  platform/engine/DestroyQueue.cpp
  platform/engine/Input.cpp
  platform/engine/Resources.cpp
  platform/engine/Screen.cpp
  platform/reactive/Observable.cpp
  services/analytics/AppsflyerTracker.cpp)

# With GROOVLIN_UNITY, compiles the target's files in batches (see the option). The type
# registrations (Register*.cpp) are the heaviest files of the build: each compiles alone, so they
# run in parallel with the batches instead of making one batch the longest step.
function(groovlin_unity target)
  if(NOT GROOVLIN_UNITY)
    return()
  endif()
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${GROOVLIN_UNITY_BATCH_SIZE})
  # gcc takes the files a batch includes for headers and warns about every coroutine frame that
  # holds a lambda of one of them; compiled on their own the same files raise no such warning.
  target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
  get_target_property(dir ${target} SOURCE_DIR)
  get_target_property(srcs ${target} SOURCES)
  foreach(src ${srcs})
    get_filename_component(path "${src}" ABSOLUTE BASE_DIR "${dir}")
    get_filename_component(file "${path}" NAME)
    file(RELATIVE_PATH relative "${PROJECT_SOURCE_DIR}" "${path}")
    if(file MATCHES "^Register.*[.]cpp$" OR relative IN_LIST GROOVLIN_UNITY_ALONE)
      set_source_files_properties("${path}" TARGET_DIRECTORY ${target} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
    endif()
  endforeach()
endfunction()
