# The Standard MIDI File reader (formats 0 and 1, RIFF wrapper, style chunk).
mv_fuzzer(smf_reader SOURCE ${CMAKE_CURRENT_LIST_DIR}/fuzz_smf_reader.cpp LIBS mv_songfiles mv_scorelayout mv_song mv_base)
target_include_directories(fuzz_smf_reader PRIVATE ${PROJECT_SOURCE_DIR}/tests/common)
