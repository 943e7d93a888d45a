# The track-file reader: file header of kind 5 and one track record with
# its parts.
mv_fuzzer(track_file SOURCE ${CMAKE_CURRENT_LIST_DIR}/fuzz_track_file.cpp LIBS mv_song mv_devices mv_base)
