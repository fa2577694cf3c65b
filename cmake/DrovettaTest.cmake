# drovetta_add_test(NAME <name> SOURCES <files...> [LIBS <targets...>] [ENV <VAR=value...>]
#                   [TIMEOUT <seconds>] [LABELS <labels...>] [SHARDS <n>])
#
# The one place that registers a test. Every test gets its own scratch folder (program
# folder, work folder and Kestrune configuration point into it), an offscreen Qt platform,
# a fixed locale and the source folder of the test data. With SHARDS, the program's test cases
# are dealt out over n tests (<name>_1 ... <name>_n, GoogleTest's sharding) that run side by
# side, each with a scratch folder of its own.
include(GoogleTest)

function(drovetta_add_test)
    cmake_parse_arguments(T "" "NAME;TIMEOUT;SHARDS" "SOURCES;LIBS;ENV;LABELS" ${ARGN})
    if(NOT T_NAME OR NOT T_SOURCES)
        message(FATAL_ERROR "drovetta_add_test needs NAME and SOURCES")
    endif()
    if(NOT T_TIMEOUT)
        set(T_TIMEOUT 600)
    endif()
    add_executable(${T_NAME} ${T_SOURCES})
    target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main Threads::Threads)
    target_compile_definitions(${T_NAME} PRIVATE
        DROVETTA_TEST_DATA_DIR="${CMAKE_SOURCE_DIR}/tests/data"
        DROVETTA_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
        DROVETTA_BINARY_DIR="${CMAKE_BINARY_DIR}")
    if(NOT T_SHARDS)
        drovetta_register_test(${T_NAME} ${T_NAME} "${T_ENV}")
        return()
    endif()
    math(EXPR last "${T_SHARDS} - 1")
    foreach(index RANGE ${last})
        math(EXPR number "${index} + 1")
        drovetta_register_test(${T_NAME}_${number} ${T_NAME}
            "GTEST_TOTAL_SHARDS=${T_SHARDS};GTEST_SHARD_INDEX=${index};${T_ENV}")
    endforeach()
endfunction()

# One ctest test that runs the program <program> with the environment every test gets, and
# <env>; reads TIMEOUT and LABELS of the caller.
function(drovetta_register_test name program env)
    set(scratch "${CMAKE_BINARY_DIR}/test-scratch/${name}")
    add_test(NAME ${name} COMMAND ${program})
    set_tests_properties(${name} PROPERTIES
        TIMEOUT ${T_TIMEOUT}
        LABELS "${T_LABELS}"
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LANG=C.UTF-8;LC_ALL=C.UTF-8;TZ=UTC;DROVETTA_TEST_SCRATCH=${scratch};DROVETTA_HOME=${scratch}/home;DROVETTA_WORK=${scratch}/work;KESTRUNE_CONFIG=${scratch}/lumo/Config.ini;DROVETTA_SOURCE_DIR=${CMAKE_SOURCE_DIR};DROVETTA_BINARY_DIR=${CMAKE_BINARY_DIR};${env}")
endfunction()
