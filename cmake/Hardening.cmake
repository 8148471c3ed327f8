# Optimised builds (the release build of scripts/run, the package's) are compiled with the flags Debian builds
# its own packages with, every hardening feature on (`dpkg-buildflags`): fortified libc calls, the strong
# stack protector, format-string errors, read-only relocations with immediate binding, PIE. Its
# -ffile-prefix-map keeps the source folder's path out of the binaries, so that the same commit builds the
# same binaries wherever it is checked out. Debug builds keep their own flags (fortified calls need an
# optimiser), and so do the sanitizer and fuzz builds, whose run-time checks replace the fortified ones.
option(R27_HARDEN "Optimised builds use Debian's hardening flags from dpkg-buildflags" ON)

set(r27_optimised_build_types Release RelWithDebInfo MinSizeRel)
if(R27_HARDEN AND NOT R27_SANITIZE AND NOT R27_FUZZ AND CMAKE_BUILD_TYPE IN_LIST r27_optimised_build_types)
    find_program(R27_DPKG_BUILDFLAGS dpkg-buildflags)
    if(NOT R27_DPKG_BUILDFLAGS)
        message(FATAL_ERROR "dpkg-buildflags gives the hardening flags: install Debian's dpkg-dev, "
            "or configure with -DR27_HARDEN=OFF")
    endif()
    # The build type chooses the optimisation, and the package keeps no debugging symbols.
    set(r27_buildflags_environment DEB_BUILD_MAINT_OPTIONS=hardening=+all "DEB_CXXFLAGS_MAINT_STRIP=-g -O2")
    foreach(kind CPPFLAGS CXXFLAGS LDFLAGS)
        execute_process(
            COMMAND ${CMAKE_COMMAND} -E env ${r27_buildflags_environment} ${R27_DPKG_BUILDFLAGS} --get ${kind}
            WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
            OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE
            COMMAND_ERROR_IS_FATAL ANY)
        separate_arguments(r27_${kind} UNIX_COMMAND "${flags}")
    endforeach()
    add_compile_options(${r27_CPPFLAGS} ${r27_CXXFLAGS})
    add_link_options(${r27_LDFLAGS})
    # A build folder outside the source folder would still leave its path in generated sources.
    cmake_path(IS_PREFIX PROJECT_SOURCE_DIR "${PROJECT_BINARY_DIR}" r27_build_inside_sources)
    if(NOT r27_build_inside_sources)
        add_compile_options(-ffile-prefix-map=${PROJECT_BINARY_DIR}=build)
    endif()
    # Debian's compiler builds PIE by default; saying so keeps it with any other.
    include(CheckPIESupported)
    check_pie_supported()
    set(CMAKE_POSITION_INDEPENDENT_CODE ON)
    message(STATUS "Hardening flags: ${r27_CPPFLAGS} ${r27_CXXFLAGS} ${r27_LDFLAGS}")
endif()
