# Score layout model benchmarks.
mv_bench(bar_analysis SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_bar_analysis.cpp LIBS mv_scorelayout mv_song mv_base)
