# Base library benchmarks.
mv_bench(settings_store SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_settings_store.cpp LIBS mv_base)
