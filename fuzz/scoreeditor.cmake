# The parser of the "&" codes in the page texts of a score layout.
mv_fuzzer(text_controls SOURCE ${CMAKE_CURRENT_LIST_DIR}/fuzz_text_controls.cpp LIBS mv_scoreeditor mv_base)
