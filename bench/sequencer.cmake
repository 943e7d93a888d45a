# The sequencer editors' bases (Qt widgets, drawn offscreen).
if(TARGET mv_sequencer)
  mv_bench(grid_drop SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_grid_drop.cpp
    ${PROJECT_SOURCE_DIR}/tests/common/SongBuilder.cpp LIBS mv_sequencer)
  target_include_directories(bench_grid_drop PRIVATE ${PROJECT_SOURCE_DIR}/tests/common)
endif()

# The key grid's repaint over a big arrangement, its overlay and marking.
if(TARGET mv_sequencer)
  mv_bench(key_grid_paint SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_key_grid_paint.cpp
    ${PROJECT_SOURCE_DIR}/tests/common/SongBuilder.cpp LIBS mv_sequencer)
  target_include_directories(bench_key_grid_paint PRIVATE ${PROJECT_SOURCE_DIR}/tests/common)
endif()

# The controller lane's paint over 100,000 pitch-bend events.
if(TARGET mv_sequencer)
  mv_bench(ctrl_lane_paint SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_ctrl_lane_paint.cpp
    ${PROJECT_SOURCE_DIR}/tests/common/SongBuilder.cpp LIBS mv_sequencer)
  target_include_directories(bench_ctrl_lane_paint PRIVATE ${PROJECT_SOURCE_DIR}/tests/common)
endif()

# The arrangement's part area over 64 tracks and the track list's meters.
if(TARGET mv_sequencer)
  mv_bench(arrangement_paint SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_arrangement_paint.cpp
    ${PROJECT_SOURCE_DIR}/tests/common/SongBuilder.cpp LIBS mv_sequencer)
  target_include_directories(bench_arrangement_paint PRIVATE ${PROJECT_SOURCE_DIR}/tests/common)
endif()

# The global pane: mixer meters, tempo lane, karaoke text.
if(TARGET mv_sequencer)
  mv_bench(global_pane SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_global_pane.cpp
    ${PROJECT_SOURCE_DIR}/tests/common/SongBuilder.cpp LIBS mv_sequencer mv_shell_fakes)
  target_include_directories(bench_global_pane PRIVATE ${PROJECT_SOURCE_DIR}/tests/common)
endif()
