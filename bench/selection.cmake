# The marks of a big selection: marking, hit tests and painting (Qt: texts
# are measured and marks drawn on a drawing surface).
if(TARGET mv_engraving)
  mv_bench(selection_marks SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_selection_marks.cpp
    LIBS mv_engraving mv_scorelayout_ui mv_scorelayout mv_song mv_base)
endif()
