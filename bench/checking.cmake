# The cost of one lookup beside the nslookup it runs, fake and real.
if(NOT TARGET fake_nslookup)
    add_executable(fake_nslookup ${PROJECT_SOURCE_DIR}/tests/support/fake_nslookup.cpp)
endif()
add_executable(bench_lookup ${CMAKE_CURRENT_LIST_DIR}/bench_lookup.cpp)
target_link_libraries(bench_lookup PRIVATE quillon_checking)
target_compile_definitions(bench_lookup PRIVATE
    QUILLON_FAKE_NSLOOKUP="$<TARGET_FILE:fake_nslookup>")
add_dependencies(bench_lookup fake_nslookup)
