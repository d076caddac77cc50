# Applies the chosen sanitizer to everything the build compiles and links.
if(SEVO_FUZZ)
    # Every library gets the fuzzer's coverage hooks without its main; only the fuzz targets link
    # -fsanitize=fuzzer (fuzz/CMakeLists.txt).
    if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
        message(FATAL_ERROR "SEVO_FUZZ needs clang (use the fuzz preset)")
    endif()
    add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all
                        -fno-omit-frame-pointer -O1 -g)
    add_link_options(-fsanitize=address,undefined)
elseif(SEVO_SANITIZER STREQUAL "address")
    add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer -O1 -g)
    add_link_options(-fsanitize=address,undefined)
elseif(SEVO_SANITIZER STREQUAL "thread")
    add_compile_options(-fsanitize=thread -fno-omit-frame-pointer -O1 -g)
    add_link_options(-fsanitize=thread)
elseif(NOT SEVO_SANITIZER STREQUAL "")
    message(FATAL_ERROR "SEVO_SANITIZER must be empty, address or thread (got '${SEVO_SANITIZER}')")
endif()

# Every test binary carries the debug information of the JUCE library it links: compressed, a
# sanitizer build tree needs a fraction of the disk, and the symbolizers read it as before.
# Packed relative relocations shrink the relocation table of those binaries by three quarters
# (a quarter of each file), where the linker and loader know them.
if(SEVO_SANITIZER OR SEVO_FUZZ)
    add_link_options(LINKER:--compress-debug-sections=zlib)
    include(CheckLinkerFlag)
    check_linker_flag(CXX "LINKER:-z,pack-relative-relocs" SEVO_LINKER_PACKS_RELOCS)
    if(SEVO_LINKER_PACKS_RELOCS)
        add_link_options(LINKER:-z,pack-relative-relocs)
    endif()
endif()

# Thin archives: a sanitizer tree's static libraries name their objects instead of copying them,
# which saves another gigabyte or so per build tree.
if(SEVO_SANITIZER OR SEVO_FUZZ)
    foreach(lang C CXX)
        set(CMAKE_${lang}_ARCHIVE_CREATE "<CMAKE_AR> qcT <TARGET> <LINK_FLAGS> <OBJECTS>")
        set(CMAKE_${lang}_ARCHIVE_APPEND "<CMAKE_AR> qT <TARGET> <LINK_FLAGS> <OBJECTS>")
    endforeach()
endif()
