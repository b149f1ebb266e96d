# Linux on 32-bit ARM (armhf: a Raspberry Pi 2, 3, 4, 5 or Zero 2 W with a
# 32-bit system), built with Debian's cross compiler (package
# g++-arm-linux-gnueabihf) for Debian's armhf baseline, ARMv7-A with VFPv3
# and Thumb-2:
#   cmake --preset armhf
# The tests run under qemu-arm (package qemu-user) through
# CMAKE_CROSSCOMPILING_EMULATOR, which this file sets (below). Sizes and
# times are 64-bit here too (_FILE_OFFSET_BITS and _TIME_BITS, set for
# every Linux build in CMakeLists.txt).
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR armv7l)
set(CMAKE_C_COMPILER arm-linux-gnueabihf-gcc)
set(CMAKE_CXX_COMPILER arm-linux-gnueabihf-g++)
set(CMAKE_LIBRARY_ARCHITECTURE arm-linux-gnueabihf)

set(CMAKE_FIND_ROOT_PATH /usr/arm-linux-gnueabihf)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# libansilove and libpng come from dpkg's multiarch (libansilove-dev:armhf,
# libpng-dev:armhf), looked for by name in these folders only, as for arm64
# (see toolchain-arm64.cmake).
set(DLBOARD_MULTIARCH_LIBDIR /usr/lib/arm-linux-gnueabihf)
set(DLBOARD_MULTIARCH_INCLUDEDIR /usr/include)

# One armhf runtime throughout, as for arm64: the system's own from dpkg's
# multiarch (libc6:armhf) where it is there, else the cross compiler's;
# never the two mixed. The emulated processor is the Cortex-A7 of the
# Raspberry Pi 2, the oldest board the package is for, so an instruction it
# lacks fails the tests.
if(NOT CMAKE_CROSSCOMPILING_EMULATOR)
  if(EXISTS /lib/ld-linux-armhf.so.3)
    set(CMAKE_CROSSCOMPILING_EMULATOR "qemu-arm;-cpu;cortex-a7;-L;/" CACHE STRING
        "Runs armhf programs")
  else()
    set(CMAKE_CROSSCOMPILING_EMULATOR "qemu-arm;-cpu;cortex-a7;-L;/usr/arm-linux-gnueabihf" CACHE STRING
        "Runs armhf programs")
  endif()
endif()
