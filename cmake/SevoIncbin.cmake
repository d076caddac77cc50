# sevo_incbin(<caller> <symbol> <element type> <terminated> FILES <files...>)
#
# The shared part of the embedding functions: assembler that copies each file with .incbin into
# .rodata as <symbol>_<index> (with a zero byte after it when <terminated> is true), a table of the
# sizes as <symbol>_sizes, and the C declarations of both. Sets, in the caller's scope,
# sevo_incbin_code (the __asm__ statement and the declarations, for a generated source),
# sevo_incbin_labels (the symbols, in the order of the files), sevo_incbin_paths (the absolute
# paths, for OBJECT_DEPENDS) and sevo_incbin_count. A path the assembler cannot quote stops the
# configure step with <caller>'s name.
function(sevo_incbin caller symbol type terminated)
    cmake_parse_arguments(ARG "" "" "FILES" ${ARGN})
    set(trailer "")
    if(terminated)
        set(trailer "\\t.byte 0\\n")
    endif()
    set(assembly "")
    set(declarations "")
    set(labels "")
    set(sizes "")
    set(paths "")
    set(index 0)
    foreach(file IN LISTS ARG_FILES)
        get_filename_component(path "${file}" ABSOLUTE)
        if(path MATCHES "[\"\\\\\n]")
            message(FATAL_ERROR "${caller}: unusable path ${path}")
        endif()
        set(label "${symbol}_${index}")
        string(APPEND assembly
            "    \".globl ${label}\\n\\t.hidden ${label}\\n${label}:\\n\\t.incbin \\\"${path}\\\"\\n${label}_end:\\n${trailer}\"\n")
        string(APPEND declarations
            "extern \"C\" __attribute__((visibility(\"hidden\"))) const ${type} ${label}[];\n")
        list(APPEND labels "${label}")
        list(APPEND sizes "${label}_end - ${label}")
        list(APPEND paths "${path}")
        math(EXPR index "${index} + 1")
    endforeach()
    list(JOIN sizes "\\n\\t.quad " size_lines)
    string(CONFIGURE [=[
__asm__(
    "\t.section .rodata\n\t.balign 16\n"
@assembly@    "\t.balign 8\n\t.globl @symbol@_sizes\n\t.hidden @symbol@_sizes\n@symbol@_sizes:\n\t.quad @size_lines@\n"
    "\t.previous\n");

@declarations@extern "C" __attribute__((visibility("hidden"))) const std::size_t @symbol@_sizes[];]=] code @ONLY)
    set(sevo_incbin_code "${code}" PARENT_SCOPE)
    set(sevo_incbin_labels "${labels}" PARENT_SCOPE)
    set(sevo_incbin_paths "${paths}" PARENT_SCOPE)
    set(sevo_incbin_count "${index}" PARENT_SCOPE)
endfunction()
