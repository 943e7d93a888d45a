# Page output benchmarks (Qt: pages are drawn onto PDF surfaces).
if(TARGET mv_scoreeditor_ui)
  mv_bench(score_pdf SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_score_pdf.cpp
    LIBS mv_scoreeditor_ui mv_engraving mv_songfiles mv_scorelayout mv_song mv_base mv_fixtures_files)
  if(TARGET mv_fonts)
    add_dependencies(bench_score_pdf mv_fonts)
  endif()
endif()
if(TARGET mv_scoreeditor_ui)
  mv_bench(score_view SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_score_view.cpp
    LIBS mv_scoreeditor_ui mv_shell mv_fixtures_files)
  mv_bench(score_edit SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_score_edit.cpp
    LIBS mv_scoreeditor_ui mv_shell mv_actions mv_fixtures_files)
  if(TARGET mv_fonts)
    add_dependencies(bench_score_view mv_fonts)
    add_dependencies(bench_score_edit mv_fonts)
  endif()
endif()
if(TARGET mv_scoreeditor_ui)
  mv_bench(score_options SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_score_options.cpp
    LIBS mv_scoreeditor_ui mv_shell mv_fixtures_files)
endif()
