# Picture files written on the spot, for the tests and benchmarks that load pictures. Included by both
# folders: the packages are found in each (their targets are seen only where found), the library made once.
find_package(ZLIB REQUIRED)
find_package(JPEG REQUIRED)
if(NOT TARGET orvix-picture-files)
    add_library(orvix-picture-files STATIC ${CMAKE_CURRENT_LIST_DIR}/PictureFiles.cpp)
    target_include_directories(orvix-picture-files PUBLIC ${CMAKE_CURRENT_LIST_DIR})
    target_link_libraries(orvix-picture-files PUBLIC ZLIB::ZLIB JPEG::JPEG)
endif()
