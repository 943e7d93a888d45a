# Song files: a 64-track song of 1,000,000 events saved and loaded, or a
# given MIDI, karaoke or song file read, saved and reopened.
mv_bench(song_file SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_song_file.cpp ${CMAKE_CURRENT_LIST_DIR}/BenchSongTracks.cpp
         LIBS mv_songfiles mv_scorelayout mv_song mv_base)
# Standard MIDI Files: a generated 17 MB file, or the files given, read into
# songs; with the windows built, also a file imported through the import dialog.
if(MV_BUILD_UI)
  mv_bench(smf SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_smf.cpp ${CMAKE_CURRENT_LIST_DIR}/SmfImportDialogRun.cpp
           LIBS mv_songfiles_ui mv_songfiles mv_scorelayout mv_song mv_base)
  target_compile_definitions(bench_smf PRIVATE MV_BENCH_IMPORT_DIALOG)
else()
  mv_bench(smf SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_smf.cpp LIBS mv_songfiles mv_scorelayout mv_song mv_base)
endif()
