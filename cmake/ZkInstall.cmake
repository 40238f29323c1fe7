# Installation and the Debian packages.
#
#   cmake --install <build> [--prefix <dir>]   everything; --component runtime: the programs,
#                                              desktop entry, metainfo, icons, manual pages,
#                                              completions, documentation and registry
#                                              files; --component dev: the framework for
#                                              other programs (ZkFramework.cmake)
#   cpack --config <build>/CPackConfig.cmake    zkgetmachid_<version>_<arch>.deb and
#                                              libzentik-dev_<version>_<arch>.deb (for /usr)
#
# Every piece is installed when it exists in the tree: programs whose targets are defined,
# icons under res/icons/hicolor, registry files under packaging/registry.
include(GNUInstallDirs)
set(CMAKE_INSTALL_DEFAULT_COMPONENT_NAME runtime)

set(zk_package zkgetmachid)
set(zk_packaging_dir ${CMAKE_SOURCE_DIR}/packaging)
set(zk_docdir ${CMAKE_INSTALL_DATAROOTDIR}/doc/${zk_package})
set(ZK_PACKAGE_MAINTAINER "Zentik Support <support@zentik.invalid>" CACHE STRING
    "Maintainer of the Debian package, as \"Name <address>\"")
set(zk_maintainer ${ZK_PACKAGE_MAINTAINER})

# --- Programs and their manual pages ---------------------------------------------------
find_program(ZK_GZIP gzip REQUIRED)
set(zk_manpages)
foreach(program ZKGetMachId zkmachid zkcfg zkpdfview)
  if(NOT TARGET ${program})
    continue()
  endif()
  install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  # Compressed as Debian wants them; man reads them so from any prefix.
  set(page ${zk_packaging_dir}/man/${program}.1)
  set(packed ${CMAKE_BINARY_DIR}/packaging/man/${program}.1.gz)
  add_custom_command(OUTPUT ${packed}
                     COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/packaging/man
                     COMMAND ${ZK_GZIP} -9 -n -c ${page} > ${packed}
                     DEPENDS ${page}
                     VERBATIM)
  list(APPEND zk_manpages ${packed})
