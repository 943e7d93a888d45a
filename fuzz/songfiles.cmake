# Readers of the song's files: the register list (binary and text forms).
mv_fuzzer(register_list SOURCE ${CMAKE_CURRENT_LIST_DIR}/fuzz_register_list.cpp LIBS mv_songfiles mv_scorelayout mv_song mv_base)
# Whole-song templates (".lot").
mv_fuzzer(song_template SOURCE ${CMAKE_CURRENT_LIST_DIR}/fuzz_song_template.cpp LIBS mv_songfiles mv_scorelayout mv_song mv_devices mv_base)
