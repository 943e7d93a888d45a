# The byte-pair text of the event values dialog.
mv_fuzzer(hex_text SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/fuzz_hex_text.cpp LIBS mv_base)
