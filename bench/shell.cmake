# The window: start-up, the console pane under load, a whole run.
qt_add_executable(bench_window bench_window.cpp)
target_link_libraries(bench_window PRIVATE quillon_shell)
if(TARGET fake_nslookup)
    target_compile_definitions(bench_window PRIVATE
        QUILLON_FAKE_NSLOOKUP="$<TARGET_FILE:fake_nslookup>")
    add_dependencies(bench_window fake_nslookup)
endif()
