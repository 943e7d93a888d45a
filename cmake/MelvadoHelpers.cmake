# Shared helpers so that every folder declares its library, tests, fuzzers
# and benchmarks the same way.  Sources are globbed per folder, so adding a
# unit to a folder needs no CMake edit.

# mv_library_code_options(<target>)
# The light and the fuzz build compile a library's sources in batches too
# (see mv_test_code_options): the optimisation stays, the headers each file
# reads and the inline code they hold are compiled once a batch.  File-local
# helpers of a library therefore need names of their own within it.
function(mv_library_code_options target)
  if((MV_LIGHT_BUILD OR MV_FUZZ) AND MV_LIBRARY_BATCH_SIZE GREATER 0)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${MV_LIBRARY_BATCH_SIZE})
  endif()
  # A batch is one object file: a program that needs one of its sources
  # would link all of them and, through them, libraries it never calls (the
  # score view's batch brings the score window's, and with it Qt Widgets,
  # PrintSupport, D-Bus and ALSA into the PDF benchmark).  With each function
  # and datum in a section of its own, the programs' links keep only what
  # they reach, and the libraries they need, as a build of single files does.
  if(MV_LIGHT_BUILD AND MV_LIBRARY_BATCH_SIZE GREATER 0)
    target_compile_options(${target} PRIVATE -ffunction-sections -fdata-sections)
    target_link_options(${target} INTERFACE -Wl,--gc-sections)
  endif()
  mv_odr_checked(${target})
endfunction()

# mv_odr_checked(<library>)
# With MV_ODR_CHECK the library's objects carry the link-time optimiser's
# form of their code beside the machine code (which every other link takes),
# and the library joins the one-definition link of src/app.
set(MV_ODR_COMPILE_FLAGS -flto -ffat-lto-objects)
# The link: a linker that takes gcc's plugin, and a difference fails it.
# Its code is never run: no debug information, and not the warnings that
# the optimiser raises across units in Qt's inline code.
set(MV_ODR_LINK_FLAGS -fuse-ld=bfd -flto=auto -O0 -g0 -Wodr -Werror=odr -Werror=lto-type-mismatch
  -Wno-alloc-size-larger-than)
function(mv_odr_checked target)
  string(FIND "${CMAKE_CURRENT_SOURCE_DIR}/" "${PROJECT_SOURCE_DIR}/src/" at)
  if(MV_ODR_CHECK AND at EQUAL 0)
    target_compile_options(${target} PRIVATE ${MV_ODR_COMPILE_FLAGS})
    set_property(GLOBAL APPEND PROPERTY MV_ODR_LIBRARIES ${target})
  endif()
endfunction()

# mv_core_library(<name> <folder> [DEPS libs...])
# A plain C++ library.  It never links Qt; a Qt include there fails to build.
# Sub-folders named ui/ are left out: they belong to mv_ui_library.
function(mv_core_library name folder)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${folder}/*.cpp ${folder}/*.h)
  list(FILTER srcs EXCLUDE REGEX "/ui/")
  add_library(${name} STATIC ${srcs})
  set_target_properties(${name} PROPERTIES AUTOMOC OFF AUTORCC OFF)
  mv_library_code_options(${name})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
endfunction()

# mv_ui_library(<name> <folder> [DEPS libs...]) : a Qt library.
function(mv_ui_library name folder)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${folder}/*.cpp ${folder}/*.h ${folder}/*.qrc)
  add_library(${name} STATIC ${srcs})
  mv_library_code_options(${name})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${ARG_DEPS}
    Qt6::Core Qt6::Gui Qt6::Widgets Qt6::PrintSupport Qt6::Svg)
endfunction()

# mv_test_code_options(<target>)
# The light build compiles a test program's own code at -O1: the libraries
# it tests keep their optimisation, and -O1 takes far less compiler time.
# The light and the fuzz build also compile a test program's files in
# batches of eight: most of a test file's compile time is reading the same
# Qt, GoogleTest and standard headers, which a batch reads once.  So that
# helpers of the same name in two files of one batch do not meet, each test
# file's code lives in a namespace named after the file.
function(mv_test_code_options target)
  if(MV_LIGHT_BUILD)
    target_compile_options(${target} PRIVATE -O1)
  endif()
  if((MV_LIGHT_BUILD OR MV_FUZZ) AND MV_UNITY_BATCH_SIZE GREATER -1)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${MV_UNITY_BATCH_SIZE})
    # In a batch every test file is an included file, so gcc takes a test
    # whose fixture is local to that same file for a header's fault.
    target_compile_options(${target} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
  endif()
endfunction()

# mv_shared_test_sources(<sources var> <libs var>)
# The song builder of tests/common is compiled once, into mv_song_builder:
# a program that names its source links that library instead.
set(MV_SONG_BUILDER_SOURCE ${PROJECT_SOURCE_DIR}/tests/common/SongBuilder.cpp)
macro(mv_shared_test_sources sources libs)
  if(MV_SONG_BUILDER_SOURCE IN_LIST ${sources})
    list(REMOVE_ITEM ${sources} ${MV_SONG_BUILDER_SOURCE})
    list(APPEND ${libs} mv_song_builder)
  endif()
endmacro()

# mv_gtest(<name> SOURCES files... LIBS libs... [QT])
# One test executable; CTest learns its single tests at test time.
# QT tests run on the offscreen platform.
function(mv_gtest name)
  cmake_parse_arguments(ARG "QT" "" "SOURCES;LIBS" ${ARGN})
  mv_shared_test_sources(ARG_SOURCES ARG_LIBS)
  add_executable(${name} ${ARG_SOURCES})
  mv_test_code_options(${name})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE
    MV_SOURCE_DIR="${PROJECT_SOURCE_DIR}" MV_TEST_DIR="${CMAKE_CURRENT_SOURCE_DIR}"
    MV_BINARY_DIR="${PROJECT_BINARY_DIR}")
  set(env "")
  if(ARG_QT)
    target_link_libraries(${name} PRIVATE Qt6::Test)
    set(env "QT_QPA_PLATFORM=offscreen")
  endif()
  # Both builds with the address sanitizer (the fuzz build's too).
  if(MV_SANITIZE OR MV_FUZZ)
    target_sources(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests/common/LsanSuppressions.cpp)
  endif()
  # Under the sanitizers a test runs several times slower: a limit of its own.
  set(limit 300)
  if(MV_SANITIZE)
    set(limit 900)
  endif()
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "${env}" TIMEOUT ${limit})
endfunction()

# mv_fuzzer(<reader> SOURCE file LIBS libs...) -> executable fuzz_<reader>
function(mv_fuzzer reader)
  cmake_parse_arguments(ARG "" "SOURCE" "LIBS" ${ARGN})
  set(name fuzz_${reader})
  add_executable(${name} ${ARG_SOURCE})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  set_property(GLOBAL APPEND PROPERTY MV_FUZZERS ${name})
endfunction()

# mv_bench(<what> SOURCES files... LIBS libs...) -> executable bench_<what>
function(mv_bench what)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  mv_shared_test_sources(ARG_SOURCES ARG_LIBS)
  add_executable(bench_${what} ${ARG_SOURCES})
  target_link_libraries(bench_${what} PRIVATE ${ARG_LIBS})
endfunction()
