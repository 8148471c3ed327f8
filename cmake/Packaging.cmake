# Where an installed editor keeps its files, and the Debian package that CPack builds from the install rules
# (scripts/package configures the prefix /usr for it). Every other prefix installs the same layout beneath it.

# The folder beneath the data directory that holds the language modules; the editor looks there after the
# folder of its executable, so nothing but executables lands in bin.
set(R27_DATA_FOLDER r27-editor)
set(R27_DATA_DIR ${CMAKE_INSTALL_DATADIR}/${R27_DATA_FOLDER})

# The reverse-DNS name of the application. It names the desktop entry, the icon, the metainfo and the MIME
# package alike, which is how desktops and software centres tie them together.
set(R27_APP_ID org.r27editor.R27Editor)
# The type of keytable files, as the MIME package declares it and the desktop entry opens it.
set(R27_KEYTABLE_MIME_TYPE application/x-r27-keytable)
# CHANGELOG.md lists the releases, newest first; the newest is the version in project(), and its day travels
# with that version into the metainfo and the manual pages.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(R27_CHANGELOG ${PROJECT_SOURCE_DIR}/CHANGELOG.md)
set(R27_CHANGELOG_TOOL ${PROJECT_SOURCE_DIR}/resources/linux/debian/changelog.py)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${R27_CHANGELOG} ${R27_CHANGELOG_TOOL})
execute_process(COMMAND ${Python3_EXECUTABLE} ${R27_CHANGELOG_TOOL} latest ${R27_CHANGELOG}
    OUTPUT_VARIABLE r27_latest_release OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
separate_arguments(r27_latest_release)
list(GET r27_latest_release 0 r27_latest_version)
list(GET r27_latest_release 1 R27_RELEASE_DATE)
if(NOT r27_latest_version STREQUAL PROJECT_VERSION)
    message(FATAL_ERROR "The newest release in CHANGELOG.md is ${r27_latest_version}, but project() says "
        "${PROJECT_VERSION}: a new version gets its section in CHANGELOG.md")
endif()

set(R27_HOMEPAGE_URL "https://r27editor.org" CACHE STRING
    "The project's web site, named in the package and the metainfo (which takes its screenshot from there)")
set(R27_PACKAGE_MAINTAINER "R27 Editor maintainers <maintainers@r27editor.org>" CACHE STRING
    "Maintainer field of the Debian package")
set(R27_UDEV_RULES_DIR "lib/udev/rules.d" CACHE STRING
    "Where the udev rule is installed, relative to the install prefix unless absolute")

# The documentation folder is named after the package, as Debian's tools look for it: the copyright file and
# the changelog lie there.
set(R27_DOC_DIR ${CMAKE_INSTALL_DATAROOTDIR}/doc/r27-editor)
set(R27_BASH_COMPLETION_DIR ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)

# r27_install_program(<target> [<folder>]): installs the executable into bin, or into <folder> (relative to
# the prefix). An install that strips, as the package's does, also drops the .comment section, which names
# only the compiler that built it.
function(r27_install_program target)
    set(folder ${CMAKE_INSTALL_BINDIR})
    if(ARGC GREATER 1)
        set(folder ${ARGV1})
    endif()
    install(TARGETS ${target} DESTINATION ${folder})
    install(CODE "
        if(CMAKE_INSTALL_DO_STRIP)
            execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --remove-section=.comment
                \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${folder}/$<TARGET_FILE_NAME:${target}>\"
                COMMAND_ERROR_IS_FATAL ANY)
        endif()")
endfunction()

# r27_gzip(<target> <file>...): builds <file>.gz beside each file with `gzip -9n`: the best compression,
# and neither name nor time in the header, so that the same file always gives the same bytes.
function(r27_gzip target)
    set(compressed "")
    foreach(file ${ARGN})
        add_custom_command(OUTPUT ${file}.gz
            COMMAND gzip -9nkf ${file}
            DEPENDS ${file}
            VERBATIM)
        list(APPEND compressed ${file}.gz)
    endforeach()
    add_custom_target(${target} ALL DEPENDS ${compressed})
endfunction()

# r27_usb_id_digits(<out> <id>): the four lower-case hexadecimal digits of a USB id written as 0x...,
# as udev rules and modaliases spell it.
function(r27_usb_id_digits out id)
    string(REGEX REPLACE "^0x" "" digits "${id}")
    string(TOLOWER "${digits}" digits)
    string(LENGTH "${digits}" length)
    math(EXPR padding "4 - ${length}")
    string(REPEAT "0" ${padding} zeros)
    set(${out} "${zeros}${digits}" PARENT_SCOPE)
endfunction()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME r27-editor)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "editor for the R27 programmable USB keypad")
# Debian wraps the lines of the extended description below 80 columns.
set(CPACK_PACKAGE_DESCRIPTION
    "Assign the 30 keys of the R27 keypad on its three layers, edit its 176 macros,\n"
    "its pointing device and its lock keys, keep configurations in .r27 keytable\n"
    "files, and upload, download and erase the keypad's configuration. Comes with\n"
    "r27ctl, a command-line tool for scripting keypads, and the udev rule that lets\n"
    "the user at the seat reach the keypad.")
string(JOIN "" CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${R27_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${R27_HOMEPAGE_URL}")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Qt finds its window-system plugin at run time, so no library dependency names it; the platform's own
# dialog texts come from Qt's translations. The keymap sheet is drawn in DejaVu Sans.
if(R27_BUILD_UI)
    set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, fonts-dejavu-core")
    set(CPACK_DEBIAN_PACKAGE_RECOMMENDS qt6-translations-l10n)
endif()
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA
    ${PROJECT_SOURCE_DIR}/resources/linux/debian/postinst ${PROJECT_SOURCE_DIR}/resources/linux/debian/postrm)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# The package holds exactly what `cmake --install` puts beneath the configured prefix, where the editor
# looks for its data; installing through DESTDIR keeps an absolute R27_UDEV_RULES_DIR inside the package too.
set(CPACK_SET_DESTDIR ON)
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_STRIP_FILES ON)
include(CPack)

# What this build installs where, for the checks of an installed tree and of the package.
if(R27_BUILD_UI)
    set(r27_ui_json true)
else()
    set(r27_ui_json false)
endif()
file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/install-layout.json CONTENT [[{
    "prefix": "@CMAKE_INSTALL_PREFIX@",
    "bindir": "@CMAKE_INSTALL_BINDIR@",
    "libexecdir": "@CMAKE_INSTALL_LIBEXECDIR@",
    "datadir": "@CMAKE_INSTALL_DATADIR@",
    "dataFolder": "@R27_DATA_FOLDER@",
    "udevRulesDir": "@R27_UDEV_RULES_DIR@",
    "mandir": "@CMAKE_INSTALL_MANDIR@",
    "docDir": "@R27_DOC_DIR@",
    "bashCompletionDir": "@R27_BASH_COMPLETION_DIR@",
    "appId": "@R27_APP_ID@",
    "mimeType": "@R27_KEYTABLE_MIME_TYPE@",
    "packageName": "@CPACK_PACKAGE_NAME@",
    "version": "@PROJECT_VERSION@",
    "ui": @r27_ui_json@
}
]] @ONLY)
