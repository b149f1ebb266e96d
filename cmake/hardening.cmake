# The programs are hardened as Debian hardens its own: position-independent,
# the stack protected, fortified library calls (these need optimisation),
# the relocations read-only and bound at start. A sanitizer build is for
# tests and the Windows build links statically: neither is hardened.
#
#   dlboard_harden_directory(<dir>...)  every library and program defined in
#                                       each folder
#   dlboard_harden(<target>)            one target
include_guard(GLOBAL)

# A distribution's own _FORTIFY_SOURCE level stands: where the flags it
# builds with define it (dpkg-buildflags puts -D_FORTIFY_SOURCE=2 in
# CPPFLAGS, which debhelper hands to CMake in CXXFLAGS), or where the
# compiler defines it itself when optimising (as Ubuntu's does), nothing is
# added; otherwise level 2 outside Debug builds.
function(dlboard_fortify_wanted result)
  set(flags "${CMAKE_CXX_FLAGS}")
  foreach(config RELEASE RELWITHDEBINFO MINSIZEREL)
    string(APPEND flags " ${CMAKE_CXX_FLAGS_${config}}")
  endforeach()
  if(flags MATCHES "_FORTIFY_SOURCE")
    set(${result} FALSE PARENT_SCOPE)
    return()
  endif()
  if(NOT DEFINED CACHE{DLBOARD_COMPILER_FORTIFIES})
    include(CheckCXXSourceCompiles)
    set(CMAKE_REQUIRED_FLAGS -O2)
    set(CMAKE_REQUIRED_QUIET ON)
    check_cxx_source_compiles("
      #ifndef _FORTIFY_SOURCE
      #error the compiler leaves _FORTIFY_SOURCE undefined
      #endif
      int main() { return 0; }" DLBOARD_COMPILER_FORTIFIES)
  endif()
  if(DLBOARD_COMPILER_FORTIFIES)
    set(${result} FALSE PARENT_SCOPE)
  else()
    set(${result} TRUE PARENT_SCOPE)
  endif()
endfunction()

if(NOT WIN32 AND NOT DLBOARD_SANITIZE)
  include(CheckPIESupported)
  check_pie_supported()
  dlboard_fortify_wanted(DLBOARD_ADD_FORTIFY)
endif()

function(dlboard_harden target)
  if(WIN32 OR DLBOARD_SANITIZE)
    return()
  endif()
  set_target_properties(${target} PROPERTIES POSITION_INDEPENDENT_CODE ON)
  target_compile_options(${target} PRIVATE -fstack-protector-strong)
  if(DLBOARD_ADD_FORTIFY)
    target_compile_definitions(${target} PRIVATE "$<$<NOT:$<CONFIG:Debug>>:_FORTIFY_SOURCE=2>")
  endif()
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "EXECUTABLE")
    target_link_options(${target} PRIVATE -Wl,-z,relro -Wl,-z,now)
  endif()
endfunction()

function(dlboard_harden_directory)
  foreach(dir ${ARGN})
    get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target ${targets})
      get_target_property(type ${target} TYPE)
      if(type MATCHES "^(STATIC_LIBRARY|EXECUTABLE)$")
        dlboard_harden(${target})
      endif()
    endforeach()
  endforeach()
endfunction()
