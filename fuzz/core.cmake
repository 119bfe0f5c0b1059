# A copy of the whole core built with the fuzzer's coverage instrumentation, for the targets that
# drive tables and readers through it: tables added to the core are instrumented without a change
# here. Qt Core, libzip, libgit2 and QtKeychain come from the system.
if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  message(STATUS "fuzz: libFuzzer needs clang; instrumented core skipped")
  return()
endif()
find_package(Qt6 QUIET COMPONENTS Core)
find_package(PkgConfig QUIET)
if(PkgConfig_FOUND)
  pkg_check_modules(FUZZ_CORE_LIBZIP QUIET IMPORTED_TARGET libzip)
  pkg_check_modules(FUZZ_CORE_LIBGIT2 QUIET IMPORTED_TARGET libgit2)
endif()
find_package(Qt6Keychain QUIET)
if(NOT Qt6Core_FOUND OR NOT FUZZ_CORE_LIBZIP_FOUND OR NOT FUZZ_CORE_LIBGIT2_FOUND OR NOT Qt6Keychain_FOUND)
  message(STATUS "fuzz: Qt Core, libzip, libgit2 or QtKeychain missing; instrumented core skipped")
  return()
endif()

set(TAROBA_FUZZ_FLAGS -g -O1 -fno-omit-frame-pointer -fsanitize=address,undefined -fno-sanitize-recover=undefined)
file(GLOB_RECURSE TAROBA_FUZZ_CORE_SOURCES CONFIGURE_DEPENDS
  ${CMAKE_SOURCE_DIR}/src/core/*.cpp ${CMAKE_SOURCE_DIR}/src/core/*.h
  ${CMAKE_SOURCE_DIR}/src/fileio/*.cpp ${CMAKE_SOURCE_DIR}/src/fileio/*.h)
# The parts that drive the device link (the transfer chains, login, music, the backups and the compare with
# a slot) read no file: they stay out, and with them the network and the device-link library.
list(FILTER TAROBA_FUZZ_CORE_SOURCES EXCLUDE REGEX "/src/core/ops/|/src/core/library/LibraryTransfer\\.|/src/core/exchanges/(ExchangeBackup|ExchangeFetch|FleetBackup)\\.|/src/core/compare/SlotCompare\\.")
add_library(taroba_core_fuzz STATIC ${TAROBA_FUZZ_CORE_SOURCES})
set_target_properties(taroba_core_fuzz PROPERTIES AUTOMOC ON)
target_include_directories(taroba_core_fuzz PUBLIC ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(taroba_core_fuzz PUBLIC Qt6::Core PkgConfig::FUZZ_CORE_LIBZIP PkgConfig::FUZZ_CORE_LIBGIT2 qt6keychain)
target_compile_features(taroba_core_fuzz PUBLIC cxx_std_17)
target_compile_options(taroba_core_fuzz PRIVATE ${TAROBA_FUZZ_FLAGS} -fsanitize=fuzzer-no-link)
