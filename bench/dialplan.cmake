# Dial-plan tables: load and save of the full password table and of a large function table.
add_executable(bench_dialplan ${CMAKE_CURRENT_LIST_DIR}/bench_dialplan.cpp)
target_link_libraries(bench_dialplan PRIVATE taroba_core benchmark::benchmark taroba_policy)
target_include_directories(bench_dialplan PRIVATE ${CMAKE_SOURCE_DIR}/tests)
target_compile_definitions(bench_dialplan PRIVATE TAROBA_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
