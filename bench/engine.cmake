# MIDI engine: timing of delivered events against their due times on the
# real clock, and scheduling throughput on virtual time.
mv_bench(engine_timing SOURCES ${CMAKE_CURRENT_LIST_DIR}/engine_timing.cpp LIBS mv_engine)
mv_bench(engine_schedule SOURCES ${CMAKE_CURRENT_LIST_DIR}/engine_schedule.cpp LIBS mv_engine)
