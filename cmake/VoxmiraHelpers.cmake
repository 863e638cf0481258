# vx_add_test(NAME SOURCES files... LIBS targets... [GUI] [ISOLATED] [UNPRIVILEGED] [LABELS ...]
#             [RESOURCE_LOCK ...])
#
# One test program per core or window. Plain tests link GoogleTest; GUI tests use
# Qt Test and run headless (offscreen platform, SDL's dummy audio driver). ISOLATED
# tests run in PID and network namespaces of their own (tests/common/run-isolated.sh):
# those that end programs by name or bind the application's ports. UNPRIVILEGED tests
# run as a user for whom permission bits hold (tests/common/run-unprivileged.sh).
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

# vx_add_fuzz_target(NAME SOURCE file CORPUS folder LIBS targets...)
#
# A fuzz target (LLVMFuzzerTestOneInput in SOURCE) built twice: `NAME_replay` runs it
# over every file of CORPUS in every test run, with any compiler (tests/fuzz/replaymain.cpp);
# with -DVX_FUZZ=ON and clang, `NAME` is the libFuzzer program.
function(vx_add_fuzz_target name)
    cmake_parse_arguments(F "" "SOURCE;CORPUS" "LIBS" ${ARGN})
    add_executable(${name}_replay ${CMAKE_SOURCE_DIR}/tests/fuzz/replaymain.cpp ${F_SOURCE})
    target_link_libraries(${name}_replay PRIVATE ${F_LIBS})
    set_target_properties(${name}_replay PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    add_test(NAME ${name}_replay COMMAND ${name}_replay ${F_CORPUS})
    set_tests_properties(${name}_replay PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;SDL_AUDIODRIVER=dummy")
    if(VX_FUZZ)
        add_executable(${name} ${F_SOURCE})
        target_link_libraries(${name} PRIVATE ${F_LIBS})
        target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
        target_link_options(${name} PRIVATE -fsanitize=fuzzer)
    endif()
endfunction()

# vx_add_benchmark(NAME SOURCES files... LIBS targets... [DEPENDS targets...] [RUN] [ISOLATED])
#
# A benchmark program in build/bench, built by `make bench` (the `benchmarks` target)
# and never by ctest; VX_PROGRAM_DIR names the program folder. DEPENDS: the programs it
# measures. RUN: `make bench` also runs it; ISOLATED runs it headless in PID and network
# namespaces of its own (tests/common/run-isolated.sh), for those that start Voxmira.
function(vx_add_benchmark name)
    cmake_parse_arguments(B "RUN;ISOLATED" "" "SOURCES;LIBS;DEPENDS" ${ARGN})
    add_executable(${name} EXCLUDE_FROM_ALL ${B_SOURCES})
    target_link_libraries(${name} PRIVATE ${B_LIBS})
    target_compile_definitions(${name} PRIVATE VX_PROGRAM_DIR="${VX_PROGRAM_DIR}")
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
    if(B_DEPENDS)
        add_dependencies(${name} ${B_DEPENDS})
    endif()
    if(B_ISOLATED)
        add_custom_target(run_${name}
            COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen SDL_AUDIODRIVER=dummy
                    ${CMAKE_SOURCE_DIR}/tests/common/run-isolated.sh $<TARGET_FILE:${name}>
            USES_TERMINAL)
        add_dependencies(run_${name} ${name})
        add_dependencies(benchmarks run_${name})
    elseif(B_RUN)
        add_custom_target(run_${name} COMMAND ${name} USES_TERMINAL)
        add_dependencies(benchmarks run_${name})
    else()
        add_dependencies(benchmarks ${name})
    endif()
endfunction()
