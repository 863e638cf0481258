# vx_add_test(NAME SOURCES files... LIBS targets... [GUI] [ISOLATED] [UNPRIVILEGED] [LABELS ...]
#             [RESOURCE_LOCK ...])
#
# One test program per core or window. Plain tests link GoogleTest; GUI tests use
# Qt Test and run headless (offscreen platform, SDL's dummy audio driver). ISOLATED
# tests run in PID and network namespaces of their own (tests/common/run-isolated.sh):
# those that end programs by name or bind the application's ports. UNPRIVILEGED tests
# run as a user for whom permission bits hold (tests/common/run-unprivileged.sh).
find_package(GTest REQUIRED)

function(vx_add_test name)
    cmake_parse_arguments(T "GUI;ISOLATED;UNPRIVILEGED" "" "SOURCES;LIBS;LABELS;RESOURCE_LOCK" ${ARGN})
    add_executable(${name} ${T_SOURCES})
    target_link_libraries(${name} PRIVATE ${T_LIBS})
    target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests/common)
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    target_compile_definitions(${name} PRIVATE
        VX_PROGRAM_DIR="${VX_PROGRAM_DIR}"
        VX_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
    if(T_GUI)
        target_link_libraries(${name} PRIVATE Qt6::Test)
    else()
        target_link_libraries(${name} PRIVATE GTest::gtest GTest::gtest_main)
    endif()
    if(T_ISOLATED)
        add_test(NAME ${name} COMMAND ${CMAKE_SOURCE_DIR}/tests/common/run-isolated.sh $<TARGET_FILE:${name}>)
        set_tests_properties(${name} PROPERTIES SKIP_RETURN_CODE 77)
    elseif(T_UNPRIVILEGED)
        add_test(NAME ${name} COMMAND ${CMAKE_SOURCE_DIR}/tests/common/run-unprivileged.sh $<TARGET_FILE:${name}>)
        set_tests_properties(${name} PROPERTIES SKIP_RETURN_CODE 77)
    else()
        add_test(NAME ${name} COMMAND ${name})
    endif()
    set_tests_properties(${name} PROPERTIES
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;SDL_AUDIODRIVER=dummy"
        TIMEOUT 600)
    if(T_LABELS)
        set_tests_properties(${name} PROPERTIES LABELS "${T_LABELS}")
    endif()
    if(T_RESOURCE_LOCK)
        set_tests_properties(${name} PROPERTIES RESOURCE_LOCK "${T_RESOURCE_LOCK}")
    endif()
endfunction()
