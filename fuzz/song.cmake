# Readers of the song event model: the binary event records and the text
# form of events.
mv_fuzzer(event_records SOURCE ${CMAKE_CURRENT_LIST_DIR}/fuzz_event_records.cpp LIBS mv_song mv_base)
mv_fuzzer(event_text_form SOURCE ${CMAKE_CURRENT_LIST_DIR}/fuzz_event_text_form.cpp LIBS mv_song mv_base)
# The free-text style library ("FreeTrackText.ini").
mv_fuzzer(freetext_styles SOURCE ${CMAKE_CURRENT_LIST_DIR}/fuzz_freetext_styles.cpp LIBS mv_song mv_base)
