# A whole library down and up through the transfer chain against the simulated exchange, next to
# bare sockets doing the same round trips for the same files.
add_executable(bench_library_transfer ${CMAKE_CURRENT_LIST_DIR}/library_transfer_bench.cpp)
target_link_libraries(bench_library_transfer PRIVATE taroba_core Pelmex exchange_sim_lib taroba_wire
  benchmark::benchmark Qt6::Network taroba_policy)
target_compile_definitions(bench_library_transfer PRIVATE TAROBA_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
