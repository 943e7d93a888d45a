# Readers of the base library: the settings store, the common file header and
# the Standard MIDI File probe.
mv_fuzzer(settings_store SOURCE ${CMAKE_CURRENT_LIST_DIR}/fuzz_settings_store.cpp LIBS mv_base)
mv_fuzzer(file_header SOURCE ${CMAKE_CURRENT_LIST_DIR}/fuzz_file_header.cpp LIBS mv_base)
mv_fuzzer(midi_probe SOURCE ${CMAKE_CURRENT_LIST_DIR}/fuzz_midi_probe.cpp LIBS mv_base)
mv_fuzzer(file_history SOURCE ${CMAKE_CURRENT_LIST_DIR}/fuzz_file_history.cpp LIBS mv_base)
# The link lists of "Favoriten.ini" and "Styles.ini".
mv_fuzzer(favourites SOURCE ${CMAKE_CURRENT_LIST_DIR}/fuzz_favourites.cpp LIBS mv_base)
