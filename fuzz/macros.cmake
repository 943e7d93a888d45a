# Readers of the symbol macros: the library file "Macros.ini" and the
# one-line macro text of a text event.
mv_fuzzer(macro_library SOURCE ${CMAKE_CURRENT_LIST_DIR}/fuzz_macro_library.cpp LIBS mv_song mv_base)
mv_fuzzer(macro_text SOURCE ${CMAKE_CURRENT_LIST_DIR}/fuzz_macro_text.cpp LIBS mv_song mv_base)
