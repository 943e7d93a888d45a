# The sequencer editors' bases (Qt widgets, drawn offscreen).
if(TARGET mv_sequencer)
  mv_bench(grid_drop SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_grid_drop.cpp
    ${PROJECT_SOURCE_DIR}/tests/common/SongBuilder.cpp LIBS mv_sequencer)
  target_include_directories(bench_grid_drop PRIVATE ${PROJECT_SOURCE_DIR}/tests/common)
endif()
