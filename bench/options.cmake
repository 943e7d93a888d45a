# The program options dialog offscreen, with the score pages the program
# puts into it: opening with all pages, the slowest page switch, OK with its files, and reading the file-association rows.
if(MV_BUILD_UI)
  mv_bench(options_dialog SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_options_dialog.cpp LIBS mv_app_parts)
endif()
