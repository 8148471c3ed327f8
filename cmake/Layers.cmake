# The folders of the source tree and the folders each one may use: the one table of the project's layering.
#
# A layer folder is built into one static library, r27_<folder> (a "/" in the folder becoming "_"), that links exactly the layers it may use
# (r27_add_layer). The test "layout" holds every C++ file to the same table: a file may include from its
# own folder and from the folders its folder may use, nothing else. A folder may use only folders declared
# above it, so the table is also the order of the layers, lowest first.

# r27_folder(<folder> [USES <folder>...]): declares a folder and what it may use.
function(r27_folder folder)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "USES")
    get_property(declared GLOBAL PROPERTY R27_FOLDERS)
    foreach(used IN LISTS arg_USES)
        if(NOT used IN_LIST declared)
            message(FATAL_ERROR "${folder} may use only folders declared above it, and ${used} is not")
        endif()
    endforeach()
    set_property(GLOBAL APPEND PROPERTY R27_FOLDERS ${folder})
    set_property(GLOBAL PROPERTY R27_FOLDER_USES_${folder} ${arg_USES})
endfunction()

# The layers.
r27_folder(model)
r27_folder(files USES model)
r27_folder(device/link USES files model)
r27_folder(device/emulator USES device/link files model)
r27_folder(device/check USES device/emulator device/link files model)
r27_folder(device/watch USES device/check device/emulator device/link files model)
r27_folder(document USES model)
r27_folder(sheet USES files model)
r27_folder(uibase USES files model)
r27_folder(pages USES uibase document device/link files model)
r27_folder(app USES pages uibase document sheet device/watch device/check device/emulator device/link files model)
# The programs, benchmarks and tests above them.
r27_folder(tools/r27ctl USES document sheet device/watch device/check device/emulator device/link files model)
r27_folder(bench USES app pages uibase document sheet device/watch device/check device/emulator device/link files model)
r27_folder(tests/model USES model)
r27_folder(tests/files USES tests/model files model)
r27_folder(tests/document USES tests/model document model)
r27_folder(tests/device USES tests/files tests/model device/watch device/check device/emulator device/link files model)
r27_folder(tests/sheet USES tests/model sheet model)
r27_folder(tests/fuzz USES uibase device/check device/emulator device/link files model)
r27_folder(tests/ui USES app pages uibase document sheet device/watch device/check device/emulator device/link files model tests/files tests/model)

# r27_layer_target(<out> <folder>): the library target of a layer folder, r27_<folder> with "/" as "_"
# (device/link is r27_device_link).
function(r27_layer_target out folder)
    string(REPLACE "/" "_" target "r27_${folder}")
    set(${out} ${target} PARENT_SCOPE)
endfunction()

# r27_add_layer(<folder> <sources>...): the static library of a layer folder, linked to the layers it may
# use. Sources are relative to the folder.
function(r27_add_layer folder)
    r27_layer_target(target ${folder})
    add_library(${target} STATIC ${ARGN})
    get_property(uses GLOBAL PROPERTY R27_FOLDER_USES_${folder})
    set(libraries "")
    foreach(used IN LISTS uses)
        r27_layer_target(library ${used})
        list(APPEND libraries ${library})
    endforeach()
    target_link_libraries(${target} PUBLIC ${libraries})
    r27_set_warnings(${target})
endfunction()

# The table as arguments of the layout check: one "folder=used,used" per folder.
function(r27_folder_table out)
    get_property(folders GLOBAL PROPERTY R27_FOLDERS)
    set(table "")
    foreach(folder IN LISTS folders)
        get_property(uses GLOBAL PROPERTY R27_FOLDER_USES_${folder})
        list(JOIN uses "," uses)
        list(APPEND table "${folder}=${uses}")
    endforeach()
    set(${out} ${table} PARENT_SCOPE)
endfunction()

# r27_sources_left_out(<sources>...): sources of the calling folder that its targets list only in another
# configuration (those that need the editor, in a build without it), so that the layout check does not
# take them for files no target lists.
function(r27_sources_left_out)
    foreach(source IN LISTS ARGN)
        cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR} NORMALIZE)
        set_property(GLOBAL APPEND PROPERTY R27_SOURCES_LEFT_OUT ${source})
    endforeach()
endfunction()

# Writes the source files that the targets of this build compile, and those left out of it on purpose, one
# absolute path a line, so that the layout check can name a source file that no target lists. Called once,
# after every folder is added.
function(r27_write_built_sources file)
    set(directories ${PROJECT_SOURCE_DIR})
    get_property(sources GLOBAL PROPERTY R27_SOURCES_LEFT_OUT)
    while(directories)
        list(POP_FRONT directories directory)
        get_property(subdirectories DIRECTORY ${directory} PROPERTY SUBDIRECTORIES)
        list(APPEND directories ${subdirectories})
        get_property(targets DIRECTORY ${directory} PROPERTY BUILDSYSTEM_TARGETS)
        foreach(target IN LISTS targets)
            get_target_property(targetSources ${target} SOURCES)
            if(NOT targetSources)
                continue()
            endif()
            get_target_property(targetDirectory ${target} SOURCE_DIR)
            foreach(source IN LISTS targetSources)
                cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${targetDirectory} NORMALIZE)
                list(APPEND sources ${source})
            endforeach()
        endforeach()
    endwhile()
    list(REMOVE_DUPLICATES sources)
    list(SORT sources)
    list(JOIN sources "\n" content)
    file(CONFIGURE OUTPUT ${file} CONTENT "${content}\n" @ONLY)
endfunction()
