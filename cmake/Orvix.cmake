# Build helpers shared by the folders: one library per layer, embedding generated files, and tests with one
# set of properties.

# orvix_add_layer(<folder> [DEPENDS <layer folders>...] [LIBS <other libraries>...]): the folder's sources as the
#   library orvix-<folder>. Its headers are reachable as "<folder>/X.h" only from the folder itself and from
#   the layers that link it, so an include that goes up a layer fails to compile.
function(orvix_add_layer folder)
    cmake_parse_arguments(LAYER "" "" "DEPENDS;LIBS" ${ARGN})
    set(root ${CMAKE_BINARY_DIR}/layers/${folder})
    file(MAKE_DIRECTORY ${root})
    file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR} ${root}/${folder} SYMBOLIC)
    set(layers "")
    foreach(layer ${LAYER_DEPENDS})
        list(APPEND layers orvix-${layer})
    endforeach()
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
    if(sources)
        add_library(orvix-${folder} STATIC ${sources})
        set(scope PUBLIC)
    else()
        # A layer of headers only (or none yet).
        add_library(orvix-${folder} INTERFACE)
        set(scope INTERFACE)
    endif()
    target_include_directories(orvix-${folder} ${scope} ${root})
    target_link_libraries(orvix-${folder} ${scope} ${layers} ${LAYER_LIBS})
endfunction()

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
    target_link_libraries(${name} PRIVATE orvix-test-main ${TEST_LIBS} GTest::gmock)
    # Tests share fixtures across folders ("tests/engine/HeadlessFixture.h").
    target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
    if(TEST_LABELS)
        gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
            PROPERTIES TIMEOUT 300 LABELS "${TEST_LABELS}")
    else()
        gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300)
    endif()
endfunction()
