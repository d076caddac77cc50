# Warnings for the project's own targets (never for generated or third-party code).
function(sevo_target_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra)
    if(SEVO_WERROR)
        target_compile_options(${target} PRIVATE -Werror)
    endif()
endfunction()
