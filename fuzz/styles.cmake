# The chord-sheet file reader: file header of kind 1 and one chord sheet.
mv_fuzzer(chord_sheet_file SOURCE ${CMAKE_CURRENT_LIST_DIR}/fuzz_chord_sheet_file.cpp LIBS mv_styles mv_song mv_base)
# The band style reader: the oldest form, the form without tempo and the
# current one.
mv_fuzzer(band_style SOURCE ${CMAKE_CURRENT_LIST_DIR}/fuzz_band_style.cpp LIBS mv_styles mv_song mv_base)
