# Readers of whole song files: the binary song file of every version and
# the text form of songs.
mv_fuzzer(song_file SOURCE ${CMAKE_CURRENT_LIST_DIR}/fuzz_song_file.cpp LIBS mv_songfiles mv_scorelayout mv_song mv_base)
mv_fuzzer(song_text SOURCE ${CMAKE_CURRENT_LIST_DIR}/fuzz_song_text.cpp LIBS mv_songfiles mv_scorelayout mv_song mv_base)
