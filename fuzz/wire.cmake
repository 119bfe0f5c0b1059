# libFuzzer targets over the wire format: the frame scanner fed as the control and as the exchange
# feed it, and the reply and request parsing of every frame it hands on. The wire sources are
# compiled into each target so that they carry the fuzzer's coverage instrumentation.
if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  message(STATUS "fuzz: libFuzzer needs clang; wire fuzzers skipped")
  return()
endif()

file(GLOB TAROBA_FUZZ_WIRE_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/devicelink/wire/*.cpp)
foreach(target wire_replies wire_requests)
  add_executable(fuzz_${target} ${CMAKE_CURRENT_LIST_DIR}/fuzz_${target}.cpp ${TAROBA_FUZZ_WIRE_SOURCES})
  target_include_directories(fuzz_${target} PRIVATE ${CMAKE_SOURCE_DIR}/src)
  target_compile_features(fuzz_${target} PRIVATE cxx_std_17)
  target_compile_options(fuzz_${target} PRIVATE -g -O1 -fno-omit-frame-pointer
    -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined -Wall -Wextra -Wpedantic)
  target_link_options(fuzz_${target} PRIVATE -fsanitize=fuzzer,address,undefined)
  set_target_properties(fuzz_${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
endforeach()
