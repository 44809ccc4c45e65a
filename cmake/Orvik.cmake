# Helpers shared by every deliverable and test.

find_program(ORVIK_WINDRES i686-w64-mingw32-windres REQUIRED)

set(ORVIK_PLUGIN_DIR ${CMAKE_BINARY_DIR}/plugins)
file(MAKE_DIRECTORY ${ORVIK_PLUGIN_DIR})
set(ORVIK_CMAKE_DIR ${CMAKE_CURRENT_LIST_DIR})

# orvik_embed_resources(TARGET RC_FILE [INCLUDES dir...])
# Compiles a resource script into a standard .res image and links it into the
# target between the symbols orvik_resources_begin and orvik_resources_end.
function(orvik_embed_resources target rc)
    cmake_parse_arguments(E "" "" "INCLUDES;DEPENDS" ${ARGN})
    get_filename_component(rc_abs ${rc} ABSOLUTE)
    get_filename_component(rc_name ${rc} NAME_WE)
    get_filename_component(rc_dir ${rc_abs} DIRECTORY)
    set(res ${CMAKE_CURRENT_BINARY_DIR}/${target}_${rc_name}.res)
    set(asm ${CMAKE_CURRENT_BINARY_DIR}/${target}_${rc_name}_res.S)
    set(include_args --include-dir=${rc_dir})
    foreach(dir ${E_INCLUDES})
        list(APPEND include_args --include-dir=${dir})
    endforeach()
    # No MinGW compiler is installed: windres preprocesses with the host cpp.
    add_custom_command(OUTPUT ${res}
        COMMAND ${ORVIK_WINDRES} --preprocessor=cpp --preprocessor-arg=-xc
                --preprocessor-arg=-E --preprocessor-arg=-DRC_INVOKED
                ${include_args} -i ${rc_abs} -O res -o ${res}
        DEPENDS ${rc_abs} ${E_DEPENDS}
        COMMENT "Compiling resources ${rc}"
        VERBATIM)
    file(WRITE ${asm}.in
"    .section .rodata
    .balign 4
    .globl orvik_resources_begin
    .type orvik_resources_begin, @object
orvik_resources_begin:
    .incbin \"${res}\"
    .globl orvik_resources_end
    .type orvik_resources_end, @object
orvik_resources_end:
    .section .note.GNU-stack,\"\",@progbits
")
    configure_file(${asm}.in ${asm} COPYONLY)
    set_source_files_properties(${asm} PROPERTIES OBJECT_DEPENDS ${res})
    target_sources(${target} PRIVATE ${asm})
endfunction()

# add_orvik_plugin(NAME SOURCES src... RC file.rc [LIBS lib...] [RC_INCLUDES dir...]
#                  [RC_DEPENDS file...])
# One plug-in: a 32-bit shared object lib<name>.so in build/plugins that
# exports main (and Go for the acquisition plug-in) and its resource image,
# and imports the host's routines and the Windows functions it calls.
# RC_INCLUDES are searched for the files the resource script includes;
# RC_DEPENDS names those files, so that a change to one of them compiles
# the resources again.
function(add_orvik_plugin name)
    cmake_parse_arguments(P "" "RC" "SOURCES;LIBS;RC_INCLUDES;RC_DEPENDS" ${ARGN})
    add_library(${name} SHARED ${P_SOURCES})
    string(TOLOWER ${name} lower)
    set_target_properties(${name} PROPERTIES
        OUTPUT_NAME ${lower}
        LIBRARY_OUTPUT_DIRECTORY ${ORVIK_PLUGIN_DIR}
        CXX_VISIBILITY_PRESET hidden
        C_VISIBILITY_PRESET hidden
        VISIBILITY_INLINES_HIDDEN ON)
    orvik_embed_resources(${name} ${P_RC} INCLUDES ${P_RC_INCLUDES} DEPENDS ${P_RC_DEPENDS})
    target_link_libraries(${name} PRIVATE orvik_support ${P_LIBS} orvikhost orvikwin32)
    # A plug-in's fopen is the Windows runtime's, which knows only Windows
    # paths: the Windows layer's __wrap_fopen, which reaches the mapped
    # drives alone.
    target_link_options(${name} PRIVATE
        -Wl,--no-undefined
        -Wl,--wrap=fopen
        -Wl,--wrap=fopen64
        -Wl,--version-script=${ORVIK_CMAKE_DIR}/plugin.map)
    set_property(TARGET ${name} APPEND PROPERTY LINK_DEPENDS ${ORVIK_CMAKE_DIR}/plugin.map)
    # Each plug-in's folder holds its reference page (README.md); the suite's
    # tests check the page against the plug-in's resources.
    set_property(GLOBAL APPEND PROPERTY ORVIK_PLUGINS ${name})
    set_property(GLOBAL APPEND PROPERTY ORVIK_PLUGIN_FOLDERS "lib${lower}.so=${CMAKE_CURRENT_SOURCE_DIR}")
endfunction()

# orvik_test_code(TARGET)
# Test programs and their helper libraries are built for a short build rather
# than a fast run: most of their compile time went into parsing the test
# framework and the standard headers and into full debug information, while
# the time a test runs goes into the code under test, which keeps the build
# type's optimisation. So test code is compiled without optimisation and with
# line tables only (all the sanitizers' reports need), and the framework with
# the standard headers the tests use is precompiled once: every test program
# takes the headers of orvik_test_headers, a program of no tests compiled
# with the same options and no definitions of its own (a macro defined for
# the headers must be defined for every user). The test libraries, compiled
# as position-independent code, cannot share them; each is a file or two,
# which parse the headers in less time than precompiling them took.
# In the sanitized build, test code leaves out the checks of stack variables
# used after their scope ends: without optimisation every temporary of a
# test's body is poisoned and unpoisoned around its scope, which took a fifth
# of a test program's compile time and slows every step of the tests' own
# loops under the emulator. The code under test keeps every check.
if(ORVIK_SANITIZE)
    set(ORVIK_TEST_SANITIZE_OPTIONS -fno-sanitize-address-use-after-scope)
else()
    set(ORVIK_TEST_SANITIZE_OPTIONS)
endif()
set(ORVIK_TEST_PRECOMPILED
    <gtest/gtest.h> <algorithm> <array> <cmath> <cstdint> <cstdio> <cstdlib>
    <cstring> <filesystem> <fstream> <functional> <map> <memory> <optional>
    <set> <sstream> <string> <string_view> <unordered_map> <unordered_set>
    <utility> <vector>)
set(ORVIK_TEST_DEFINITIONS
    ORVIK_PLUGIN_DIR="${ORVIK_PLUGIN_DIR}"
    ORVIK_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
    ORVIK_BINARY_DIR="${CMAKE_BINARY_DIR}")
# A test program's files are also compiled together as one unit (a unity
# build): the templates of the framework and the standard library that
# every file instantiates, and the project's headers, are then compiled once
# per program instead of once per file, which took a third of a test file's
# time. The whole program is one unit rather than a few files at a time: a
# CI machine has two cores and many test programs to keep them busy. Helpers
# in anonymous namespaces therefore need names of their own across a
# program's files; a file whose names clash with another's is kept out of
# the unit by a line of the top CMakeLists.txt (orvik_own_unit).
function(orvik_test_code target)
    target_compile_options(${target} PRIVATE -O0 -g1 ${ORVIK_TEST_SANITIZE_OPTIONS})
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 0)
    get_target_property(type ${target} TYPE)
    if(target STREQUAL "orvik_test_headers")
        target_precompile_headers(${target} PRIVATE ${ORVIK_TEST_PRECOMPILED})
    elseif(type STREQUAL "EXECUTABLE")
        target_precompile_headers(${target} REUSE_FROM orvik_test_headers)
    endif()
