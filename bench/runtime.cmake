# The runtime's benchmarks: the collector against malloc and the Boehm
# collector, the longest collection step, and strings against std::u32string.
add_library(vx_bench_main STATIC ${CMAKE_CURRENT_LIST_DIR}/bench_main.cpp)
target_link_libraries(vx_bench_main PUBLIC vx_runtime benchmark::benchmark)

find_library(BOEHM_GC_LIBRARY gc)
if(BOEHM_GC_LIBRARY)
  add_executable(gc_alloc_bench ${CMAKE_CURRENT_LIST_DIR}/gc_alloc.cpp)
  target_link_libraries(gc_alloc_bench PRIVATE vx_bench_main ${BOEHM_GC_LIBRARY})
endif()

add_executable(gc_pause_bench ${CMAKE_CURRENT_LIST_DIR}/gc_pause.cpp)
target_link_libraries(gc_pause_bench PRIVATE vx_bench_main)

add_executable(string_ops_bench ${CMAKE_CURRENT_LIST_DIR}/string_ops.cpp)
target_link_libraries(string_ops_bench PRIVATE vx_bench_main)
