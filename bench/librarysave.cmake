# The largest library opened and saved, next to Python's csv module reading and writing the same
# files (bench/max_library.py writes the library and times the yardstick in the same run).
add_executable(bench_library ${CMAKE_CURRENT_LIST_DIR}/bench_library.cpp)
target_link_libraries(bench_library PRIVATE taroba_core benchmark::benchmark taroba_policy)
target_compile_definitions(bench_library PRIVATE TAROBA_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