endfunction()
add_executable(orvik_test_headers ${CMAKE_CURRENT_LIST_DIR}/test_headers.cpp)
target_link_libraries(orvik_test_headers PRIVATE GTest::gtest_main)
orvik_test_code(orvik_test_headers)

# orvik_optimised_test_files(TARGET file...)
# Test files whose own loops run over every pixel, case or line the tests
# make: unoptimised, their calls into the standard containers cost more than
# the work they check, the more so where i386 programs run under an
# emulator. They are built optimised, each as a unit of its own (the
# precompiled headers are built unoptimised).
function(orvik_optimised_test_files target)
    set_source_files_properties(${ARGN} TARGET_DIRECTORY ${target} PROPERTIES
        SKIP_UNITY_BUILD_INCLUSION ON SKIP_PRECOMPILE_HEADERS ON COMPILE_OPTIONS -O1)
endfunction()

# The test framework itself is test code too.
target_compile_options(gtest PRIVATE -O0 -g1 ${ORVIK_TEST_SANITIZE_OPTIONS})
target_compile_options(gtest_main PRIVATE -O0 -g1 ${ORVIK_TEST_SANITIZE_OPTIONS})

# add_orvik_test(NAME SOURCES src... [LIBS lib...] [SHARDS n] [ASAN_OPTIONS opts] [COST seconds])
# A GoogleTest program run by ctest in the deterministic environment the tests
# assume (UTC, C locale). Leak detection is off: the sanitizer's leak checker
# cannot stop the world under the user-mode emulator that runs i386 programs
# on 64-bit-only kernels. The sanitizer records eight frames of where each
# block was allocated rather than thirty: recording them was a tenth of the
# time of the tests that allocate most, and eight frames name the caller in
# the project's code in every report. A program whose tests together would use
# up the sanitized 32-bit address space runs as SHARDS ctest entries
# (NAME_1of4 and so on), each a fresh process running its share of the tests;
# ASAN_OPTIONS adds to the sanitizer's options. COST is about how long the
# program (each shard) runs, in seconds of a sanitized run under the emulator:
# ctest starts the longest tests first, and in a fresh build, with no times of
# an earlier run, it knows them only from COST (without it, the long tests
# defined last would start last and leave one core alone at the end).
function(add_orvik_test name)
    cmake_parse_arguments(T "" "SHARDS;ASAN_OPTIONS;COST" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${T_SOURCES})
    target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest_main)
    orvik_test_code(${name})
    target_compile_definitions(${name} PRIVATE ${ORVIK_TEST_DEFINITIONS})
    set(asan detect_leaks=0:malloc_context_size=8)
    if(T_ASAN_OPTIONS)
        string(APPEND asan ":${T_ASAN_OPTIONS}")
    endif()
    # DDE between processes meets in a rendezvous directory of this build's
    # own, so that two test runs on one machine never reach each other's hosts.
    set(environment "TZ=UTC;LC_ALL=C;ASAN_OPTIONS=${asan};UBSAN_OPTIONS=print_stacktrace=1;ORVIK_DDE_DIR=${CMAKE_BINARY_DIR}/dde-rendezvous")
    if(NOT T_COST)
        set(T_COST 0)
    endif()
    if(NOT T_SHARDS OR T_SHARDS LESS 2)
        add_test(NAME ${name} COMMAND ${name})
        set_tests_properties(${name} PROPERTIES ENVIRONMENT "${environment}" COST ${T_COST})
        return()
    endif()
    math(EXPR last "${T_SHARDS} - 1")
    foreach(index RANGE ${last})
        math(EXPR number "${index} + 1")
        set(shard ${name}_${number}of${T_SHARDS})
        add_test(NAME ${shard} COMMAND ${name})
        set_tests_properties(${shard} PROPERTIES ENVIRONMENT
            "${environment};GTEST_TOTAL_SHARDS=${T_SHARDS};GTEST_SHARD_INDEX=${index}" COST ${T_COST})
    endforeach()
endfunction()

# One ctest entry PREFIX_NAME per runner script NAME.orvik in DIRECTORY: the
# script run through orvik-standin with the built plug-ins, as a user runs it.
function(add_orvik_script_tests prefix directory)
    file(GLOB scripts CONFIGURE_DEPENDS ${directory}/*.orvik)
    foreach(script ${scripts})
        get_filename_component(name ${script} NAME_WE)
        add_test(NAME ${prefix}_${name}
                 COMMAND $<TARGET_FILE:orvik-standin> --plugins ${ORVIK_PLUGIN_DIR} ${script})
        set_tests_properties(${prefix}_${name} PROPERTIES
            ENVIRONMENT "TZ=UTC;LC_ALL=C;ASAN_OPTIONS=detect_leaks=0;UBSAN_OPTIONS=print_stacktrace=1")
    endforeach()
endfunction()
