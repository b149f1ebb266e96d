# Linux on arm64 (a Raspberry Pi 3, 4 or 5 with a 64-bit system), built with
# Debian's cross compiler (package g++-aarch64-linux-gnu):
#   cmake --preset arm64
# The tests run under qemu-aarch64 (package qemu-user) through
# CMAKE_CROSSCOMPILING_EMULATOR, which the preset sets.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)

set(CMAKE_FIND_ROOT_PATH /usr/aarch64-linux-gnu)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
