# Installs the build into a staging folder and checks that every file a desktop needs is there.
# cmake -DBUILD=<build folder> -DSTAGING=<folder> -DAPP_ID=<application id> -P CheckInstall.cmake
file(REMOVE_RECURSE ${STAGING})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${STAGING} RESULT_VARIABLE result
                OUTPUT_QUIET)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "cmake --install failed: ${result}")
endif()
set(expected
    bin/orvix-customizer bin/orvix-customizer-demo bin/orvix-ctl share/man/man1/orvix-ctl.1
    lib/udev/rules.d/70-orvix-controller.rules
    share/applications/${APP_ID}.desktop share/metainfo/${APP_ID}.metainfo.xml
    share/icons/hicolor/scalable/apps/${APP_ID}.svg)
foreach(size 16 22 24 32 48 64 128 256)
    list(APPEND expected share/icons/hicolor/${size}x${size}/apps/${APP_ID}.png)
endforeach()
foreach(file ${expected})
    if(NOT EXISTS ${STAGING}/${file})
        message(FATAL_ERROR "the install lacks ${file}")
    endif()
    message(STATUS "installed ${file}")
endforeach()
