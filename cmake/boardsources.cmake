# The library's sources under a source root: everything in run/, tally/,
# bulletin/ and platform/ but the two program entry files. Shared by the
# main build and the fuzz build, so both always build the same library.
function(board_sources root out)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
    ${root}/run/*.cc
    ${root}/tally/*.cc
    ${root}/bulletin/*.cc
    ${root}/platform/*.cc)
  list(FILTER sources EXCLUDE REGEX "/run/(dl|ul)board\\.cc$")
  set(${out} ${sources} PARENT_SCOPE)
endfunction()
