# Readers of the device side: binary libraries and device files, the text
# form of libraries and devices, and the meta-event library "Metas.ini".
mv_fuzzer(instrument_library SOURCE ${CMAKE_CURRENT_LIST_DIR}/fuzz_instrument_library.cpp LIBS mv_devices)
mv_fuzzer(device_text SOURCE ${CMAKE_CURRENT_LIST_DIR}/fuzz_device_text.cpp LIBS mv_devices)
mv_fuzzer(meta_library SOURCE ${CMAKE_CURRENT_LIST_DIR}/fuzz_meta_library.cpp LIBS mv_devices)
mv_fuzzer(device_text_import SOURCE ${CMAKE_CURRENT_LIST_DIR}/fuzz_device_text_import.cpp LIBS mv_devices)
