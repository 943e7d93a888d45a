# Notation engine benchmarks (Qt: the engine measures on a drawing surface).
if(TARGET mv_engraving)
  mv_bench(score_layout SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_score_layout.cpp
    ${PROJECT_SOURCE_DIR}/tests/common/SongBuilder.cpp ${PROJECT_SOURCE_DIR}/tests/common/GeneratedSong.cpp
    LIBS mv_engraving mv_scorelayout mv_song mv_base)
  target_include_directories(bench_score_layout PRIVATE ${PROJECT_SOURCE_DIR}/tests/common)
endif()
