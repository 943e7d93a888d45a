# The chord-sheet file reader: file header of kind 1 and one chord sheet.
mv_fuzzer(chord_sheet_file SOURCE ${CMAKE_CURRENT_LIST_DIR}/fuzz_chord_sheet_file.cpp LIBS mv_styles mv_song mv_base)
