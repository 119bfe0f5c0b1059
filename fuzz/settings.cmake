# libFuzzer target over the host settings reader: any bytes as "sys.cfg" are loaded, saved and loaded
# again. The host settings are a table of the library and need much of the core: the target links
# the instrumented core (core.cmake).
if(NOT TARGET taroba_core_fuzz)
  message(STATUS "fuzz: no instrumented core; host settings fuzzer skipped")
  return()
endif()

add_executable(fuzz_host_settings ${CMAKE_CURRENT_LIST_DIR}/fuzz_host_settings.cpp)
set_target_properties(fuzz_host_settings PROPERTIES AUTOMOC OFF RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
target_include_directories(fuzz_host_settings PRIVATE ${CMAKE_SOURCE_DIR}/tests)
target_link_libraries(fuzz_host_settings PRIVATE taroba_core_fuzz)
target_compile_options(fuzz_host_settings PRIVATE ${TAROBA_FUZZ_FLAGS} -fsanitize=fuzzer -Wall -Wextra -Wpedantic)
target_link_options(fuzz_host_settings PRIVATE -fsanitize=fuzzer,address,undefined)
