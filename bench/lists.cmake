# The address lists at a million items: filling, loading, saving.
add_executable(bench_lists ${CMAKE_CURRENT_LIST_DIR}/bench_lists.cpp)
target_link_libraries(bench_lists PRIVATE quillon_lists quillon_shell Qt6::Widgets)
