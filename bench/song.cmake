# Song event model benchmarks.
mv_bench(event_search SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_event_search.cpp LIBS mv_song mv_base)
