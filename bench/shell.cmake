# Program start: main to the main window's first paint, offscreen; and a
# launch of the whole program (its parts as main() installs them).
if(MV_BUILD_UI)
  mv_bench(shell_start SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_shell_start.cpp LIBS mv_app_parts)
endif()
# Track commands reaching a playing engine: mute, solo and boost.
if(MV_BUILD_UI)
  mv_bench(track_command SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_track_command.cpp LIBS mv_shell mv_shell_fakes)
  target_include_directories(bench_track_command PRIVATE ${PROJECT_SOURCE_DIR}/tests/common)
endif()
# The file browser: a folder of 20,000 files listed and sorted, a disk
# search over 100,000 files.
if(MV_BUILD_UI)
  mv_bench(file_browser SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_file_browser.cpp LIBS mv_shell)
endif()
# Edits while a song of 1,000,000 events plays: the note added, taken out,
# the view switched, each to the program idle again.
if(MV_BUILD_UI)
  mv_bench(playback_edit SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_playback_edit.cpp
           ${CMAKE_CURRENT_LIST_DIR}/BenchSongTracks.cpp LIBS mv_app_parts)
  foreach(data mv_language_files mv_fonts)
    if(TARGET ${data})
      add_dependencies(bench_playback_edit ${data})
    endif()
  endforeach()
endif()
