# Start-up to a visible window: bench/startup_window.py launches TarobaMgr with the largest library
# and this bare Qt window alternately under Xvfb.
add_executable(bench_bare_window ${CMAKE_CURRENT_LIST_DIR}/bare_window.cpp)
target_link_libraries(bench_bare_window PRIVATE Qt6::Widgets taroba_policy)
