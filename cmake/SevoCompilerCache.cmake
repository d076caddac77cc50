# Compiles through ccache when it is installed. Paths are made relative to the source tree and the
# working directory is left out of the hash, so several checkouts of the tree share one cache.
option(SEVO_USE_CCACHE "Compile through ccache when it is available" ON)
find_program(SEVO_CCACHE ccache)
if(SEVO_USE_CCACHE AND SEVO_CCACHE)
    set(launcher "${CMAKE_COMMAND}" -E env "CCACHE_BASEDIR=${CMAKE_SOURCE_DIR}" CCACHE_NOHASHDIR=true
        CCACHE_MAXSIZE=30G "${SEVO_CCACHE}")
    set(CMAKE_C_COMPILER_LAUNCHER ${launcher})
    set(CMAKE_CXX_COMPILER_LAUNCHER ${launcher})
endif()
