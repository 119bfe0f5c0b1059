# libFuzzer target over the host settings reader: any bytes as "sys.cfg" are loaded, saved and loaded
# again. The reader's sources are compiled into the target so that they carry the fuzzer's coverage
# instrumentation; Qt Core comes from the system.
if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  message(STATUS "fuzz: libFuzzer needs clang; host settings fuzzer skipped")
  return()
endif()
find_package(Qt6 QUIET COMPONENTS Core)
if(NOT Qt6Core_FOUND)
  message(STATUS "fuzz: Qt6 Core not found; host settings fuzzer skipped")
  return()
endif()

set(TAROBA_FUZZ_SETTINGS_SOURCES
  ${CMAKE_SOURCE_DIR}/src/core/settings/HostSettings.cpp
  ${CMAKE_SOURCE_DIR}/src/core/settings/HostSettings.h
  ${CMAKE_SOURCE_DIR}/src/core/settings/HostSettingKeys.cpp
  ${CMAKE_SOURCE_DIR}/src/core/base/ProfileIni.cpp
  ${CMAKE_SOURCE_DIR}/src/core/base/TextCodec.cpp
  ${CMAKE_SOURCE_DIR}/src/core/base/AtomicSave.cpp
  ${CMAKE_SOURCE_DIR}/src/core/base/FileLookup.cpp
  ${CMAKE_SOURCE_DIR}/src/core/i18n/TLanguage_Pack.cpp)
add_executable(fuzz_host_settings ${CMAKE_CURRENT_LIST_DIR}/fuzz_host_settings.cpp ${TAROBA_FUZZ_SETTINGS_SOURCES})
set_target_properties(fuzz_host_settings PROPERTIES AUTOMOC ON RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
target_include_directories(fuzz_host_settings PRIVATE ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(fuzz_host_settings PRIVATE Qt6::Core)
target_compile_features(fuzz_host_settings PRIVATE cxx_std_17)
target_compile_options(fuzz_host_settings PRIVATE -g -O1 -fno-omit-frame-pointer
  -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined -Wall -Wextra -Wpedantic)
target_link_options(fuzz_host_settings PRIVATE -fsanitize=fuzzer,address,undefined)
