# Readers of the song's maps and libraries: the meter, key and note maps
# (binary records and text forms), the ini libraries (note maps, strum
# patterns, valve maps) and the CASM section of arranger styles.
mv_fuzzer(meter_map SOURCE ${CMAKE_CURRENT_LIST_DIR}/fuzz_meter_map.cpp LIBS mv_song mv_base)
mv_fuzzer(key_map SOURCE ${CMAKE_CURRENT_LIST_DIR}/fuzz_key_map.cpp LIBS mv_song mv_base)
mv_fuzzer(note_map SOURCE ${CMAKE_CURRENT_LIST_DIR}/fuzz_note_map.cpp LIBS mv_song mv_base)
mv_fuzzer(ini_libraries SOURCE ${CMAKE_CURRENT_LIST_DIR}/fuzz_ini_libraries.cpp LIBS mv_song mv_base)
mv_fuzzer(casm SOURCE ${CMAKE_CURRENT_LIST_DIR}/fuzz_casm.cpp LIBS mv_song mv_base)
