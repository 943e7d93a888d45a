# The accompaniment generator: a 200-bar chord sheet with repeats, first
# endings, al Coda, Coda and Fine, generated A-B-A with three shipped styles.
mv_bench(band_generate SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_band_generate.cpp
  ${PROJECT_SOURCE_DIR}/tests/common/SongBuilder.cpp LIBS mv_styles)
target_include_directories(bench_band_generate PRIVATE ${PROJECT_SOURCE_DIR}/tests/common)
if(TARGET mv_band_styles)
  add_dependencies(bench_band_generate mv_band_styles)
  target_compile_definitions(bench_band_generate PRIVATE MV_BAND_STYLES_DIR="${MV_BAND_STYLES_DIR}")
endif()

# The band editor's lead sheet: 200 bars paginated, a page painted, a chord
# committed in bar 100.
if(TARGET mv_styles_ui)
  mv_bench(band_editor SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_band_editor.cpp
    ${PROJECT_SOURCE_DIR}/tests/common/SongBuilder.cpp LIBS mv_styles_ui)
  target_include_directories(bench_band_editor PRIVATE ${PROJECT_SOURCE_DIR}/tests/common)
  if(TARGET mv_fonts)
    add_dependencies(bench_band_editor mv_fonts)
  endif()
endif()

# The style maker's preview player on the loopback ports against the
# monotonic clock, then the style maker window opened and a pattern switch,
# offscreen.
if(TARGET mv_styles_ui)
  mv_bench(style_preview SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_style_preview.cpp
    LIBS mv_styles_ui mv_styles mv_engine)
endif()
