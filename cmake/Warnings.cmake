# Warnings for our own targets only; third-party headers come in as system includes.
function(r27_set_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic)
    if(R27_WERROR)
        target_compile_options(${target} PRIVATE -Werror)
    endif()
endfunction()
