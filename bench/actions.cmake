# The song analyser: a 16-track song analysed at 250 and at 500 bars.
mv_bench(song_analyser SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_song_analyser.cpp LIBS mv_actions mv_songfiles
  mv_scorelayout mv_song mv_base)
