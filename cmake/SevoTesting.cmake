# sevo_add_test_area(<area> LINKS <targets...> [ENVIRONMENT <VAR=value...>] [GUI | JUCE_APP] [XVFB])
#
# Every *_test.cpp in the calling folder goes into one binary <area>_tests. Files named
# *_threads_test.cpp go into a second binary <area>_threads_tests whose tests carry the label
# "threads", so that scripts/test can run them again under ThreadSanitizer.
#
# GUI areas (see tests/ui-support/ui-support/GuiTest.h):
#   GUI       the binaries' main holds a juce::ScopedJuceInitialiser_GUI (headless components).
#   JUCE_APP  the binaries' main is a JUCEApplication that runs the tests as it starts, for
#             tests that put windows on the desktop (JUCE then installs its X error handlers).
#   XVFB      every test (and the test discovery) runs under xvfb-run -a -s "-screen 0 1920x1080x24".
#   WRAPPER <script>  every test (and the discovery) runs as `<script> <binary> <arguments>`, for
#             areas that need a service of their own (such as a Secret Service); not with XVFB.
function(sevo_add_test_area area)
    cmake_parse_arguments(ARG "GUI;JUCE_APP;XVFB" "WRAPPER" "LINKS;ENVIRONMENT" ${ARGN})
    if(ARG_GUI AND ARG_JUCE_APP)
        message(FATAL_ERROR "sevo_add_test_area(${area}): GUI and JUCE_APP exclude each other")
    endif()
    if(ARG_GUI)
        set(test_main sevo_ui_test_main)
    elseif(ARG_JUCE_APP)
        set(test_main sevo_ui_test_app_main)
    else()
        set(test_main GTest::gtest_main)
    endif()
    file(GLOB all_sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp")
    file(GLOB thread_sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*_threads_test.cpp")
    file(GLOB support_sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/support/*.cpp")
    set(plain_sources ${all_sources})
    if(thread_sources)
        list(REMOVE_ITEM plain_sources ${thread_sources})
    endif()

    foreach(kind plain threads)
        if(kind STREQUAL "plain")
            set(sources ${plain_sources})
            set(name ${area}_tests)
            set(labels ${area})
        else()
            set(sources ${thread_sources})
            set(name ${area}_threads_tests)
            # One label only: gtest_discover_tests splits a list here, which would lose the
            # ENVIRONMENT that follows and leave no test labelled "threads".
            set(labels threads)
        endif()
        if(NOT sources)
            continue()
        endif()
        add_executable(${name} ${sources} ${support_sources})
        if(kind STREQUAL "threads")
            # The ThreadSanitizer run builds only these binaries and what they link.
            if(NOT TARGET sevo_threads_tests)
                add_custom_target(sevo_threads_tests)
            endif()
            add_dependencies(sevo_threads_tests ${name})
        endif()
        target_include_directories(${name} PRIVATE "${CMAKE_CURRENT_SOURCE_DIR}")
        target_link_libraries(${name} PRIVATE ${ARG_LINKS} GTest::gtest GTest::gmock ${test_main})
        sevo_target_warnings(${name})
        if(ARG_XVFB)
            # gtest_discover_tests runs the discovery and every test through the emulator.
            set_target_properties(${name} PROPERTIES
                CROSSCOMPILING_EMULATOR "${SEVO_UI_TEST_XVFB_RUNNER}")
        elseif(ARG_WRAPPER)
            set_target_properties(${name} PROPERTIES CROSSCOMPILING_EMULATOR "${ARG_WRAPPER}")
        endif()
        gtest_discover_tests(${name}
            DISCOVERY_MODE PRE_TEST
            DISCOVERY_TIMEOUT 120
            TEST_LIST ${name}_TESTS)
        # gtest_discover_tests splits list values given in PROPERTIES (two labels, two variables),
        # so the labels and the environment are set by a script that runs after the discovery.
        set(properties "LABELS \"${labels}\"")
        if(ARG_ENVIRONMENT)
            string(APPEND properties " ENVIRONMENT \"${ARG_ENVIRONMENT}\"")
        endif()
        set(script "${CMAKE_CURRENT_BINARY_DIR}/${name}_properties.cmake")
        file(WRITE "${script}"
            "if(${name}_TESTS)\n  set_tests_properties(\${${name}_TESTS} PROPERTIES ${properties})\nendif()\n")
        set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${script}")
    endforeach()
endfunction()

# The wrapper that runs a GUI test binary under a virtual X server (option XVFB above).
get_filename_component(SEVO_UI_TEST_XVFB_RUNNER "${CMAKE_CURRENT_LIST_DIR}/../tests/ui-support/run-under-xvfb"
    ABSOLUTE)
