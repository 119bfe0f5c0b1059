# libFuzzer target over the library archive reader: any bytes as an archive, every member it
# accepts read out. The reader and the code page it decodes names with are compiled into the
# target so that they carry the fuzzer's instrumentation; Qt Core and libzip are linked as they are.
if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  message(STATUS "fuzz: libFuzzer needs clang; archive fuzzer skipped")
  return()
endif()
find_package(Qt6 QUIET COMPONENTS Core)
find_package(PkgConfig QUIET)
if(PkgConfig_FOUND)
  pkg_check_modules(FUZZ_LIBZIP QUIET IMPORTED_TARGET libzip)
endif()
if(NOT Qt6Core_FOUND OR NOT FUZZ_LIBZIP_FOUND)
  message(STATUS "fuzz: Qt Core or libzip missing; archive fuzzer skipped")
  return()
endif()

add_executable(fuzz_archive_reader ${CMAKE_CURRENT_LIST_DIR}/fuzz_archive_reader.cpp
  ${CMAKE_SOURCE_DIR}/src/core/library/ArchiveReader.cpp ${CMAKE_SOURCE_DIR}/src/core/base/TextCodec.cpp)
target_include_directories(fuzz_archive_reader PRIVATE ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(fuzz_archive_reader PRIVATE Qt6::Core PkgConfig::FUZZ_LIBZIP)
target_compile_features(fuzz_archive_reader PRIVATE cxx_std_17)
target_compile_options(fuzz_archive_reader PRIVATE -g -O1 -fno-omit-frame-pointer
  -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined -Wall -Wextra -Wpedantic)
target_link_options(fuzz_archive_reader PRIVATE -fsanitize=fuzzer,address,undefined)
set_target_properties(fuzz_archive_reader PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz
  AUTOMOC OFF)
