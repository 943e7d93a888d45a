# Readers of the score layout model: the accordion layout library text
# ("HarmonicaMap.ini"), chord texts, and the binary and compact forms of an
# accordion layout.
mv_fuzzer(harmonica_map SOURCE ${CMAKE_CURRENT_LIST_DIR}/fuzz_harmonica_map.cpp LIBS mv_scorelayout mv_base)
mv_fuzzer(chord_name SOURCE ${CMAKE_CURRENT_LIST_DIR}/fuzz_chord_name.cpp LIBS mv_scorelayout mv_base)
mv_fuzzer(harmonica_layout SOURCE ${CMAKE_CURRENT_LIST_DIR}/fuzz_harmonica_layout.cpp LIBS mv_scorelayout mv_base)
# The bar analysis as a property: random notes in four voices of a bar.
mv_fuzzer(bar_analysis SOURCE ${CMAKE_CURRENT_LIST_DIR}/fuzz_bar_analysis.cpp LIBS mv_scorelayout mv_song mv_base)
# Print tracks and print sections: binary (current and old) and text forms.
mv_fuzzer(print_track SOURCE ${CMAKE_CURRENT_LIST_DIR}/fuzz_print_track.cpp LIBS mv_scorelayout mv_song mv_base)
mv_fuzzer(print_section SOURCE ${CMAKE_CURRENT_LIST_DIR}/fuzz_print_section.cpp LIBS mv_scorelayout mv_song mv_base)
# Free drawings of a page (binary and text), and the layout's bar fields,
# pages and line infos.
mv_fuzzer(free_draw_list SOURCE ${CMAKE_CURRENT_LIST_DIR}/fuzz_free_draw_list.cpp LIBS mv_scorelayout mv_song mv_base)
mv_fuzzer(layout_lists SOURCE ${CMAKE_CURRENT_LIST_DIR}/fuzz_layout_lists.cpp LIBS mv_scorelayout mv_song mv_base)
# The help-line library text ("helplines.ini").
mv_fuzzer(helplines SOURCE ${CMAKE_CURRENT_LIST_DIR}/fuzz_helplines.cpp LIBS mv_scorelayout mv_song mv_base)
# Score layouts: the current binary form and the text form.
mv_fuzzer(score_layout SOURCE ${CMAKE_CURRENT_LIST_DIR}/fuzz_score_layout.cpp LIBS mv_scorelayout mv_song mv_base)
# The guitar chord library "GitLib.glb".
mv_fuzzer(guitar_library SOURCE ${CMAKE_CURRENT_LIST_DIR}/fuzz_guitar_library.cpp LIBS mv_scorelayout mv_base)
# Layout sets ("Layout.ini"): index, load and save as new.
mv_fuzzer(layout_ini SOURCE ${CMAKE_CURRENT_LIST_DIR}/fuzz_layout_ini.cpp LIBS mv_scorelayout mv_song mv_base)
