# Windows on x86-64, built with Debian's mingw-w64 (package
# g++-mingw-w64-x86-64-posix) and linked statically: one .exe per program,
# no DLLs to ship.
#   cmake --preset windows
# The tests run under wine (package wine64) through
# CMAKE_CROSSCOMPILING_EMULATOR: tools/winerun, which keeps one wine prefix
# for every run.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR AMD64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)

set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

if(NOT CMAKE_CROSSCOMPILING_EMULATOR)
  set(CMAKE_CROSSCOMPILING_EMULATOR "bash;${CMAKE_CURRENT_LIST_DIR}/../tools/winerun" CACHE STRING
      "Runs Windows programs")
endif()
