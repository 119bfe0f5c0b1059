# Library archive: export and import of a library folder, beside zip -6 and unzip doing the same
# with the same files in the same run.
add_executable(bench_archive ${CMAKE_CURRENT_LIST_DIR}/bench_archive.cpp)
target_link_libraries(bench_archive PRIVATE taroba_core benchmark::benchmark taroba_policy)
target_compile_definitions(bench_archive PRIVATE TAROBA_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
