# Song files: a 64-track song of 1,000,000 events saved and loaded.
mv_bench(song_file SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_song_file.cpp LIBS mv_songfiles mv_scorelayout mv_song mv_base)
