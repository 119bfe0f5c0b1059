# libFuzzer targets over the file readers of a library: the CSV dialect of the table files, the
# profile-INI reader (sys.ini, sys.cfg, hivr.cfg, language packs) and the load() of every table of a
# library set. They link the instrumented core (core.cmake).
if(NOT TARGET taroba_core_fuzz)
  message(STATUS "fuzz: no instrumented core; reader fuzzers skipped")
  return()
endif()

foreach(target csv_reader profile_ini library_tables)
  add_executable(fuzz_${target} ${CMAKE_CURRENT_LIST_DIR}/fuzz_${target}.cpp)
  target_include_directories(fuzz_${target} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  target_link_libraries(fuzz_${target} PRIVATE taroba_core_fuzz)
  target_compile_options(fuzz_${target} PRIVATE ${TAROBA_FUZZ_FLAGS} -fsanitize=fuzzer -Wall -Wextra -Wpedantic)
  target_link_options(fuzz_${target} PRIVATE -fsanitize=fuzzer,address,undefined)
  set_target_properties(fuzz_${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz AUTOMOC OFF)
endforeach()
# The library set reads its reference files from the shipped program files.
target_compile_definitions(fuzz_library_tables PRIVATE TAROBA_FUZZ_PROGRAM_DIR="${CMAKE_SOURCE_DIR}/data")
