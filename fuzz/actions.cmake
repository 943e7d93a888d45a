# Sequences of undoable edit actions on a small song: undo and redo must
# give back the song exactly.
mv_fuzzer(undo_sequences SOURCE ${CMAKE_CURRENT_LIST_DIR}/fuzz_undo_sequences.cpp
  LIBS mv_styles mv_actions mv_songfiles mv_scorelayout mv_song mv_base)
target_sources(fuzz_undo_sequences PRIVATE ${PROJECT_SOURCE_DIR}/tests/common/SongSnapshot.cpp
  ${PROJECT_SOURCE_DIR}/tests/common/SongBuilder.cpp)
target_include_directories(fuzz_undo_sequences PRIVATE ${PROJECT_SOURCE_DIR}/tests/common)
