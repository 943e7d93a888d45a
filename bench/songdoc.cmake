# Song document: the engine's schedule built from a 64-track song of
# 500,000 events, and rebuilt after one edit.
mv_bench(song_schedule SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_song_schedule.cpp LIBS mv_song mv_base)
