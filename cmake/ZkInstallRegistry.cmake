# Run by `cmake --install` and cpack (see ZkInstall.cmake): installs the registry files of
# packaging/registry for the prefix of this install.
#
# In:  zk_registry_sources   the directory holding the .reg files
#      zk_registry_staging   a directory of the build tree for the adapted copies
#      zk_registry_dir       the destination, or empty to derive it from the prefix
#      zk_sysconfdir         CMAKE_INSTALL_SYSCONFDIR of the build
#      zk_bindir             CMAKE_INSTALL_BINDIR of the build
#
# The destination follows GNUInstallDirs: the prefix /usr (and /) gives /etc, /opt/<x>
# gives /etc/opt/<x>, any other prefix <prefix>/<sysconfdir>; an absolute sysconfdir is
# taken as it is. The files name programs in /usr/bin (as Windows paths, "C:\\usr\\bin\\");
# for another prefix they name the installed programs instead.

if(NOT zk_registry_dir)
  if(IS_ABSOLUTE "${zk_sysconfdir}")
    set(etc "${zk_sysconfdir}")
  elseif(CMAKE_INSTALL_PREFIX MATCHES "^/(usr/?)?$")
    set(etc /etc)
  elseif(CMAKE_INSTALL_PREFIX MATCHES "^/opt/")
    set(etc "/etc${CMAKE_INSTALL_PREFIX}")
  else()
    set(etc "${CMAKE_INSTALL_PREFIX}/${zk_sysconfdir}")
  endif()
  set(zk_registry_dir "${etc}/zentik/registry")
endif()

if(IS_ABSOLUTE "${zk_bindir}")
  set(bindir "${zk_bindir}")
else()
  set(bindir "${CMAKE_INSTALL_PREFIX}/${zk_bindir}")
endif()
string(REGEX REPLACE "/+$" "" bindir "${bindir}")
string(REPLACE "/" "\\\\" windows_bindir "C:${bindir}\\\\")

file(GLOB sources "${zk_registry_sources}/*.reg")
if(NOT sources)
  return()
endif()
file(REMOVE_RECURSE "${zk_registry_staging}")
set(adapted)
foreach(source IN LISTS sources)
  get_filename_component(name "${source}" NAME)
  file(READ "${source}" text)
  string(REPLACE "C:\\\\usr\\\\bin\\\\" "${windows_bindir}" text "${text}")
  file(WRITE "${zk_registry_staging}/${name}" "${text}")
  list(APPEND adapted "${zk_registry_staging}/${name}")
endforeach()
file(INSTALL ${adapted} DESTINATION "${zk_registry_dir}"
     FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
if(NOT zk_registry_dir STREQUAL "/etc/zentik/registry")
  message(STATUS "The programs read /etc/zentik/registry; link or copy the files there.")
endif()
