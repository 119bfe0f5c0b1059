# Password and function tables: load and save of the full password table and of a large function table.
add_executable(bench_passwords ${CMAKE_CURRENT_LIST_DIR}/bench_passwords.cpp)
target_link_libraries(bench_passwords PRIVATE taroba_core benchmark::benchmark taroba_policy)
target_include_directories(bench_passwords PRIVATE ${CMAKE_SOURCE_DIR}/tests)
target_compile_definitions(bench_passwords PRIVATE TAROBA_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
