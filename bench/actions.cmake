# The song analyser: a 16-track song analysed at 250 and at 500 bars.
mv_bench(song_analyser SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_song_analyser.cpp LIBS mv_actions mv_songfiles
  mv_scorelayout mv_song mv_base)
# Edit actions: bars deleted from and inserted into a 64-track song of
# 500,000 events, with undo and redo; the edit menu's Cut and Paste.
# The menu's Cut and Paste are the shell's, so the bench needs the UI.
if(MV_BUILD_UI)
  mv_bench(bar_edit SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_bar_edit.cpp
    ${PROJECT_SOURCE_DIR}/tests/common/SongBuilder.cpp
    LIBS mv_shell mv_actions mv_songfiles mv_scorelayout mv_song mv_base)
  target_include_directories(bench_bar_edit PRIVATE ${PROJECT_SOURCE_DIR}/tests/common)
endif()
# A recording taken into a part: 200,000 notes and 200,000 controllers over
# 500 bars merged into a part of 100,000 events.
mv_bench(take_recording SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_take_recording.cpp
  ${PROJECT_SOURCE_DIR}/tests/common/SongBuilder.cpp
  LIBS mv_actions mv_songfiles mv_scorelayout mv_song mv_base)
target_include_directories(bench_take_recording PRIVATE ${PROJECT_SOURCE_DIR}/tests/common)
