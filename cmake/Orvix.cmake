# Build helpers shared by the folders: embedding generated files, and tests with one set of properties.

# orvix_embed(<target> <symbol> <file>): links the bytes of <file> into <target>. C++ reaches them as
#   extern "C" const unsigned char <symbol>[]; extern "C" const unsigned char <symbol>_end[];
function(orvix_embed target symbol file)
    set(source "${CMAKE_CURRENT_BINARY_DIR}/embed_${symbol}.cpp")
    file(WRITE "${source}.in"
        "// Generated: the bytes of ${file}.\n"
        "asm(\".section .rodata\\n.global ${symbol}\\n.type ${symbol}, @object\\n.balign 16\\n${symbol}:\\n"
        ".incbin \\\"${file}\\\"\\n.global ${symbol}_end\\n${symbol}_end:\\n.byte 0\\n.previous\\n\");\n")
    configure_file("${source}.in" "${source}" COPYONLY)
    set_source_files_properties("${source}" PROPERTIES OBJECT_DEPENDS "${file}")
    target_sources(${target} PRIVATE "${source}")
endfunction()

# orvix_add_test(<name> SOURCES ... [LIBS ...] [LABELS ...]): a GoogleTest executable whose tests CTest runs.
# Its main (tests/support/TestMain.cpp) sets the tests' environment.
function(orvix_add_test name)
    cmake_parse_arguments(TEST "" "" "SOURCES;LIBS;LABELS" ${ARGN})
    add_executable(${name} ${TEST_SOURCES})
    target_link_libraries(${name} PRIVATE orvix-test-main orvix-core ${TEST_LIBS} GTest::gmock)
    if(TEST_LABELS)
        gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
            PROPERTIES TIMEOUT 300 LABELS "${TEST_LABELS}")
    else()
        gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300)
    endif()
endfunction()
