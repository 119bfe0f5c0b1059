# Prefix code and wireless route files at their largest: load and save.
add_executable(bench_prefixes ${CMAKE_CURRENT_LIST_DIR}/bench_prefixes.cpp)
target_link_libraries(bench_prefixes PRIVATE taroba_core benchmark::benchmark taroba_policy)
target_include_directories(bench_prefixes PRIVATE ${CMAKE_SOURCE_DIR}/tests)
target_compile_definitions(bench_prefixes PRIVATE TAROBA_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
