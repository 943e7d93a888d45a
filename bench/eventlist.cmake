# The event list: building, refreshing and scrolling 100,000 rows, offscreen.
if(MV_BUILD_UI)
  mv_bench(event_list SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_event_list.cpp
    ${PROJECT_SOURCE_DIR}/tests/common/SongBuilder.cpp LIBS mv_sequencer)
endif()