endforeach()
add_custom_target(zk_manpages ALL DEPENDS ${zk_manpages})
install(FILES ${zk_manpages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# --- Desktop entry, metainfo and icons ------------------------------------------------------
install(FILES ${zk_packaging_dir}/zkgetmachid.desktop
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/applications)
# Software centres list the program from its metainfo file, named after its component id.
set(zk_metainfo ${CMAKE_BINARY_DIR}/packaging/invalid.zentik.zkgetmachid.metainfo.xml)
configure_file(${zk_packaging_dir}/zkgetmachid.metainfo.xml ${zk_metainfo} @ONLY)
install(FILES ${zk_metainfo} DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/metainfo)
install(DIRECTORY ${CMAKE_SOURCE_DIR}/res/icons/hicolor
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/icons
        OPTIONAL
        FILES_MATCHING PATTERN "zkgetmachid.png" PATTERN "zkgetmachid.svg")

# --- Documentation: copyright and changelog, in the form Debian checks ---------------------
set(zk_changelog ${CMAKE_BINARY_DIR}/packaging/changelog)
configure_file(${zk_packaging_dir}/changelog.in ${zk_changelog} @ONLY)
add_custom_command(OUTPUT ${zk_changelog}.gz
                   COMMAND ${ZK_GZIP} -9 -n -f -k ${zk_changelog}
                   DEPENDS ${zk_changelog}
                   VERBATIM)
add_custom_target(zk_changelog ALL DEPENDS ${zk_changelog}.gz)
install(FILES ${zk_packaging_dir}/copyright ${zk_changelog}.gz DESTINATION ${zk_docdir})
install(FILES ${zk_packaging_dir}/copyright ${zk_changelog}.gz
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/libzentik-dev COMPONENT dev)

# --- Bash completion, loaded on demand by bash-completion -----------------------------------
foreach(program zkmachid zkcfg)
  if(TARGET ${program})
    install(FILES ${zk_packaging_dir}/completions/${program}
            DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/bash-completion/completions)
  endif()
endforeach()

# --- The framework for other programs (component dev) ------------------------------------
include(${CMAKE_SOURCE_DIR}/cmake/ZkFramework.cmake)

# --- Registry files ---------------------------------------------------------------------
# The programs read machine-wide registry files from /etc/zentik/registry. Where they go is
# decided when installing, from the prefix of that install (cpack installs for /usr even
# when the build was configured for another prefix): see ZkInstallRegistry.cmake.
# ZK_REGISTRY_DIR, when set, overrides it.
file(GLOB zk_registry_files CONFIGURE_DEPENDS ${zk_packaging_dir}/registry/*.reg)
set(ZK_REGISTRY_DIR "" CACHE PATH
    "Install the registry files here (default: <sysconfdir>/zentik/registry by the prefix)")
install(CODE "
  set(zk_registry_sources [[${zk_packaging_dir}/registry]])
  set(zk_registry_staging [[${CMAKE_BINARY_DIR}/packaging/registry]])
  set(zk_registry_dir [[${ZK_REGISTRY_DIR}]])
  set(zk_sysconfdir [[${CMAKE_INSTALL_SYSCONFDIR}]])
  set(zk_bindir [[${CMAKE_INSTALL_BINDIR}]])
  include([[${CMAKE_SOURCE_DIR}/cmake/ZkInstallRegistry.cmake]])
")

# --- The Debian packages ----------------------------------------------------------------
# One package per component: zkgetmachid (runtime) for users, libzentik-dev (dev) for
# developers of other programs on the framework. Both carry the project's version.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${zk_package})
set(CPACK_PACKAGE_VENDOR "Zentik")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${zk_maintainer})
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL runtime dev)
set(CPACK_DEBIAN_RUNTIME_PACKAGE_NAME ${zk_package})
set(CPACK_DEBIAN_DEV_PACKAGE_NAME libzentik-dev)
set(CPACK_DEBIAN_DEV_PACKAGE_SECTION libdevel)
# What the installed CMake package and pkg-config file ask for besides the framework. The
# programs built on it load the display module of the package zkgetmachid at run time.
set(CPACK_DEBIAN_DEV_PACKAGE_DEPENDS
    "zkgetmachid (= ${PROJECT_VERSION}), pkgconf | pkg-config")
set(CPACK_DEBIAN_DEV_PACKAGE_SUGGESTS "cmake (>= 3.25), g++ (>= 4:12)")
set(CPACK_DEBIAN_DEV_DESCRIPTION
    "Zentik framework for German dialog programs (static libraries)
The framework of ZKGetMachId, for programs of one's own: the base library
(strings, containers, files, messages), the settings store, the window
framework (application object, dialogs, their elements, status bar,
clipboard) and the platform layer that runs them on X11 and Wayland
(through the display modules of the package zkgetmachid). Headers,
static libraries, a CMake package (find_package(Zentik)), a pkg-config
file, a guide and an example program.")
# Installed through DESTDIR, so that the rules with an absolute destination (the registry
# files) land in the package root too; the package is for /usr whatever the build's prefix.
set(CPACK_SET_DESTDIR ON)
set(CPACK_INSTALL_PREFIX /usr)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The dialog's "Arial" is Liberation Sans; the help's viewer bridge falls back to xdg-open;
# on Wayland compositors without server-side frames (weston, GNOME) libdecor's plugin draws
# the window's frame.
set(CPACK_DEBIAN_RUNTIME_PACKAGE_RECOMMENDS
    "fonts-liberation, xdg-utils, libdecor-0-plugin-1-cairo")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_RUNTIME_DESCRIPTION
    "reads the machine ID of this computer
The machine ID is made of the hardware address of the first network adapter
and the size of the system volume. ZKGetMachId shows a German dialog that
copies the ID to the clipboard; zkmachid prints it in a terminal, explains
how it came about and copies it over SSH; zkcfg reads and edits settings
files.")
# Icon caches, the desktop menu and the manual index follow through dpkg triggers of
# their own packages, so the package needs no maintainer scripts. Only the registry files
# in /etc need naming: they are configuration files that an administrator may change.
if(zk_registry_files)
  set(zk_conffiles ${CMAKE_BINARY_DIR}/packaging/conffiles)
  set(zk_conffile_lines)
  foreach(file IN LISTS zk_registry_files)
    get_filename_component(name ${file} NAME)
    string(APPEND zk_conffile_lines "/etc/zentik/registry/${name}\n")
  endforeach()
  file(WRITE ${zk_conffiles} "${zk_conffile_lines}")
  set(CPACK_DEBIAN_RUNTIME_PACKAGE_CONTROL_EXTRA ${zk_conffiles})
endif()
include(CPack)
