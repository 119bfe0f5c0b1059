# Route and service class tables: load and save of a full table (1024 route items, 2048 items).
add_executable(bench_dialplan ${CMAKE_CURRENT_LIST_DIR}/bench_dialplan.cpp)
target_link_libraries(bench_dialplan PRIVATE taroba_core taroba_test_support benchmark::benchmark taroba_policy)
target_include_directories(bench_dialplan PRIVATE ${CMAKE_SOURCE_DIR}/tests)
target_compile_definitions(bench_dialplan PRIVATE TAROBA_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
