# The mtc control moving 1 MiB each way against the simulated exchange, next to bare sockets
# doing the same round trips with frames of the same sizes.
add_executable(bench_mtc ${CMAKE_CURRENT_LIST_DIR}/mtc_bench.cpp)
target_link_libraries(bench_mtc PRIVATE Pelmex exchange_sim_lib taroba_wire benchmark::benchmark Qt6::Network taroba_policy)
add_dependencies(bench_mtc taroba_program_data)
