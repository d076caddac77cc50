# sevo_resource_table(<target> OUTPUT <file.cpp> LISTS <list files...> [FILES <files...>]
#                     [DEPENDS <...>] [DIRECT <names...>])
#
# Adds to <target> the embedded resource table (resources/ResourceTable.h): every file named in
# the list files (one absolute path per line, in order) and then FILES, each copied into the
# binary by the assembler's .incbin with a zero byte after it. The table is written at build time
# by tools/resource-table, which stops the build when two files give one name or one hash. List
# files that are themselves made at build time are named in DEPENDS by their producing outputs.
# DIRECT names resources that code reads without the lookup (null and 0 when absent).
function(sevo_resource_table target)
    cmake_parse_arguments(ARG "" "OUTPUT" "LISTS;FILES;DEPENDS;DIRECT" ${ARGN})
    set(fixed "${ARG_OUTPUT}.files")
    set(text "")
    foreach(file IN LISTS ARG_FILES)
        get_filename_component(path "${file}" ABSOLUTE)
        string(APPEND text "${path}\n")
    endforeach()
    file(CONFIGURE OUTPUT "${fixed}" CONTENT "${text}")
    set(direct "")
    foreach(name IN LISTS ARG_DIRECT)
        list(APPEND direct --direct ${name})
    endforeach()
    # Sanitized builds compile the generator with the sanitizer too; its leaks at exit don't matter.
    add_custom_command(
        OUTPUT "${ARG_OUTPUT}"
        COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0
                $<TARGET_FILE:sevo_resource_table> --output "${ARG_OUTPUT}" ${direct} ${ARG_LISTS} "${fixed}"
        DEPENDS sevo_resource_table ${ARG_LISTS} ${ARG_DEPENDS} ${ARG_FILES} "${fixed}"
        COMMENT "Writing the embedded resource table"
        VERBATIM)
    target_sources(${target} PRIVATE "${ARG_OUTPUT}")
endfunction()
