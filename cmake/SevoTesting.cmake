# sevo_add_test_area(<area> LINKS <targets...> [ENVIRONMENT <VAR=value...>])
#
# Every *_test.cpp in the calling folder goes into one binary <area>_tests. Files named
# *_threads_test.cpp go into a second binary <area>_threads_tests whose tests carry the label
# "threads", so that scripts/test can run them again under ThreadSanitizer.
function(sevo_add_test_area area)
    cmake_parse_arguments(ARG "" "" "LINKS;ENVIRONMENT" ${ARGN})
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
        target_include_directories(${name} PRIVATE "${CMAKE_CURRENT_SOURCE_DIR}")
        target_link_libraries(${name} PRIVATE ${ARG_LINKS} GTest::gtest GTest::gmock GTest::gtest_main)
        sevo_target_warnings(${name})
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
