# The style player on the loopback ports against the monotonic clock.
mv_bench(style_player SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_style_player.cpp LIBS mv_styles mv_engine)
