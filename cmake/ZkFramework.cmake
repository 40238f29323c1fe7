# The framework as a library for other programs: the component "dev" of the install.
#
#   cmake --install <build> --component dev [--prefix <dir>]
#
# installs, under the prefix:
#   include/zentik/{libsys,libcfg,libwin,win32}/*.h   the public headers, included as in
#                                                      this tree ("libwin/cwindialog.h")
#   include/zentik/zkversion.h                         the version of this build
#   <libdir>/libzentik{sys,cfg,win,platform}.a         the static libraries (libdir:
#                                                      lib/<triplet> on multiarch systems)
#   <libdir>/cmake/Zentik/                             find_package(Zentik): the targets
#                                                      Zentik::libsys, Zentik::libcfg,
#                                                      Zentik::libwin, Zentik::platform
#   <libdir>/pkgconfig/zentik.pc                       for builds without CMake
#   share/doc/libzentik-dev/                           the guide and the example program
#
# The layer's own headers (platform/private/layer) stay inside this tree: a program reaches
# the platform only through the win32 declarations.
include(CMakePackageConfigHelpers)

set(zk_framework_libraries libwin libcfg libsys platform)
set(zk_framework_includedir ${CMAKE_INSTALL_INCLUDEDIR}/zentik)
set(zk_framework_cmakedir ${zk_framework_libdir}/cmake/Zentik)
set(zk_framework_docdir ${CMAKE_INSTALL_DATAROOTDIR}/doc/libzentik-dev)

# "libsys" would be installed as liblibsys.a; the installed names say whose they are.
# Their headers need C++20, and say so to every program that links them.
foreach(library IN LISTS zk_framework_libraries)
  string(REGEX REPLACE "^lib" "" short ${library})
  set_target_properties(${library} PROPERTIES OUTPUT_NAME zentik${short})
  target_compile_features(${library} PUBLIC cxx_std_20)
endforeach()
# Libraries built with the sanitizers need their run-time libraries in every program.
set(zk_framework_link_flags)
if(ZK_SANITIZE)
  set(zk_framework_link_flags -fsanitize=address,undefined)
  target_link_options(platform INTERFACE $<INSTALL_INTERFACE:${zk_framework_link_flags}>)
endif()

install(TARGETS ${zk_framework_libraries}
        EXPORT ZentikTargets
        ARCHIVE DESTINATION ${zk_framework_libdir} COMPONENT dev
        INCLUDES DESTINATION ${zk_framework_includedir})
# cpack (CPACK_STRIP_FILES) strips the programs; the libraries keep the symbols the linker
# needs and lose only their debugging information, most of their size.
foreach(library IN LISTS zk_framework_libraries)
  install(CODE "
    if(CMAKE_INSTALL_DO_STRIP)
      execute_process(COMMAND [[${CMAKE_STRIP}]] --strip-debug
        \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${zk_framework_libdir}/$<TARGET_FILE_NAME:${library}>\"
        COMMAND_ERROR_IS_FATAL ANY)
    endif()" COMPONENT dev)
endforeach()
foreach(folder libsys libcfg libwin)
  install(DIRECTORY ${CMAKE_SOURCE_DIR}/lib/${folder}
          DESTINATION ${zk_framework_includedir} COMPONENT dev
          FILES_MATCHING PATTERN "*.h")
endforeach()
install(DIRECTORY ${CMAKE_SOURCE_DIR}/platform/include/win32
        DESTINATION ${zk_framework_includedir} COMPONENT dev
        FILES_MATCHING PATTERN "*.h")
install(FILES ${CMAKE_BINARY_DIR}/generated/zkversion.h DESTINATION ${zk_framework_includedir} COMPONENT dev)

# --- find_package(Zentik) ---------------------------------------------------------------
install(EXPORT ZentikTargets NAMESPACE Zentik:: DESTINATION ${zk_framework_cmakedir}
        COMPONENT dev)
configure_package_config_file(${CMAKE_SOURCE_DIR}/cmake/ZentikConfig.cmake.in
                              ${CMAKE_BINARY_DIR}/packaging/ZentikConfig.cmake
                              INSTALL_DESTINATION ${zk_framework_cmakedir})
write_basic_package_version_file(${CMAKE_BINARY_DIR}/packaging/ZentikConfigVersion.cmake
                                 VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_BINARY_DIR}/packaging/ZentikConfig.cmake
              ${CMAKE_BINARY_DIR}/packaging/ZentikConfigVersion.cmake
        DESTINATION ${zk_framework_cmakedir} COMPONENT dev)

# --- pkg-config -------------------------------------------------------------------------
# Relative to its own folder, so the file serves any prefix the package is installed to.
file(RELATIVE_PATH zk_pc_to_prefix /${zk_framework_libdir}/pkgconfig /)
string(REGEX REPLACE "/$" "" zk_pc_to_prefix "${zk_pc_to_prefix}")
configure_file(${CMAKE_SOURCE_DIR}/cmake/zentik.pc.in ${CMAKE_BINARY_DIR}/packaging/zentik.pc
               @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/packaging/zentik.pc
        DESTINATION ${zk_framework_libdir}/pkgconfig COMPONENT dev)

# --- The guide and the example ----------------------------------------------------------
install(FILES ${CMAKE_SOURCE_DIR}/docs/framework.md DESTINATION ${zk_framework_docdir}
        COMPONENT dev)
install(DIRECTORY ${CMAKE_SOURCE_DIR}/examples/settingsview
        DESTINATION ${zk_framework_docdir}/examples COMPONENT dev)
