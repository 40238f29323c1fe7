# Compiler settings every target of the project shares.
add_library(zk_options INTERFACE)
target_compile_options(zk_options INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wcast-align
  -Wno-missing-field-initializers)
if(ZK_WERROR)
  # g++ 12 at -O3 has two known false alarms inside the standard library: std::string's
  # own copies "overlap" when a literal is prepended to a temporary ("#" + std::to_string(n)),
  # and a vector in a table of cases "may be used uninitialized". The code appends instead,
  # and the one table keeps a pragma at its test; they are errors like every other warning.
  target_compile_options(zk_options INTERFACE -Werror)
endif()
if(ZK_SANITIZE)
  target_compile_options(zk_options INTERFACE
    -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  target_link_options(zk_options INTERFACE -fsanitize=address,undefined)
endif()

# zk_runtime: how the shipped programs and the display modules link the C++ run time. They
# carry it inside (libstdc++ and libgcc statically, unused libraries dropped): a process
# start then maps and relocates no libstdc++, libm or libgcc_s, which cost a command-line
# run more than its own work (bench/README.md). Not with the sanitizers, whose run time
# replaces the allocation operators, nor for the fuzz targets.
add_library(zk_runtime INTERFACE)
if(NOT ZK_SANITIZE AND NOT ZK_FUZZ)
  target_link_options(zk_runtime INTERFACE -static-libstdc++ -static-libgcc
                                           LINKER:-O1 LINKER:--as-needed)
endif()

# zkversion.h: the project's one version number, which the programs print (link
# zk_version), the packages carry and the installed framework reports.
configure_file(${CMAKE_SOURCE_DIR}/cmake/zkversion.h.in ${CMAKE_BINARY_DIR}/generated/zkversion.h
               @ONLY)
add_library(zk_version INTERFACE)
target_include_directories(zk_version INTERFACE ${CMAKE_BINARY_DIR}/generated)

# zk_library(NAME DIR... DEPS ...): a static library from the sources of its folders.
# The project's warning and sanitizer options stay with this build: a program built against
# the installed library does not inherit them.
function(zk_library name)
  cmake_parse_arguments(ARG "" "" "DIRS;DEPS" ${ARGN})
  set(sources)
  foreach(dir IN LISTS ARG_DIRS)
    file(GLOB dir_sources CONFIGURE_DEPENDS ${dir}/*.cpp)
    list(APPEND sources ${dir_sources})
  endforeach()
  add_library(${name} STATIC ${sources})
  target_link_libraries(${name} PUBLIC $<BUILD_INTERFACE:zk_options> ${ARG_DEPS})
endfunction()

# zk_test(NAME DIR [OWN_DISPLAY] DEPS ...): one GoogleTest program from the sources of a test
# folder. It runs on the headless display (zk_headless_tests installs it before the tests),
# unless OWN_DISPLAY says that its tests connect a display themselves.
function(zk_test name dir)
  cmake_parse_arguments(ARG "OWN_DISPLAY" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${dir}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  # Tests may reach below the Win32 surface: the layer's own headers and test hooks.
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} platform_internal GTest::gtest GTest::gtest_main
                                        GTest::gmock)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests/support)
  if(NOT ARG_OWN_DISPLAY)
    target_link_libraries(${name} PRIVATE zk_headless_tests)
  endif()
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 120)
endfunction()

# Fuzzing: every library is instrumented for coverage so libFuzzer sees into it.
if(ZK_FUZZ)
  target_compile_options(zk_options INTERFACE
    -fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer)
  target_link_options(zk_options INTERFACE -fsanitize=address,undefined)
endif()

# Where the libraries are installed: they are for one architecture, so on a multiarch system
# (Debian) they go to its folder, lib/<triplet>, which compilers, CMake and pkg-config search
# under every prefix. The display modules go to its subfolder zentik (see platform/).
include(GNUInstallDirs)
set(zk_framework_libdir ${CMAKE_INSTALL_LIBDIR})
if(CMAKE_LIBRARY_ARCHITECTURE AND NOT CMAKE_INSTALL_LIBDIR MATCHES "${CMAKE_LIBRARY_ARCHITECTURE}")
  set(zk_framework_libdir ${CMAKE_INSTALL_LIBDIR}/${CMAKE_LIBRARY_ARCHITECTURE})
endif()
set(zk_display_module_dir ${zk_framework_libdir}/zentik)
