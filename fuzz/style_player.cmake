# The style player's two loading scans and a bounded run on virtual time.
mv_fuzzer(style_scan SOURCE ${CMAKE_CURRENT_LIST_DIR}/fuzz_style_scan.cpp LIBS mv_styles mv_song mv_base)
