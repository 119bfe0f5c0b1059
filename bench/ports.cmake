# Port table: load and export of a full 1024-port file, batch fill over every port.
add_executable(bench_ports ${CMAKE_CURRENT_LIST_DIR}/bench_ports.cpp)
target_link_libraries(bench_ports PRIVATE taroba_core benchmark::benchmark taroba_policy)
target_include_directories(bench_ports PRIVATE ${CMAKE_SOURCE_DIR}/tests)
target_compile_definitions(bench_ports PRIVATE TAROBA_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
