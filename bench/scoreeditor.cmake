# Page output benchmarks (Qt: pages are drawn onto PDF surfaces).
if(TARGET mv_scoreeditor_ui)
  mv_bench(score_pdf SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_score_pdf.cpp
    LIBS mv_scoreeditor_ui mv_engraving mv_songfiles mv_scorelayout mv_song mv_base mv_fixtures_files)
  if(TARGET mv_fonts)
    add_dependencies(bench_score_pdf mv_fonts)
  endif()
  find_package(Fontconfig QUIET)
  if(TARGET Fontconfig::Fontconfig)
    target_link_libraries(bench_score_pdf PRIVATE Fontconfig::Fontconfig)
    target_compile_definitions(bench_score_pdf PRIVATE MV_HAVE_FONTCONFIG)
  endif()
  # The PDF path needs Qt Gui alone: a link that brings the score window's
  # code along loads Widgets, print support, D-Bus and ALSA at every start.
  # ld decides what a program needs before it drops unused sections, so a
  # light build linked by ld keeps them.  The address sanitizer registers
  # every global of a unit when the program starts, which keeps the unit's
  # sections from being dropped: its builds are not checked.
  if(MV_BUILD_TESTS AND CMAKE_READELF AND (MV_HAVE_LLD OR NOT MV_LIGHT_BUILD) AND NOT MV_SANITIZE)
    add_test(NAME bench_score_pdf_libraries
      COMMAND sh -c "n=$(${CMAKE_READELF} -d \"$1\") && echo \"$n\" | grep -q NEEDED && ! echo \"$n\" | grep -E 'NEEDED.*(Widgets|PrintSupport|DBus|asound)'"
        sh $<TARGET_FILE:bench_score_pdf>)
  endif()
  # The layout report of a real file: a line per staff and bar, each of the
  # form the report promises (its drawn heads and tuplets included), and
  # nothing else on standard output.
  if(MV_BUILD_TESTS)
    add_test(NAME bench_score_pdf_layout_report
      COMMAND sh -c "out=$(\"$1\" --layout-report \"$2\") && echo \"$out\" | grep -q '^bar staff=0 bar=1 ' && ! echo \"$out\" | grep -v -E '^bar staff=[0-9]+ bar=[0-9]+ key=-?[0-7] clef=(treble|bass|alto|tenor|treble8vb|bass8vb|percussion|tab|other) time=[0-9]+/[0-9]+ length=[0-9]+ voices=[0-9]+(,[0-9]+)* drum_ties=[0-9]+ notes=([0-9]+:[A-G](#|b|x|bb)?-?[0-9]+(@-?[0-9]+)?(/[a-z0-9]+)?(,[0-9]+:[A-G](#|b|x|bb)?-?[0-9]+(@-?[0-9]+)?(/[a-z0-9]+)?)*)? tuplets=[0-9]+$'"
        sh $<TARGET_FILE:bench_score_pdf> ${PROJECT_BINARY_DIR}/fixtures/karaoke.kar)
    set_tests_properties(bench_score_pdf_layout_report PROPERTIES ENVIRONMENT QT_QPA_PLATFORM=offscreen)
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
