# Linux on arm64 (a Raspberry Pi 3, 4 or 5 with a 64-bit system), built with
# Debian's cross compiler (package g++-aarch64-linux-gnu):
#   cmake --preset arm64
# The tests run under qemu-aarch64 (package qemu-user) through
# CMAKE_CROSSCOMPILING_EMULATOR, which this file sets (below).
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)

set(CMAKE_FIND_ROOT_PATH /usr/aarch64-linux-gnu)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Libraries the cross compiler does not have (libansilove, and libpng for the
# tests' picture checks) come from dpkg's multiarch (libansilove-dev:arm64,
# libpng-dev:arm64): their arm64 libraries under /usr/lib/aarch64-linux-gnu,
# their headers in /usr/include, which they share with the host's. They are
# looked for there by name (view/CMakeLists.txt, tests/CMakeLists.txt), not by
# adding / to the search root, which would also find the host's x86-64
# libraries and put the host's C headers before the cross compiler's.
set(DLBOARD_MULTIARCH_LIBDIR /usr/lib/aarch64-linux-gnu)
set(DLBOARD_MULTIARCH_INCLUDEDIR /usr/include)

# The tests run with one arm64 runtime throughout: the system's own, from
# dpkg's multiarch (libc6:arm64, which tools/install-deps installs for the
# package's Depends), where it is there, else the cross compiler's. The two
# must not be mixed: the cross compiler's loader would find the multiarch C
# library through the system's library cache, and fork() hangs in a child
# whose loader and C library come from different builds.
if(NOT CMAKE_CROSSCOMPILING_EMULATOR)
  if(EXISTS /lib/ld-linux-aarch64.so.1)
    set(CMAKE_CROSSCOMPILING_EMULATOR "qemu-aarch64;-L;/" CACHE STRING "Runs arm64 programs")
  else()
    set(CMAKE_CROSSCOMPILING_EMULATOR "qemu-aarch64;-L;/usr/aarch64-linux-gnu" CACHE STRING
        "Runs arm64 programs")
  endif()
endif()
