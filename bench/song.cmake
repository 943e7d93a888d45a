# Song event model benchmarks.
mv_bench(events SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_events.cpp LIBS mv_song mv_base)
