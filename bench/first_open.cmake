# The first open of each window in a run of the program, against a later
# open of the same window (the whole program, offscreen or on a display).
if(MV_BUILD_UI)
  mv_bench(first_open SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_first_open.cpp LIBS mv_app_parts mv_fixtures_files)
  foreach(data mv_language_files mv_fonts mv_band_styles)
    if(TARGET ${data})
      add_dependencies(bench_first_open ${data})
    endif()
  endforeach()
endif()
