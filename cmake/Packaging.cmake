# Installation of the manual page and the bash completion, and the packages
# that `cpack -G DEB` and `cpack -G TGZ` build from the build tree: the
# program, the data file template, the manual page and the completion.
include(GNUInstallDirs)

# Directories made by the install are readable by everyone whatever the umask
# of the one who installs; the program finds its template through them.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

# The program and the data file template.
install(TARGETS quorvex RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${CMAKE_BINARY_DIR}/Quorvex.dat DESTINATION ${CMAKE_INSTALL_DATADIR}/quorvex)

# The template's directory as seen from the program's own directory: the
# program looks for its template there, so an install that is moved or
# unpacked anywhere finds its own. A program in the build tree has none.
file(RELATIVE_PATH QUORVEX_TEMPLATE_FROM_PROGRAM
     ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_FULL_DATADIR}/quorvex)
target_compile_definitions(quorvex_shell PRIVATE
  QUORVEX_TEMPLATE_FROM_PROGRAM="${QUORVEX_TEMPLATE_FROM_PROGRAM}")

# The manual page. Debian ships manual pages compressed; man reads both.
set(QUORVEX_MAN_SOURCE ${CMAKE_SOURCE_DIR}/doc/quorvex.1)
find_program(QUORVEX_GZIP gzip)
if(QUORVEX_GZIP)
  add_custom_command(
    OUTPUT ${CMAKE_BINARY_DIR}/man/quorvex.1.gz
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/man
    COMMAND ${CMAKE_COMMAND} -E copy ${QUORVEX_MAN_SOURCE} ${CMAKE_BINARY_DIR}/man/quorvex.1
    # -n: no name or time stamp inside, so the same page gives the same bytes
    COMMAND ${QUORVEX_GZIP} -9 -n -f ${CMAKE_BINARY_DIR}/man/quorvex.1
    DEPENDS ${QUORVEX_MAN_SOURCE}
    COMMENT "Compressing the manual page quorvex.1"
    VERBATIM)
  add_custom_target(quorvex_man ALL DEPENDS ${CMAKE_BINARY_DIR}/man/quorvex.1.gz)
  install(FILES ${CMAKE_BINARY_DIR}/man/quorvex.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
else()
  install(FILES ${QUORVEX_MAN_SOURCE} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endif()

# The copyright and the changelog, where Debian keeps them for every package:
# share/doc/quorvex/copyright as it is, changelog.gz compressed.
set(QUORVEX_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/quorvex)
install(FILES ${CMAKE_SOURCE_DIR}/doc/copyright DESTINATION ${QUORVEX_DOC_DIR})
if(QUORVEX_GZIP)
  add_custom_command(
    OUTPUT ${CMAKE_BINARY_DIR}/doc/changelog.gz
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/doc
    COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/doc/changelog ${CMAKE_BINARY_DIR}/doc/changelog
    COMMAND ${QUORVEX_GZIP} -9 -n -f ${CMAKE_BINARY_DIR}/doc/changelog
    DEPENDS ${CMAKE_SOURCE_DIR}/doc/changelog
    COMMENT "Compressing the changelog"
    VERBATIM)
  add_custom_target(quorvex_changelog ALL DEPENDS ${CMAKE_BINARY_DIR}/doc/changelog.gz)
  install(FILES ${CMAKE_BINARY_DIR}/doc/changelog.gz DESTINATION ${QUORVEX_DOC_DIR})
else()
  install(FILES ${CMAKE_SOURCE_DIR}/doc/changelog DESTINATION ${QUORVEX_DOC_DIR})
endif()

# bash-completion loads a completion on demand from this directory by the
# command's name.
install(FILES ${CMAKE_SOURCE_DIR}/completion/quorvex.bash
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions
        RENAME quorvex)

# Packages.
set(CPACK_PACKAGE_NAME quorvex)
set(CPACK_PACKAGE_VENDOR "Quorvex")
set(CPACK_PACKAGE_CONTACT "Quorvex maintainers <maintainers@quorvex.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "NES and Famicom image file utility with a full-screen text interface")
# Lines of the long description stay under 80 columns, as Debian asks.
set(CPACK_PACKAGE_DESCRIPTION
    "Quorvex shows the internal information of iNES, Pasofami, FFE, FAM and Famicom
Disk System images, edits iNES headers and titles in a full-screen 80 x 25
editor that can start an emulator, saves and loads header files, converts
between the formats, applies IPS, BPS and UPS patches, lists a directory's
images and zips or unzips files one by one.")
set(CPACK_GENERATOR "DEB;TGZ")
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS ${CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS})

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "bash-completion")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# The dependencies come from the libraries the program links (the C library,
# zlib, nettle, pugixml, and the terminfo library where the build found one) when
# dpkg-shlibdeps (package dpkg-dev) is there to read them.
# libzip is opened at run time by its soname, so dpkg-shlibdeps does not see
# it: the package holding the library the build found is named here (its
# name as the soname makes it where dpkg cannot say).
string(REGEX REPLACE "^lib(.+)\\.so\\.([0-9]+)$" "lib\\1\\2" QUORVEX_LIBZIP_PACKAGE "${QUORVEX_LIBZIP_SONAME}")
find_program(QUORVEX_DPKG_QUERY dpkg-query)
if(QUORVEX_DPKG_QUERY)
  get_filename_component(libzip_file ${QUORVEX_ZIP_LIBRARY} REALPATH)
  execute_process(COMMAND ${QUORVEX_DPKG_QUERY} -S ${libzip_file} OUTPUT_VARIABLE owner RESULT_VARIABLE failed
                  ERROR_QUIET)
  if(NOT failed AND owner MATCHES "^([^:,]+)")
    set(QUORVEX_LIBZIP_PACKAGE ${CMAKE_MATCH_1})
  endif()
endif()
find_program(QUORVEX_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(QUORVEX_DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "${QUORVEX_LIBZIP_PACKAGE}")
else()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6, zlib1g, libnettle8, libpugixml1v5, ${QUORVEX_LIBZIP_PACKAGE}")
  if(QUORVEX_TINFO_LIBRARY)
    string(APPEND CPACK_DEBIAN_PACKAGE_DEPENDS ", libtinfo6")
  endif()
endif()

include(CPack)
